// What the ward shows of its people and things, on the project's data as it
// is through --input: the names written in the room go with what they name
// (the gurney's rolls out with it and its patient, the entertainer's stands
// at her feet), and the visitors are drawn at the people's size (a little
// taller than a patient, not twice her height). On a window of any shape
// every name written in the room, the patient on the gurney and the rings
// of the stands' gestures lie whole in the window and clear of the shift's
// bar.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace ward_labels_e2e {

using KeshE2E::clickAt;
using KeshTest::findColour;
using KeshTest::partOf;
using KeshTest::Rgb;

// The room's writing (script/rooms/ward.lua: dark letters edged in light
// yellow), the clothes of the two visitors and of a patient of the ward's
// first working day (tools/gen-resource-data.py).
constexpr Rgb kWriting{89, 51, 26}, kFirstVisitor{204, 102, 0}, kSecondVisitor{102, 0, 204}, kPatient{120, 180, 90};

long writingIn(const KeshTest::RgbPicture& picture, unsigned left, unsigned top, unsigned width, unsigned height) {
    return findColour(partOf(picture, left, top, width, height), kWriting, 8).count;
}

// Episode 1's day 4, the visit to the ward, from its saved profile (frames
// of 100 ms): Cy is rolled in on the gurney by the door as the shift opens;
// sent to the examination table (after Ann and Bo), she leaves the gurney,
// which rolls out of the room.
TEST(WardLabelsEndToEnd, TheGurneysNameLeavesWithItAndTheEntertainersStandsAtHerFeet) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheClinicsThreeDays);
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = 385;
    play.input = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n" + clickAt(320, 180, 575) +
                 clickAt(322, 700, 600) + clickAt(332, 260, 575) + clickAt(334, 700, 600) + clickAt(344, 63, 652) +
                 clickAt(346, 700, 600);
    constexpr int kRolledIn = 325, kRolledOut = 380;
    play.shots = {kRolledIn, kRolledOut};
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "labels", play);
    struct Case {
        int frame;
        bool gurney;
    };
    for (const Case& c : {Case{kRolledIn, true}, Case{kRolledOut, false}}) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        const KeshTest::RgbPicture& shot = run.shots.at(c.frame);
        ASSERT_EQ(shot.width, 1024u);
        // "GURNEY" right of the gurney (which stands from the room's left
        // edge to x 120, at the bottom above the shift's bar), only while
        // it is there.
        EXPECT_EQ(writingIn(shot, 112, 642, 60, 22) > 40, c.gurney);
        // "ENTERTAINER" just below her feet (she waits at (80, 150)), and
        // nothing where it stood apart from her.
        EXPECT_GT(writingIn(shot, 20, 150, 120, 22), 100);
        EXPECT_EQ(writingIn(shot, 40, 228, 120, 22), 0);
    }
}

// Episode 2's first day, the ward's first working day, from a profile that
// has finished episode 1 and seen the ward's opening (frames of 50 ms): its
// two visitors stand in the room twelve seconds in, each in her clothes'
// colour, as tall as the patients on the chairs (a tenth taller).
TEST(WardLabelsEndToEnd, TheVisitorsAreDrawnAtThePeoplesSize) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheFirstEpisode, KeshE2E::kWardOpeningSeen);
    KeshE2E::Play play;
    play.frames = 750;
    play.input = KeshE2E::kIntoTheShift;
    play.shots = {740};
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "visitors", play);
    const KeshTest::RgbPicture& shot = run.shots.at(740);
    ASSERT_EQ(shot.width, 1024u);
    const unsigned patient = findColour(shot, kPatient).height();
    ASSERT_GT(patient, 20u);
    for (Rgb visitor : {kFirstVisitor, kSecondVisitor}) {
        const unsigned height = findColour(shot, visitor).height();
        EXPECT_GE(height, patient) << visitor.r;
        EXPECT_LE(height, patient * 5 / 4) << visitor.r << ": twice the patient's " << patient;
    }
}

// A window's shape: its client size; the game is 1024 units wide.
struct Shape {
    int width, height;
    int unitHeight() const { return 1024 * height / width; }
};
void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.width << "x" << shape.height; }

// What of the ward lies outside the window or under the shift's bar (the
// node "bar" that holds the score bar, but for the last 64 pixels of its
// picture, which the side bar leaves clear: tools/resgen/shift.py), each
// "what l,t,r,b" in screen
// units; empty when everything shows. Looked at: the names written in the
// room (its labels "WARD_..."), Cy on the gurney and the rings of the
// gestures at the reflex stool and the blood-pressure stand (140 units of
// the room round their dots).
std::string cutOrCovered(const Shape& shape) {
    return R"((function()
    local s, l = shownScene(), level()
    if not l then return "no shift" end
    local bar
    local n = s:getNext(s)
    while n do
        if n:getName() == "bar" and n:getChild({ "score_bar", false }) then bar = n end
        n = n:getNext(s)
    end
    local W, H = 1024, )" + std::to_string(shape.unitHeight()) + R"(
    local function rect(node, x0, y0, x1, y1)
        local a, b = node:toGlobal({ x = x0, y = y0 }), node:toGlobal({ x = x1, y = y1 })
        return { a.x, a.y, b.x, b.y }
    end
    local barRect = bar and rect(bar, 0, 0, bar.width - 64, bar.height)
    local out = {}
    local function judge(what, r)
        local outside = r[1] < 0 or r[2] < 0 or r[3] > W or r[4] > H
        local under = barRect and r[1] < barRect[3] and r[3] > barRect[1] and r[2] < barRect[4] and r[4] > barRect[2]
        if outside or under then
            out[#out + 1] = what .. " " .. string.format("%d,%d,%d,%d", r[1], r[2], r[3], r[4])
        end
    end
    n = l:getNext(l)
    while n do
        local name = n:getName()
        if name:sub(1, 5) == "WARD_" and visibleUp(n) then judge(name, rect(n, 0, 0, n.width, n.height)) end
        n = n:getNext(l)
    end
    local cy = l:getCharacter("cy")
    judge("cy", cy and rect(cy, 0, 0, cy.width, cy.height) or { -1, -1, -1, -1 })
    for _, name in ipairs({ "reflex", "pressure" }) do
        local stand = l:getObject(name)
        local p = stand.gesturePos
        judge(name .. "'s ring", rect(stand:getParent(), p.x - 140, p.y - 140, p.x + 140, p.y + 140))
    end
    return table.concat(out, "; ")
end)())";
}

class WardInEveryShape : public testing::TestWithParam<Shape> {};
INSTANTIATE_TEST_SUITE_P(WardLabelsEndToEnd, WardInEveryShape,
                         testing::Values(Shape{1024, 768}, Shape{1280, 800}, Shape{1280, 720}));

// The ward's first shift, its window given the shape as the shift
// begins (frames of 50 ms): three seconds in, Cy lies on the gurney.
TEST_P(WardInEveryShape, EveryNameAndRingShowsWholeBesideTheBar) {
    const Shape& shape = GetParam();
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = 60;
    play.input = "frame 1 resize " + std::to_string(shape.width) + " " + std::to_string(shape.height) + "\n";
    KeshE2E::observe(dir, play,
                     {.frames = {60},
                      .values = {{"cut", cutOrCovered(shape)}, {"cy", "status('cy')"}},
                      .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)});
    const KeshE2E::Observed seen = KeshE2E::observed(KeshE2E::playTheShift(dir, "shape", play));
    EXPECT_EQ(seen.text(60, "cy"), "waiting in queue:gurney");
    EXPECT_EQ(seen.text(60, "cut"), "");
}

}  // namespace ward_labels_e2e
