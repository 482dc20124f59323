#include <QApplication>
#include <gtest/gtest.h>

// Test discovery runs the binary at build time with no display: default to
// the offscreen platform unless the caller chose one.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
