// The ward's waiting room played on the project's data as it is, from a
// fresh profile through --input (into the shift as the shift's own test
// goes; its clock runs from frame 310, 50 ms frames). When the shift
// starts, Ann and Bo sit on the entrance queue's two chairs and Cy is
// rolled in on the gurney. A click on Ann selects her and a click on the
// examination table sends her there: she leaves her chair, walks over and
// lies down on it. The table takes one patient, so Bo sent after her is
// refused: the table (and Ann on it) blinks red, and Bo stays seated.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::Rgb;

// The colours of the waiting room (tools/gen-resource-data.py).
constexpr Rgb kAnn{230, 150, 0}, kBo{0, 150, 230}, kCy{230, 0, 150}, kChair{150, 100, 50}, kGurney{130, 130, 150},
    kExam{250, 250, 200};

const char* const kIntoTheShift = "frame 130 click 512 384\nframe 220 key return\nframe 240 key return\n";
// Ann (on the first chair), then the table; the cursor then leaves, so
// that nothing glows under it.
const char* const kSendAnn =
    "frame 349 mousemove 180 575\nframe 350 click 180 575\nframe 351 mousemove 700 600\nframe 352 click 700 600\n"
    "frame 353 mousemove 900 100\n";
const char* const kSendBo =
    "frame 403 mousemove 260 575\nframe 404 click 260 575\nframe 405 mousemove 700 610\nframe 406 click 700 610\n"
    "frame 407 mousemove 900 100\n";

// The pixels of the table's box that are red: strong red, weak green and
// blue.
long redOnTheTable(const KeshTest::RgbPicture& picture) {
    long red = 0;
    for (unsigned y = 500; y < 630; ++y)
        for (unsigned x = 640; x < 760; ++x) {
            const uint32_t p = picture.pixel(x, y);
            if ((p >> 16 & 0xff) > 200 && (p >> 8 & 0xff) < 100 && (p & 0xff) < 100) ++red;
        }
    return red;
}

TEST(WaitingRoomEndToEnd, PatientsWaitOnChairsAndTheGurneyAndAreSentToTheTable) {
    struct Shot {
        const char* what;
        int frames;
        std::string input;
        unsigned annLeft;  // 0: between the chair and the table
        bool refused;
    };
    const Shot shots[] = {
        {"seated, the gurney rolled in", 400, kIntoTheShift, 160, false},
        {"Ann on her way", 370, std::string(kIntoTheShift) + kSendAnn, 0, false},
        {"Ann on the table", 402, std::string(kIntoTheShift) + kSendAnn, 680, false},
        {"Bo refused", 408, std::string(kIntoTheShift) + kSendAnn + kSendBo, 680, true},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.what);
        KeshTest::TempDir dir;
        const KeshTest::RgbPicture picture = KeshE2E::playTheData(dir, "waiting", s.frames, s.input);
        ASSERT_EQ(picture.width, 1024u);
        // Bo on the second chair and Cy on the gurney at its place after
        // the roll-in (x 10 of the room, half size on the screen).
        const KeshTest::ColourArea bo = findColour(picture, kBo), cy = findColour(picture, kCy),
                                   gurney = findColour(picture, kGurney);
        EXPECT_NEAR(bo.left, 240, 1);
        EXPECT_NEAR(bo.bottom, 614, 1);
        EXPECT_NEAR(cy.left, 45, 1);
        EXPECT_NEAR(gurney.left, 5, 1);
        const KeshTest::ColourArea ann = findColour(picture, kAnn), exam = findColour(picture, kExam);
        if (s.refused) {
            EXPECT_EQ(ann.count, 0) << "tinted red on the table";
            EXPECT_EQ(exam.count, 0);
            EXPECT_GT(redOnTheTable(picture), 2000);
            continue;
        }
        EXPECT_EQ(redOnTheTable(picture), 0);
        ASSERT_GT(ann.count, 0);
        if (s.annLeft == 0) {
            EXPECT_GT(ann.left, 170u);
            EXPECT_LT(ann.left, 670u);
        } else {
            EXPECT_NEAR(ann.left, s.annLeft, 1);
        }
        EXPECT_NEAR(exam.left, 650, 1);
        // Her chair shows whole once she has left it (30 rows on the
        // screen); under a seated patient only its lower half does.
        const long chairUnderAnn = findColour(picture, kChair).inColumn(180);
        if (s.annLeft == 160) {
            EXPECT_LT(chairUnderAnn, 20);
        } else {
            EXPECT_GT(chairUnderAnn, 25);
        }
    }
}

}  // namespace
