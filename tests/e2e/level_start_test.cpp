// The level start of a day and the notice of a shift's close, on the
// project's data as it is through --input.
//
// The level start: from the saved profile of a player who has won day 1
// and reached 20 points on day 2 (stars at 15, 30 and 45), the overlay's
// PLAY and a click on day 2 open its level start over the map: "DAY 2 IN
// THE CLINIC", the best score, the first star lit and the bar filled a
// third of the way from it to the second; Return starts the shift.
//
// A challenge day the game gives no challenge (the ward's second day, in
// episode 6): its level start asks for the star ("EARN THE STAR") and the
// missing entry is named on stderr once, with the episode and the shift,
// though both the level start and the shift look for it.
//
// The notice: the ward's first shift closes 7 s in; its plate zooms in,
// settles at its size with the caption on it, and is gone 2.7 s later.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::partOf;
using KeshTest::Rgb;

// The data's colours (tools/gen-resource-data.py, data/script/map.lua,
// data/script/dialogs.lua): the plate, the ink, the bar, a lit star; the
// notice's plate and caption.
constexpr Rgb kStartPlate{242, 235, 205}, kStartInk{26, 31, 46}, kStartBar{70, 170, 80}, kStartLitStar{250, 200, 40},
    kNoticePlate{51, 51, 153}, kNoticeCaption{242, 242, 229};

// The plate (720 x 748) stands in the middle of the map: its origin.
constexpr unsigned kStartLeft = 152, kStartTop = 10;

// Frames of 50 ms: the overlay's PLAY, day 2; the shot 450 ms after the
// click, when it has scaled in; Return, and the shift under way.
const char* const kToDayTwo = "frame 376 click 512 175\nframe 392 click 362 280\nframe 402 key return\n";
constexpr int kStartOpen = 401, kStartPlaying = 480;

TEST(LevelStartEndToEnd, TheDaysLevelStartShowsItsScoreStarsAndBarAndReturnPlaysIt) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 1, _unlockedShift = 3, _episodeId = 1, _shiftId = 2, "
                                    "neverShowHints = { \"CHALLENGE_MAP_START\" }, "
                                    "sh = { { { hhs = 30, hssa = 3, ntsf = 1, sua = true }, "
                                    "{ hhs = 20, hssa = 1, ntsf = 1, sua = true }, { sua = true } } }");
    KeshE2E::Play play;
    play.input = kToDayTwo;
    play.shots = {kStartOpen, kStartPlaying};
    play.frames = kStartPlaying + 1;
    KeshE2E::observe(dir, play,
                     {.frames = {kStartOpen, kStartPlaying},
                      .values = {{"scene", "scene() .. ':' .. dialogs()"},
                                 {"header", "text('header')"},
                                 {"score", "text('score')"},
                                 {"stars", "text('1star_value') .. ' ' .. text('2star_value') .. ' ' .. text('3star_value')"}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "level_start", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(kStartOpen, "scene"), "map:levelStart");
    EXPECT_EQ(seen.text(kStartOpen, "header"), "DAY 2 IN THE CLINIC");
    EXPECT_EQ(seen.text(kStartOpen, "score"), "20") << "the best score";
    EXPECT_EQ(seen.text(kStartOpen, "stars"), "15 30 45");
    const KeshTest::RgbPicture& open = run.shots.at(kStartOpen);
    ASSERT_EQ(open.width, 1024u);
    EXPECT_TRUE(KeshTest::near(open.pixel(kStartLeft + 30, kStartTop + 700), kStartPlate)) << std::hex << open.pixel(182, 710);
    // The header's and the score's ink, each drawn on its line.
    EXPECT_GT(findColour(partOf(open, kStartLeft + 60, kStartTop + 36, 600, 40), kStartInk, 24).count, 100) << "the header";
    EXPECT_GT(findColour(partOf(open, kStartLeft + 300, kStartTop + 140, 120, 40), kStartInk, 24).count, 20) << "the score";
    // One star lit of three, the first.
    const KeshTest::ColourArea lit = findColour(partOf(open, kStartLeft + 200, kStartTop + 200, 440, 90), kStartLitStar, 8);
    ASSERT_GT(lit.count, 0);
    EXPECT_LT(lit.right, 280u - 200 + 30) << "only over the first star (at 280)";
    // The bar from its left end (120) to a third of the way from the first
    // star (280) to the second (440).
    const KeshTest::ColourArea bar = findColour(partOf(open, kStartLeft + 100, kStartTop + 230, 520, 28), kStartBar, 8);
    ASSERT_GT(bar.count, 0);
    EXPECT_NEAR(bar.left, 120 - 100, 1);
    EXPECT_NEAR(bar.right, 280 + 160 / 3 - 100, 2);

    // Return started the shift: the map is gone.
    EXPECT_EQ(seen.text(kStartPlaying, "scene"), "game:");
}

// A game maker's mistake: episode 6's first challenge day without its
// challenge entry (a copy of data/ without it).
TEST(LevelStartEndToEnd, AChallengeDayWithoutAChallengeAsksForItsStarAndIsNamedOnce) {
    KeshTest::TempDir dir;
    const std::string data = KeshE2E::copyData(dir);
    KeshE2E::replaceIn(data + "/script/challenges.lua", "challenges[6][1] = {", "local withoutIt = {");
    // Episodes 1 to 5 won, episode 6's first day too.
    std::string records;
    for (int episode = 1; episode <= 6; ++episode) {
        std::string days;
        for (int day = 1; day <= (episode < 6 ? 15 : 1); ++day)
            days += std::string(day > 1 ? ", " : "") + "{ hhs = 300, hssa = 3, ntsf = 1, sua = true }";
        records += std::string(episode > 1 ? ", " : "") + "{ " + days + (episode < 6 ? " }" : ", { sua = true } }");
    }
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 6, _unlockedShift = 2, _episodeId = 6, _shiftId = 2, "
                                    "neverShowHints = { \"CHALLENGE_MAP_START\" }, sh = { " + records + " }");
    const std::string shot = dir.path() + "/start.png", inputFile = dir.path() + "/input.txt";
    // Frames of 100 ms: the overlay's PLAY; the day's level start, shot and
    // played; the shop's START, and some seconds of the shift.
    KeshTest::writeFile(inputFile, "frame 188 click 512 175\nframe 268 screenshot " + shot +
                                       "\nframe 260 key return\nframe 270 key return\nframe 330 click 925 742\n");
    const std::string observer = dir.path() + "/observe.lua";
    KeshTest::writeFile(observer, KeshE2E::observerScript({.frames = {268, 380},
                                                           .values = {{"scene", "scene() .. ':' .. dialogs()"},
                                                                      {"ask", "text('teaser')"},
                                                                      {"level", "level() ~= nil"}}}));
    const KeshTest::RunResult r = KeshTest::runProgram(
        KeshTest::gameExecutable(),
        {"--headless", "--fixed-step", "100", "--frames", "380", "--input", inputFile, "--observe", observer}, data,
        {"XDG_DATA_HOME=" + dir.path() + "/xdg"}, KeshE2E::kHangGuardSeconds);
    const KeshE2E::Observed seen = KeshE2E::observed(r.out);
    EXPECT_EQ(seen.text(268, "scene"), "map:levelStart");
    EXPECT_EQ(seen.text(268, "ask"), "EARN THE STAR");
    EXPECT_EQ(seen.text(380, "scene"), "game:") << "played";
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string line = "challenges: episode 6, shift 2 (challenge day 1) has no entry";
    const size_t at = r.err.find(line);
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(line, at + 1), std::string::npos) << "named once: " << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "nothing else: " << r.err;
    const KeshTest::RgbPicture open = KeshTest::readRgbPng(shot);
    ASSERT_EQ(open.width, 1024u);
    EXPECT_TRUE(KeshTest::near(open.pixel(kStartLeft + 30, kStartTop + 700), kStartPlate));
    EXPECT_GT(findColour(partOf(open, kStartLeft + 160, kStartTop + 530, 400, 36), kStartInk, 24).count, 100)
        << "the day's ask under its title";
}

struct CloseNoticeShot {
    int frame;  // of 100 ms, counted from the shift's first
    bool plate;
    const char* dialogs;  // the shift's dialogs
};

// Closed at 34 s (its patients come in after the visitors): zooming in (no
// plate colour yet at its full alpha), settled by 34.6 s, still there at
// 35 s; gone as the result opens at 35.1 s (it makes way for the result's
// banner at once), and still gone at 36.8 s.
constexpr int kClosed = 340;
const CloseNoticeShot kNoticeShots[] = {{kClosed + 1, false, "shift_close"},
                                        {kClosed + 6, true, "shift_close"},
                                        {kClosed + 10, true, "shift_close"},
                                        {kClosed + 12, false, "levelDone"},
                                        {kClosed + 28, false, "levelDone"}};

TEST(LevelStartEndToEnd, TheShiftsCloseNoticeZoomsInSettlesAndGoes) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = kNoticeShots[std::size(kNoticeShots) - 1].frame;
    play.stepMs = 100;
    KeshE2E::Watch watch{.values = {{"dialogs", "dialogs()"}},
                         .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)};
    for (const CloseNoticeShot& s : kNoticeShots) {
        play.shots.push_back(s.frame);
        watch.frames.push_back(s.frame);
    }
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "notice", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    for (const CloseNoticeShot& s : kNoticeShots) {
        SCOPED_TRACE(s.frame);
        EXPECT_EQ(seen.text(s.frame, "dialogs"), s.dialogs);
        const KeshTest::RgbPicture& picture = run.shots.at(s.frame);
        ASSERT_EQ(picture.width, 1024u);
        const KeshTest::ColourArea plate = findColour(picture, kNoticePlate, 3);
        EXPECT_EQ(plate.count > 0, s.plate);
        if (!s.plate) {
            EXPECT_EQ(findColour(picture, Rgb{25, 25, 76}, 3).count, 0) << "not under the result either";
        }
        if (s.frame == kClosed + 6) {
            // At its size (480 x 64) round the middle of its place.
            EXPECT_NEAR(plate.width(), 480, 2);
            EXPECT_NEAR(plate.height(), 64, 2);
            EXPECT_NEAR(plate.left, 272, 2);
            EXPECT_GT(findColour(picture, kNoticeCaption, 8).count, 50) << "the caption on it";
        }
    }
}

}  // namespace
