#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

// Every GUI test program starts here: offscreen unless a platform was chosen, and one
// fixed font so that sizes do not depend on the machine.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    // Tests close main windows; that must not end the application under the next test.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
