#include <gtest/gtest.h>

#include <QCoreApplication>

// The tests of what runs without a window: a QCoreApplication, no platform plugin, no message
// box on the screen.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
