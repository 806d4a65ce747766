#include <gtest/gtest.h>

#include <QApplication>

#include "support/test_environment.h"

// The sanitizers' defaults for every test executable; ASAN_OPTIONS and LSAN_OPTIONS in the
// environment still add to them or override them. A leak fails the run unless the
// suppressions file names it.
extern "C" __attribute__((used)) const char* __asan_default_options() { return "detect_leaks=1"; }
extern "C" __attribute__((used)) const char* __lsan_default_options() {
    return "suppressions=" MERIDANT_LEAK_SUPPRESSIONS ":print_suppressions=0";
}

// Every test executable runs with a QApplication on the offscreen platform.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    meridant::test::PrepareTestEnvironment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
