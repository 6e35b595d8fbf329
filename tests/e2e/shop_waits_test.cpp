// The ward's shop on a later day of episode 2, played on the project's data
// as it is through --input from a saved profile at that day: the room
// waits while the shop is open. The patients already there (Ann and Bo on
// the waiting room's chairs, Cy on the gurney) keep their hearts through a
// minute of shopping, nobody comes in and the shift's clock stands; START
// begins the shift, whose clock then runs and whose patients lose hearts
// as they wait. The patients' quick-assign windows (the time a patient
// waits before the bonus for sending her on quickly is gone) stand with
// the clock and run once the shift does.
//
// Frames are 100 ms: the title's PLAY, Return for the level start and
// Return into the shift, which opens with the shop.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"

namespace shop_waits_e2e {

constexpr int kOpen = 302, kMinuteLater = kOpen + 600, kStart = kMinuteLater + 2, kPlaying = kStart + 150;
const std::string kIntoTheShop = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n";
// START on the shop's bar along the bottom of the 4:3 window.
const std::string kStartClick = "frame " + std::to_string(kStart - 1) + " mousemove 927 743\nframe " +
                                std::to_string(kStart) + " click 927 743\n";

// Each patient of the level and a number of hers (a property: "health",
// her hearts), "name:number" apart by spaces.
std::string eachPatients(const std::string& property) {
    return "(function() local t = {} for _, c in ipairs(level() and level():getCharacters() or {}) do "
           "if c.health ~= nil and not c:isObsolete() then t[#t + 1] = c:getName() .. ':' .. c." +
           property + " end end return table.concat(t, ' ') end)()";
}

std::map<std::string, int> numbersOf(const std::string& text) {
    std::map<std::string, int> numbers;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        const size_t colon = word.rfind(':');
        if (colon != std::string::npos) numbers[word.substr(0, colon)] = std::stoi(word.substr(colon + 1));
    }
    return numbers;
}

struct ShopDay {
    const char* name;
    int shift;  // of episode 2
};
void PrintTo(const ShopDay& day, std::ostream* os) { *os << day.name; }

class ShopWaits : public testing::TestWithParam<ShopDay> {};
INSTANTIATE_TEST_SUITE_P(ShopWaitsEndToEnd, ShopWaits,
                         testing::Values(ShopDay{"Shift7", 7}, ShopDay{"Shift12", 12}),
                         [](const testing::TestParamInfo<ShopDay>& info) { return std::string(info.param.name); });

TEST_P(ShopWaits, NothingInTheRoomChangesWhileTheShopIsOpenAndStartBeginsThePlay) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(2, GetParam().shift));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = kPlaying + 1;
    play.input = kIntoTheShop + kStartClick;
    const int watched[] = {kOpen, kOpen + 300, kMinuteLater, kPlaying};
    KeshE2E::observe(dir, play,
                     {.frames = {std::begin(watched), std::end(watched)},
                      .values = {{"hearts", eachPatients("health")},
                                 {"quick", eachPatients("quickAssignTime")},
                                 {"shop", "shown('shop_continue')"},
                                 {"clock", "level() and level().elapsedTime"},
                                 {"playing", "level() and level().isPlaying"}}});
    const KeshE2E::Observed seen = KeshE2E::observed(KeshE2E::playTheData(dir, "shop", play));

    const std::map<std::string, int> opened = numbersOf(seen.text(kOpen, "hearts"));
    const std::map<std::string, int> quickOpened = numbersOf(seen.text(kOpen, "quick"));
    EXPECT_GE(opened.size(), 3u) << "the patients in the room: " << seen.text(kOpen, "hearts");
    for (int frame : {kOpen, kOpen + 300, kMinuteLater}) {
        SCOPED_TRACE("frame " + std::to_string(frame) + " in the shop");
        EXPECT_EQ(seen.text(frame, "shop"), "true");
        EXPECT_EQ(seen.text(frame, "playing"), "false");
        EXPECT_EQ(seen.text(frame, "clock"), "0");
        EXPECT_EQ(numbersOf(seen.text(frame, "hearts")), opened) << "nobody came, went or lost a heart";
        EXPECT_EQ(numbersOf(seen.text(frame, "quick")), quickOpened) << "the quick-assign windows stand";
    }

    SCOPED_TRACE("15 s after START");
    EXPECT_EQ(seen.text(kPlaying, "shop"), "false");
    EXPECT_EQ(seen.text(kPlaying, "playing"), "true");
    EXPECT_GT(seen.number(kPlaying, "clock"), 10000);
    const std::map<std::string, int> playing = numbersOf(seen.text(kPlaying, "hearts"));
    int lost = 0;
    for (const auto& [name, hearts] : opened)
        if (const auto now = playing.find(name); now != playing.end() && now->second < hearts) ++lost;
    EXPECT_GT(lost, 0) << "the waiting patients lose hearts: " << seen.text(kPlaying, "hearts");
    // 15 s of the shift: a window open from the shop on has counted them.
    const std::map<std::string, int> quickPlaying = numbersOf(seen.text(kPlaying, "quick"));
    int counted = 0;
    for (const auto& [name, time] : quickOpened)
        if (const auto now = quickPlaying.find(name); now != quickPlaying.end() && now->second >= time + 14000) ++counted;
    EXPECT_GT(counted, 0) << "the waiting patients' windows run: " << seen.text(kPlaying, "quick");
}

}  // namespace shop_waits_e2e
