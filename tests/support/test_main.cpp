/*
 * Entry point for test programs without a window: every test runs inside RunTestProcess.
 */
#include <gtest/gtest.h>

#include "support/testmain.h"

int main(int argc, char** argv) {
    return corvane::test::RunTestProcess(argc, argv, [] { return RUN_ALL_TESTS(); });
}
