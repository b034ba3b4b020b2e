#include "support/testmain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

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
    g_home = std::make_unique<TempDir>();
    g_homePath = g_home->Path();
    ::setenv("HOME", g_homePath.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (g_homePath + "/.config").c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    const int result = run();
    g_home.reset();
    return result;
}

}  // namespace corvane::test
