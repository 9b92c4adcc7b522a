/*
 * Renders the registered groups of screenshots one after another into the folder given as the
 * first argument, or into docs/screenshots without one.
 */
#include <QApplication>
#include <QDir>
#include <QFont>
#include <cstdio>
#include <cstdlib>

#include "app/fexshots/shot_registry.h"

int main(int argc, char** argv) {
    // Has to be set before QApplication is constructed, which picks the platform; a value already
    // in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont("Liberation Sans", 9));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    QDir().mkpath(folder);
    for (const auto& entry : fex::shots::Registry()) {
        std::printf("%s\n", entry.name);
        entry.render(folder);
    }
    return EXIT_SUCCESS;
}
