// The dialogs over the episode map, on the project's data as it is, played
// through --input from the saved profile of a player who has won the first
// four days of episode 1 (days 1, 2, the challenge C1 and 3): the map
// presents the opening of the next day (4) and opens its level start by
// itself, over the days: Escape closes it, Return opens it again, a click
// beside it closes it, and a click on an open day opens that day's.
// Then the window's close asks QUESTION_QUIT, which fades in over the map
// darkened to half; a click beside it fades it out, so does NO, and YES
// ends the game.
//
// Frames are 50 ms; one run serves every shot.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

namespace {

using KeshTest::near;
using KeshTest::Rgb;

// The dialogs' paper (data/script/map.lua, data/script/dialogs.lua).
constexpr Rgb kPaper{242, 235, 204};

// The four days won and presented; the fifth open, its opening not shown yet.
const std::string kFourDaysWon =
    "_unlockedEpisode = 1, _unlockedShift = 5, _episodeId = 1, _shiftId = 4, "
    "neverShowHints = { \"CHALLENGE_MAP_START\" }, sh = { { " +
    [] {
        std::string days;
        for (int day = 1; day <= 4; ++day)
            days += std::string(day > 1 ? ", " : "") + "{ hhs = 300, hssa = 3, ntsf = 1, sua = true }";
        return days;
    }() +
    " } }";

// A point of the level start's plate, a point of the meadow beside
// everything, and a point of the quit question's panel.
constexpr int kPanelX = 300, kPanelY = 700, kMeadowX = 100, kMeadowY = 150, kQuestionX = 287, kQuestionY = 320;

// The level start opens by itself in frame 394 and has scaled in by 402.
constexpr int kOpenedByItself = 402, kEscaped = 411, kReopened = 422, kClickedBeside = 431, kDayClicked = 456;
// The quit question: its show's frame, then 150 and 300 ms later; half-way
// through the fade-out after a click beside it and after NO, and gone.
constexpr int kQuestion = 471, kQuestionHalf = 473, kQuestionFull = 476, kBesideHalf = 483, kBesideGone = 487,
              kNoHalf = 503, kNoGone = 507;

const char* const kAroundTheMap =
    "frame 376 click 512 175\n"  // the overlay's PLAY
    "frame 404 key escape\n"
    "frame 414 key return\n"
    "frame 424 click 60 200\n"  // the meadow beside it
    "frame 434 key return\n"
    "frame 440 click 60 200\nframe 448 click 362 280\n"  // beside it, then (faded out) day 2
    "frame 458 key escape\n"
    // The window loses the focus and gets it back: the map brings its days
    // up to date and saves the profile.
    "frame 460 deactivate\nframe 461 activate\n"
    "frame 470 close\n"
    "frame 480 click 100 100\n"  // beside the question
    "frame 490 close\nframe 500 click 632 440\n"  // NO
    "frame 510 close\nframe 520 click 392 440\n";  // YES

Rgb asRgb(uint32_t pixel) { return Rgb{int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff)}; }
Rgb halfOf(Rgb c) { return Rgb{c.r / 2, c.g / 2, c.b / 2}; }

TEST(MapDialogsEndToEnd, TheLevelStartLetsGoOfTheDaysAndTheQuitQuestionFadesInAndOutUntilYesEndsTheGame) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, kFourDaysWon);
    KeshE2E::Play play;
    play.input = kAroundTheMap;
    play.shots = {kOpenedByItself, kEscaped,      kReopened,   kClickedBeside, kDayClicked, kQuestion,
                  kQuestionHalf,   kQuestionFull, kBesideHalf, kBesideGone,    kNoHalf,     kNoGone};
    // The scene shown and its open dialogs, "map:levelStart".
    KeshE2E::observe(dir, play, {.frames = play.shots, .values = {{"shown", "scene() .. ':' .. dialogs()"}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "dialogs", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    auto shot = [&run](int frame) -> const KeshTest::RgbPicture& { return run.shots.at(frame); };

    for (int frame : {kOpenedByItself, kEscaped, kReopened, kClickedBeside, kDayClicked})
        ASSERT_EQ(shot(frame).width, 1024u) << frame;
    // Open: its plate over the days, the map beside it darkened to half
    // beneath its cover.
    EXPECT_EQ(seen.text(kOpenedByItself, "shown"), "map:levelStart");
    const KeshTest::RgbPicture& open = shot(kOpenedByItself);
    const KeshTest::RgbPicture& closed = shot(kEscaped);
    EXPECT_TRUE(near(open.pixel(kPanelX, kPanelY), kPaper)) << std::hex << open.pixel(kPanelX, kPanelY);
    EXPECT_TRUE(near(open.pixel(kMeadowX, kMeadowY), halfOf(asRgb(closed.pixel(kMeadowX, kMeadowY))), 2))
        << std::hex << open.pixel(kMeadowX, kMeadowY) << " over " << closed.pixel(kMeadowX, kMeadowY);
    // Escape closes it, Return opens it again, a click beside it closes it,
    // a click on a day opens that day's.
    const std::pair<int, bool> shown[] = {
        {kEscaped, false}, {kReopened, true}, {kClickedBeside, false}, {kDayClicked, true}};
    for (const auto& [frame, isOpen] : shown) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(seen.text(frame, "shown"), isOpen ? "map:levelStart" : "map:");
        EXPECT_EQ(near(shot(frame).pixel(kPanelX, kPanelY), kPaper), isOpen) << "its plate";
    }
    // The day clicked is the one selected.
    EXPECT_EQ(KeshSaved::selectedDay(KeshSaved::savedProfile(dir)), 102)
        << KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));

    // The quit question fades in over the map, darkening it to half, and
    // fades out after a click beside it and after NO.
    struct Shot {
        int frame;
        float shown;  // how far the question has faded in
    };
    const Shot shots[] = {
        {kQuestion, 1 / 6.0f},   {kQuestionHalf, 0.5f}, {kQuestionFull, 1.0f}, {kBesideHalf, 0.5f},
        {kBesideGone, 0.0f},     {kNoHalf, 0.5f},       {kNoGone, 0.0f},
    };
    const Rgb meadow = KeshE2E::kMeadow;
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.frame);
        EXPECT_EQ(seen.text(s.frame, "shown"), s.shown > 0 ? "map:QUESTION_QUIT" : "map:") << "open while it shows";
        const KeshTest::RgbPicture& picture = shot(s.frame);
        ASSERT_EQ(picture.width, 1024u);
        // The map beneath darkens with the question, to half.
        const float dark = 1 - 0.5f * s.shown;
        const Rgb map{int(meadow.r * dark), int(meadow.g * dark), int(meadow.b * dark)};
        EXPECT_TRUE(near(picture.pixel(kMeadowX, kMeadowY), map, 2)) << std::hex << picture.pixel(kMeadowX, kMeadowY);
        const Rgb panel{int(kPaper.r * s.shown + map.r * (1 - s.shown)), int(kPaper.g * s.shown + map.g * (1 - s.shown)),
                        int(kPaper.b * s.shown + map.b * (1 - s.shown))};
        EXPECT_TRUE(near(picture.pixel(kQuestionX, kQuestionY), panel, 3))
            << std::hex << picture.pixel(kQuestionX, kQuestionY);
    }
    // YES ended the game (the run has no frame limit).
    EXPECT_EQ(run.result.exitCode, 0);
}

// Alt+Return in the middle of a dialog's show switches full screen (on, and
// off again) and is no Return (which would start the day, or answer YES): the dialog shows
// whole, over its darkened map, and Escape then closes it (NO, for the
// question), which would not work on a dialog left half shown. The run
// writes nothing to stderr: every image stays loaded.
TEST(MapDialogsEndToEnd, AFullScreenSwitchWhileADialogShowsLeavesItWorkingAndIsNoReturn) {
    const std::string altReturn = " keydown alt\nframe %d key return\nframe %d keyup alt\n";
    struct Case {
        const char* what;
        std::string opening;  // the input up to the dialog's show
        int switchAt, px, py;  // the switch, a point of the dialog's panel
        std::string dialog;    // the dialog's name
    } cases[] = {
        {"the level start", "frame 376 click 512 175\n", 397, kPanelX, kPanelY, "levelStart"},
        {"the quit question", "frame 376 click 512 175\nframe 404 key escape\nframe 420 close\n", 422, kQuestionX,
         kQuestionY, "QUESTION_QUIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeshTest::TempDir dir;
        KeshE2E::writeSavedProfile(dir, kFourDaysWon);
        const int shown = c.switchAt + 14, escaped = shown + 2, gone = escaped + 14;
        auto at = [](int frame) { return "frame " + std::to_string(frame); };
        // On, and off again before the show ends (the pictures compared are
        // windowed ones).
        std::string input = c.opening;
        for (int when : {c.switchAt, c.switchAt + 2}) {
            std::string stroke = at(when) + altReturn;
            for (int k = 0; k < 2; ++k) stroke.replace(stroke.find("%d"), 2, std::to_string(when));
            input += stroke;
        }
        input += at(escaped) + " key escape\n";
        KeshE2E::Play play;
        play.input = input;
        play.shots = {shown};
        play.frames = gone;
        KeshE2E::observe(dir, play, {.frames = {shown, gone}, .values = {{"shown", "scene() .. ':' .. dialogs()"}}});
        const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "switch", play);
        const KeshE2E::Observed seen = KeshE2E::observed(run);
        const KeshTest::RgbPicture& open = run.shots.at(shown);
        ASSERT_EQ(open.width, 1024u);
        EXPECT_EQ(seen.text(shown, "shown"), "map:" + c.dialog);
        EXPECT_TRUE(near(open.pixel(c.px, c.py), kPaper)) << "shown whole: " << std::hex << open.pixel(c.px, c.py);
        EXPECT_TRUE(near(open.pixel(kMeadowX, kMeadowY), halfOf(KeshE2E::kMeadow), 2)) << "over the map darkened";
        EXPECT_EQ(seen.text(gone, "shown"), "map:") << "on the map, the dialog closed by Escape";
    }
}

}  // namespace
