#include "encoding/progress.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace std::chrono_literals;

TEST(RunProgress, EstimatesTheTimeLeftFromTheBytesDoneSoFar) {
    RunProgress progress({100, 300, 0, 600});
    EXPECT_EQ(progress.Text(), "0 of 4");
    EXPECT_FALSE(progress.TimeLeft().has_value());

    // An empty file teaches nothing about the rate.
    progress.FileEnded(2, 1s);
    EXPECT_EQ(progress.Text(), "1 of 4");
    EXPECT_FALSE(progress.TimeLeft().has_value());

    // 400 bytes in 8 s: the 600 still to go take 12 s more.
    progress.FileEnded(1, 6s);
    progress.FileEnded(0, 8s);
    EXPECT_EQ(progress.TimeLeft(), 12s);
    EXPECT_EQ(progress.Text(), "3 of 4, 0:12 left");

    // An end noted twice, or of no file of the run, counts once or not at all.
    progress.FileEnded(0, 9s);
    progress.FileEnded(7, 9s);
    EXPECT_EQ(progress.Ended(), 3u);

    progress.FileEnded(3, 20s);
    EXPECT_EQ(progress.Text(), "4 of 4");
    EXPECT_EQ(progress.TimeLeft(), 0s);
}

TEST(DurationText, MinutesAndSecondsThenHours) {
    const struct {
        std::chrono::seconds duration;
        const char* text;
    } cases[] = {{0s, "0:00"},       {59s, "0:59"},        {61s, "1:01"}, {3599s, "59:59"},
                 {3600s, "1:00:00"}, {36061s, "10:01:01"}, {-5s, "0:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(DurationText(c.duration), c.text) << c.duration.count();
    }
}

}  // namespace
}  // namespace corvane
