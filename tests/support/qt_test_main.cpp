#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "support/testmain.h"

// The window code runs on the offscreen platform unless told otherwise.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return corvane::test::RunTestProcess(argc, argv, [&argc, argv] {
        QApplication app(argc, argv);
        return RUN_ALL_TESTS();
    });
}
