// --observe: a script that reads the game's state after every frame, for
// the end-to-end tests (tests/e2e/observer.h), on the project's data as it
// is. It reads without changing the game, and its mistakes are named like
// any script's.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"

namespace {

// A new player's way into the first shift and 40 frames of it, the first
// patient seated by then.
KeshE2E::Play intoTheFirstShift() {
    KeshE2E::Play play;
    play.frames = KeshE2E::kFirstShiftsFirstFrame + 40;
    play.input = KeshE2E::kIntoTheFirstShift;
    return play;
}

TEST(ObserverEndToEnd, ReadsTheStateFrameByFrameAndChangesNothing) {
    KeshTest::TempDir plain, watched;
    const KeshE2E::GameRun alone = KeshE2E::playTheData(plain, "alone", intoTheFirstShift());
    KeshE2E::Play play = intoTheFirstShift();
    // Every helper in every frame, so that whatever they touch would show.
    KeshE2E::Watch watch{.values = {{"scene", "scene()"}, {"dialogs", "dialogs()"}, {"score", "score()"},
                                    {"stars", "stars()"}, {"patients", "patients()"}, {"hero", "hero()"},
                                    {"first", "patient(\"patient1\")"}, {"bar", "shown(\"score_bar\")"},
                                    {"label", "text(\"score_value\")"}, {"room", "roomName()"},
                                    {"list", "dialogList()"}, {"hud", "hudTexts()"}, {"game", "minigame()"}}};
    for (int frame = 1; frame <= play.frames; ++frame) watch.frames.push_back(frame);
    KeshE2E::observe(watched, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheData(watched, "watched", play);
    ASSERT_EQ(run.picture.width, 1024u);
    EXPECT_TRUE(run.picture.rgb == alone.picture.rgb) << "the same picture with the observer as without";

    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(1, "scene"), "splash");
    EXPECT_EQ(seen.text(1, "score"), "nil") << "no shift yet";
    EXPECT_EQ(seen.text(1, "room"), "") << "no room yet";
    // The intro, in the reception, before its click.
    EXPECT_EQ(seen.text(100, "scene") + ":" + seen.text(100, "room"), "roam:reception");
    const int last = play.frames;
    EXPECT_EQ(seen.text(last, "scene"), "game");
    EXPECT_EQ(seen.text(last, "room"), "clinic");
    EXPECT_EQ(seen.number(last, "score"), 0);
    EXPECT_EQ(seen.number(last, "stars"), 0);
    EXPECT_EQ(seen.text(last, "bar"), "true");
    EXPECT_EQ(seen.text(last, "label"), "0");
    // The shift's bar and the hud's closed drawer; no dialog, no minigame.
    EXPECT_EQ(seen.text(last, "hud"), "DAY|1|SCORE|0|10|20|30|MENU|EARN TWO STARS");
    EXPECT_EQ(seen.text(last, "list") + ":" + seen.text(last, "game"), ":");
    EXPECT_EQ(seen.text(last, "first"), "patient1:waiting in queue:7:chair1@130,615") << "seated on the first chair";
    EXPECT_EQ(seen.text(last, "patients"), seen.text(last, "first")) << "she alone so far";
}

// A broken observer: the file, with its line where there is one, named once
// on stderr (Lua shortens a long path from its start, so the name's end is
// looked for).
TEST(ObserverEndToEnd, ItsMistakesAreNamedOnceWithTheirFileAndLine) {
    struct Case {
        const char* what;
        const char* lua;  // the file's text; none: no file
        int exitCode;
        const char* said;  // after the file's path
    };
    const Case cases[] = {
        {"does not load", "return function(frame)\n  if frame then\nend\n", 1, ":4: 'end' expected"},
        {"fails as it runs", "local t = nil\nreturn t.x\n", 1, ":2: attempt to index local 't'"},
        {"returns no function", "return 42\n", 1, ": the observer returns no function"},
        {"no such file", nullptr, 1, ""},
        {"its function fails every frame", "return function(frame)\n  local t = nil\n  return t[frame]\nend\n", 0,
         ":3: attempt to index local 't'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeshTest::TempDir dir;
        const std::string file = dir.path() + "/observe.lua";
        if (c.lua) KeshTest::writeFile(file, c.lua);
        const KeshTest::RunResult r = KeshTest::runProgram(
            KeshTest::gameExecutable(), {"--headless", "--fixed-step", "50", "--frames", "20", "--observe", file},
            KeshTest::sourceDir() + "/data", {"XDG_DATA_HOME=" + dir.path() + "/xdg"}, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(KeshE2E::timesIn(r.err, "/observe.lua" + std::string(c.said)), 1u) << r.err;
        EXPECT_EQ(KeshE2E::timesIn(r.err, "\n"), 1u) << "said once, nothing else: " << r.err;
    }
}

}  // namespace
