#include <QApplication>
#include <QFont>
#include <QSettings>
#include <QTimer>
#include <cstring>
#include <iostream>
#include <string>

#include "app/program_name.h"
#include "interruption/run_interruption.h"
#include "desktop/desktop_session.h"
#include "engine/run_controller.h"
#include "equations/process_equations.h"
#include "ui/main_window/main_window.h"
#include "ui/qt_user_dialogs.h"

#ifndef FEX_PS_TEMPERATURE_FACTOR
#error "FEX_PS_TEMPERATURE_FACTOR must be 1 (full build) or 0 (second build)"
#endif

namespace {

std::string Help(const std::string& program) {
    return "usage: " + program +
           " [--help] [--version] [Qt options]\n"
           "\n"
           "Opens the forest model's main window. Parameter, driver and output files are\n"
           "opened, runs started and their output shown from the window; fexrun runs the model\n"
           "without a window.\n"
           "\n"
           "  --help     this text\n"
           "  --version  the program's name and version\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the window system starts, so they work without a display.
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--version") == 0) {
            std::cout << ProgramName(argc, argv, "fexmodel") << ' ' << FEX_VERSION << '\n';
            return 0;
        }
        if (std::strcmp(argv[k], "--help") == 0) {
            std::cout << Help(ProgramName(argc, argv, "fexmodel"));
            return 0;
        }
    }
    QApplication app(argc, argv);
    // The main window renames the application to the model's name; until then it is the shell.
    QCoreApplication::setApplicationName(QStringLiteral("Runbench"));
    // Liberation Sans has Arial's metrics, so the fixed-size windows look the same everywhere.
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    fex::DesktopSession session;
    session.sim.variant =
        FEX_PS_TEMPERATURE_FACTOR ? fex::BuildVariant::Full : fex::BuildVariant::WithoutPsTemperatureFactor;

    fex::ui::QtUserDialogs dialogs;
    // The user's own settings file (~/.config/fexmodel/fexmodel.ini); tests use their own.
    // Made first, it outlives the windows.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("fexmodel"), QStringLiteral("fexmodel"));
    fex::ui::TMainForm mainWindow(session, dialogs);
    mainWindow.UseSettings(&settings);
    mainWindow.show();

    // SIGINT and SIGTERM end the program as closing it would, but without questions: a run
    // going on is cancelled (its files closed, its marked states restored) before the main
    // loop returns.
    fex::InstallInterruptionHandlers();
    QTimer signalWatch;
    QObject::connect(&signalWatch, &QTimer::timeout, [&session] {
        if (const int signal = fex::PendingInterruption()) {
            fex::CancelRun(session.sim.model);
            QCoreApplication::exit(fex::InterruptedExitStatus(signal));
        }
    });
    signalWatch.start(100);

    return app.exec();
}
