#include <gtest/gtest.h>

#include "Recorder.h"
#include "RecorderProfile.h"

TEST(RecorderStamp, FieldsOfTheMomentFitASigned32BitNumber) {
    struct Case {
        std::tm local;
        std::int32_t digits;
        const char* text;
    };
    std::tm december{};
    december.tm_mon = 11;
    december.tm_mday = 14;
    december.tm_hour = 9;
    december.tm_min = 30;
    december.tm_sec = 15;
    std::tm latest{};
    latest.tm_mon = 11;
    latest.tm_mday = 31;
    latest.tm_hour = 23;
    latest.tm_min = 59;
    latest.tm_sec = 60;  // a leap second
    std::tm january{};
    january.tm_mday = 1;
    for (const Case& c : {Case{december, 1214093015, "12-14-09-30-15"}, Case{latest, 1231235960, "12-31-23-59-60"},
                          Case{january, 101000000, "01-01-00-00-00"}}) {
        EXPECT_EQ(recorder::StampDigitsOf(c.local), c.digits);
        EXPECT_EQ(recorder::StampTextOf(c.digits), c.text);
    }
    EXPECT_EQ(recorder::StampTextOf(5), "00-00-00-00-05");
}

TEST(RecorderProfile, TheSaveFolderIsTheSavePathLessItsLastComponent) {
    struct Case {
        const char* savePath;
        const char* folder;
    };
    for (const Case& c : {Case{"/home/ana-tmp/kestroTemp/kestro.mp4", "/home/ana-tmp/kestroTemp"},
                          Case{"/kestro.mp4", "/"}, Case{"kestro.mp4", "."}, Case{"/a b/录像/", "/a b/录像"}})
        EXPECT_EQ(recorder::SaveFolderOf(c.savePath), c.folder) << c.savePath;
}
