// HOW TO PLAY's scroll bar, on the project's data as it is through --input
// (a 4:3 window, frames of 100 ms): the map's menu opens the page beside
// its panel, the list at its top, the knob at the top of the track. Each
// click on the down arrow takes the list a tenth of its way down, the up
// arrow a tenth back; a click low on the track takes it to its end, where
// the last item's text shows; the knob dragged to the top of the track
// takes it back to its start, the first item's text shown again; the
// wheel over the list moves it, the knob following.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"

namespace help_scroll_e2e {

// The page is drawn at 0.8 at the window's left edge, 77 units down, its
// scroll bar down its right edge 352 to 384 units in: the up arrow from 77
// to 109, the track to 659, the down arrow to 691.
constexpr int kBarX = 368, kUpY = 93, kDownY = 675, kTrackLowY = 640, kKnobTopY = 138;
constexpr int kOpen = 215, kDown1 = 222, kDown2 = 227, kDown3 = 232, kUp = 237, kTrackLow = 245, kDraggedUp = 256,
              kWheel = 262;

// The list's place (the units its top has moved up, in the page's own
// units), how far it can go, and whether the first and the last item's
// texts show in the list's view.
const char* const kHelpHelpers = R"lua(
local function helpList()
    local root = shownScene()
    local n = root
    while n do
        local list = n:getName() == "howtoplay" and n:getChild("scroll")
        if list and list.onScrollY then return list end
        n = n:getNext(root)
    end
end
function helpOffset()
    local list = helpList()
    return list and math.floor(-list.scrollArea.y + 0.5) or -1
end
function helpRange()
    local list = helpList()
    return list and math.floor(list.scrollArea.height - list.height + 0.5) or -1
end
-- The knob's top, in the window's units.
function helpKnobTop()
    local list = helpList()
    local knob = list and list.verticalScroll and list.verticalScroll.button
    return knob and math.floor(rectOf(knob)[2] + 0.5) or -1
end
function helpTextShown(k)
    local list = helpList()
    local item = list and list:getChild("item" .. k)
    local text = item and item:getChild("text")
    if not text or not seenUp(text) then return false end
    local r, view = rectOf(text), rectOf(list)
    return r[4] > view[2] and r[2] < view[4]
end
)lua";

TEST(HelpScrollEndToEnd, TheArrowsStepTheListTheTrackAndTheKnobTakeItToEitherEnd) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(2, 12));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = kWheel + 1;
    play.input = "frame 188 click 512 680\n" + KeshE2E::clickAt(200, 311, 199) +  // the overlay's MENU, HOW TO PLAY
                 KeshE2E::clickAt(kDown1 - 2, kBarX, kDownY) + KeshE2E::clickAt(kDown2 - 2, kBarX, kDownY) +
                 KeshE2E::clickAt(kDown3 - 2, kBarX, kDownY) + KeshE2E::clickAt(kUp - 2, kBarX, kUpY) +
                 KeshE2E::clickAt(kTrackLow - 2, kBarX, kTrackLowY) +
                 // The knob, at the track's end, dragged up past its top.
                 KeshE2E::inputAt(kDraggedUp - 8, "mousemove", kBarX, 620) +
                 KeshE2E::inputAt(kDraggedUp - 7, "lbuttondown", kBarX, 620) +
                 KeshE2E::inputAt(kDraggedUp - 6, "mousemove", kBarX, 400) +
                 KeshE2E::inputAt(kDraggedUp - 5, "mousemove", kBarX, kKnobTopY - 60) +
                 KeshE2E::inputAt(kDraggedUp - 4, "lbuttonup", kBarX, kKnobTopY - 60) +
                 KeshE2E::inputAt(kWheel - 4, "mousemove", 192, 400) + "frame " + std::to_string(kWheel - 3) + " wheel -6\n";
    KeshE2E::observe(dir, play,
                     {.frames = {kOpen, kDown1, kDown2, kDown3, kUp, kTrackLow, kDraggedUp, kWheel},
                      .values = {{"offset", "helpOffset()"},
                                 {"range", "helpRange()"},
                                 {"knob", "helpKnobTop()"},
                                 {"first", "helpTextShown(0)"},
                                 {"last", "helpTextShown(13)"}}});
    KeshTest::writeFile(dir.path() + "/observe.lua",
                        std::string(kHelpHelpers) + KeshTest::readFile(dir.path() + "/observe.lua"));
    const KeshE2E::Observed seen = KeshE2E::observed(KeshE2E::playTheData(dir, "help_scroll", play));

    const int range = seen.number(kOpen, "range");
    ASSERT_GT(range, 2000) << "fourteen items, far longer than the page: " << seen.text(kOpen, "range");
    EXPECT_EQ(seen.number(kOpen, "offset"), 0);
    EXPECT_EQ(seen.text(kOpen, "first"), "true");
    EXPECT_EQ(seen.text(kOpen, "last"), "false");
    // A tenth of the way a click, to a unit.
    const struct {
        int frame, tenths;
    } steps[] = {{kDown1, 1}, {kDown2, 2}, {kDown3, 3}, {kUp, 2}};
    for (const auto& step : steps) EXPECT_NEAR(seen.number(step.frame, "offset"), range * step.tenths / 10, 1) << step.frame;
    EXPECT_EQ(seen.number(kTrackLow, "offset"), range);
    EXPECT_EQ(seen.text(kTrackLow, "last"), "true");
    EXPECT_EQ(seen.text(kTrackLow, "first"), "false");
    EXPECT_EQ(seen.number(kDraggedUp, "offset"), 0);
    EXPECT_EQ(seen.text(kDraggedUp, "first"), "true");
    EXPECT_GT(seen.number(kWheel, "offset"), 0);
    EXPECT_GT(seen.number(kWheel, "knob"), seen.number(kDraggedUp, "knob"));
}

}  // namespace help_scroll_e2e
