#include <QApplication>

#include <gtest/gtest.h>

// Dialogs need a running application object; the offscreen platform keeps tests headless,
// also when CTest lists the cases at build time without the test environment.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
