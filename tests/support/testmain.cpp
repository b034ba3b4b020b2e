/*
 * Keeps one TempDir as the home of the whole test process. It is made before GoogleTest parses its
 * flags, published through TestHome while the tests run, and removed once they end.
 */
#include "support/testmain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/testplatform.h"
#include "support/testsupport.h"

namespace corvane::test {

namespace {
std::unique_ptr<TempDir> g_home;
std::string g_homePath;
}  // namespace

const std::string& TestHome() {
    return g_homePath;
}

int RunTestProcess(int& argc, char** argv, const std::function<int()>& run) {
    // The folder exists before HOME and XDG_CONFIG_HOME are pointed at it. TestHome returns an
    // empty string until this runs.
    g_home = std::make_unique<TempDir>();
    g_homePath = g_home->Path();
    PrepareTestProcess();
    SetTestEnvironment("HOME", g_homePath);
    SetTestEnvironment("XDG_CONFIG_HOME", g_homePath + "/.config");
    testing::InitGoogleTest(&argc, argv);
    const int result = run();
    // Removes the home folder and its contents before main returns; g_homePath keeps the old path
    // text.
    g_home.reset();
    return result;
}

}  // namespace corvane::test
