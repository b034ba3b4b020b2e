#include "system/exception.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace corvane {
namespace {

TEST(EInOutError, PosixErrorsMapToTheirWindowsMeaning) {
    EXPECT_EQ(EInOutError::CodeFromErrno(ENOENT), 2);
    EXPECT_EQ(EInOutError::CodeFromErrno(ENOTDIR), 3);
    EXPECT_EQ(EInOutError::CodeFromErrno(EMFILE), 4);
    EXPECT_EQ(EInOutError::CodeFromErrno(EACCES), 5);
    // errno 5 is EIO: it must not come out as "File access denied".
    EXPECT_NE(EInOutError(EInOutError::CodeFromErrno(EIO)).Message(), "File access denied");
}

}  // namespace
}  // namespace corvane
