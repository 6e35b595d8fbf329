// The game's splash on the project's data as it is, played through --input:
// the branding images fade in and out on black, with their subtitles, and
// lead into the next scene (the intro on a new profile's first start, the
// map under its overlay for a profile that has seen it). Each image fades
// in for a second, stays 1.6 s and fades out for a second.
//
// Frames are 100 ms; one run serves the shots of each start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::near;

// The panels of the branding images (tools/gen-resource-data.py), the sky
// low down in the intro's film (tools/gen-intro-film.py, through Theora's
// colour conversion).
constexpr KeshTest::Rgb kBranding1{40, 70, 160}, kBranding3{120, 50, 150}, kStory{170, 90, 30};
constexpr KeshTest::Rgb kFilmSky{196, 219, 243}, kBlack{0, 0, 0};

// Plays the start (the run ends 3 s after its last shot); the shots, and
// in their frames the scene shown with its dialogs as "shown".
KeshE2E::GameRun playTheStart(const KeshTest::TempDir& dir, std::vector<int> shots) {
    KeshE2E::Play play;
    play.frames = shots.back();
    play.shots = std::move(shots);
    play.stepMs = 100;
    KeshE2E::observe(dir, play, {.frames = play.shots, .values = {{"shown", "scene() .. ':' .. dialogs()"}}});
    return KeshE2E::playTheData(dir, "splash", play);
}

TEST(SplashEndToEnd, ANewProfileSeesTheStoryWithItsSubtitleThenTheIntro) {
    KeshTest::TempDir dir;
    const KeshE2E::GameRun run = playTheStart(dir, {5, 20, 60});
    // Fading in: the panel's colour only part of the way up from black.
    const KeshTest::RgbPicture& fading = run.shots.at(5);
    ASSERT_EQ(fading.width, 1024u);
    EXPECT_FALSE(near(fading.pixel(512, 384), kBlack, 10)) << std::hex << fading.pixel(512, 384);
    EXPECT_FALSE(near(fading.pixel(512, 384), kStory, 10)) << std::hex << fading.pixel(512, 384);

    // Fully shown: the story panel in the middle of the black screen (the
    // image is 1024 x 512 at the design width of 2048: half the window's
    // width), the subtitle's white text below its right half, the two as
    // one about the middle (the panel from 224 to 480, the subtitle ending
    // at 544).
    const KeshTest::RgbPicture& shown = run.shots.at(20);
    ASSERT_EQ(shown.width, 1024u);
    EXPECT_TRUE(near(shown.pixel(512, 384), kStory)) << std::hex << shown.pixel(512, 384);
    EXPECT_TRUE(near(shown.pixel(16, 16), kBlack));
    EXPECT_TRUE(near(shown.pixel(512, 160), kBlack)) << "above the panel";
    EXPECT_GT(KeshTest::findColour(KeshTest::partOf(shown, 384, 500, 376, 48), {255, 255, 255}, 40).count, 300)
        << "the subtitle";

    // Then the intro: its film between black bars.
    const KeshTest::RgbPicture& intro = run.shots.at(60);
    ASSERT_EQ(intro.width, 1024u);
    EXPECT_TRUE(near(intro.pixel(40, 412), kFilmSky, 16)) << std::hex << intro.pixel(40, 412);
    EXPECT_TRUE(near(intro.pixel(40, 40), kBlack)) << std::hex << intro.pixel(40, 40);
}

TEST(SplashEndToEnd, AProfileThatHasSeenTheIntroSeesEveryImageThenTheMap) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir);
    // branding1 fully shown from 1 s, branding2 from 4.6 s, branding3 from
    // 8.2 s, branding4 from 11.8 s, the story from 15.4 s; the map at 18 s.
    const KeshE2E::GameRun run = playTheStart(dir, {15, 87, 159, 186});
    const std::pair<int, KeshTest::Rgb> middles[] = {{15, kBranding1}, {87, kBranding3}, {159, kStory}};
    for (const auto& [frame, colour] : middles) {
        const KeshTest::RgbPicture& p = run.shots.at(frame);
        ASSERT_EQ(p.width, 1024u);
        EXPECT_TRUE(near(p.pixel(512, 384), colour)) << frame << ": " << std::hex << p.pixel(512, 384);
    }
    EXPECT_EQ(KeshE2E::observed(run).text(186, "shown"), "map:map_overlay");
}

}  // namespace
