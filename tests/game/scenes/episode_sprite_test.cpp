// An episode page built from the map's data: its days with their numbers,
// stars, icons and glows, the story buttons locked by the profile, the
// pins, and data that is missing or of the wrong kind.

#include <gtest/gtest.h>

#include <string>

#include "game/scenes/map_pages_fixture.h"
#include "widgets/button.h"

namespace {

class EpisodeSpriteTest : public MapPages::Fixture {};

// Pages are named from one, so pages[2] is "3". Each of its fifteen days hangs on the page's
// parent, the carousel page, not on the page itself, and takes its shift number as both name and
// tag.
TEST_F(EpisodeSpriteTest, ThePageAddsItsDaysToItsCarouselPageAtTheirPositions) {
    makeMap();
    EpisodeSprite* page = pages[2];
    EXPECT_EQ(page->getName().bytes(), "3");
    for (int shift = 1; shift <= 15; ++shift) {
        SCOPED_TRACE(shift);
        DaySprite* d = page->getDay(shift);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getParent(), page->getParent());
        EXPECT_EQ(d->getName().bytes(), std::to_string(shift));
        EXPECT_EQ(d->getTag(), shift);
        // x grows by 100 per shift at a fixed height: shift 4 sits at (400, 30) and shift 15 at
        // (1500, 30).
        EXPECT_EQ(d->getPosition(), Kesh::PointF(shift * 100.0f, 30.0f));
        EXPECT_EQ(d->getGroup(), 1) << "the game's day_button setup";
        EXPECT_EQ(d->anchor.mode, Kesh::AnchorCenter);
    }
    // Shifts outside 1 to 15 have no day; asking for 0 or 16 gives null.
    EXPECT_EQ(page->getDay(0), nullptr);
    EXPECT_EQ(page->getDay(16), nullptr);
    // A click reports episode and shift, so the page's own number reaches each day's handler.
    day(3, 4)->sendCommandToTarget("onClick");
    EXPECT_EQ(clicks(), "day 3/4");
}

// Building the page only names its background. showBackground decodes it once and the page keeps
// the image, so a later call neither decodes again nor lets the resource unload.
TEST_F(EpisodeSpriteTest, TheBackgroundIsDecodedWhenFirstAskedForAndKeptFromThenOn) {
    makeMap();
    EpisodeSprite* page = pages[0];
    const auto background = app().getResourceManager()->findResource("background:hospital_map");
    ASSERT_TRUE(background);
    EXPECT_FALSE(background->isLoaded()) << "building the page decodes nothing";
    EXPECT_FALSE(page->hasBackground());
    EXPECT_EQ(page->getImage(), nullptr);
    // Until a background is shown the page takes the map's full 2048 by 1536 size; afterwards it
    // takes the image's own 4 by 2.
    EXPECT_EQ(page->getSize(), Kesh::PointF(2048, 1536)) << "the map's whole size meanwhile";

    page->showBackground();
    EXPECT_TRUE(page->hasBackground());
    EXPECT_TRUE(background->isLoaded());
    const std::shared_ptr<Kesh::Image> shown = page->getImage();
    EXPECT_EQ(shown, image("background:hospital_map"));
    EXPECT_EQ(page->getSize(), Kesh::PointF(4, 2)) << "the background's own size";
    // Unloading the resource from outside changes nothing the page sees: the second call returns
    // at once, and the held image keeps the resource loaded.
    background->unload();
    page->showBackground();
    EXPECT_EQ(page->getImage(), shown) << "kept: not asked for again";
    EXPECT_TRUE(background->isLoaded()) << "the page holds it";

    // A background that is not listed stays missing, asked for once.
    Kesh::Platform::clearDebugOutputRecord();
    // The second page's background is not in the resource list. It still counts as had, with no
    // image, and the two calls leave its name in the debug output only once.
    pages[1]->showBackground();
    pages[1]->showBackground();
    EXPECT_TRUE(pages[1]->hasBackground());
    EXPECT_EQ(pages[1]->getImage(), nullptr);
    const std::string text = debugText();
    const size_t said = text.find("garden_map");
    EXPECT_NE(said, std::string::npos) << text;
    EXPECT_EQ(text.find("garden_map", said + 1), std::string::npos) << text;
}

// Each case pins a day's kind and the number printed on it. Challenge numbers run on across
// episodes: 1 to 5 in episode 1, 16 to 20 in episode 4, and 30 at the end of episode 6. The story
// days (1, 1) and (6, 15) print 1 and 60.
TEST_F(EpisodeSpriteTest, EachKindOfDayHasItsNumberStarsIconsAndGlow) {
    makeMap();
    struct Case {
        int episode, shift;
        DayButtonState::Kind kind;
        const char* number;
        float fontSize;
    };
    const Case cases[] = {
        {1, 1, DayButtonState::Story, "1", 65},      {1, 3, DayButtonState::Challenge, "1", 26},
        {1, 14, DayButtonState::Challenge, "5", 26}, {4, 2, DayButtonState::Challenge, "16", 26},
        {4, 14, DayButtonState::Challenge, "20", 26}, {6, 14, DayButtonState::Challenge, "30", 26},
        {6, 15, DayButtonState::Story, "60", 65},    {2, 5, DayButtonState::Guest, "7", 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.episode) + ", " + std::to_string(c.shift));
        DaySprite* d = day(c.episode, c.shift);
        const bool story = c.kind == DayButtonState::Story;
        EXPECT_EQ(d->getKind(), c.kind);
        ASSERT_NE(d->getNumberLabel(), nullptr);
        EXPECT_EQ(d->getNumberLabel()->getText().bytes(), c.number);
        EXPECT_EQ(d->getNumberLabel()->getFontSize(), c.fontSize);
        EXPECT_TRUE(d->getNumberLabel()->hasFlag(Kesh::IgnoreParentsAlpha));
        EXPECT_FALSE(d->getNumberLabel()->hasFlag(Kesh::RoundPos));
        // Story numbers sit centred above the middle at 65 points. The others are 26 points and
        // sit down and to the left, at (-27, 33).
        EXPECT_EQ(d->getNumberLabel()->getPosition(), story ? Kesh::PointF(0, -16.5f) : Kesh::PointF(-27, 33));
        // Only story days carry the challenge and mouse icons, and they have three stars against
        // one.
        EXPECT_EQ(d->getChallengeIcon() != nullptr, story);
        EXPECT_EQ(d->getMouseIcon() != nullptr, story);
        // The ASSERT ends the case before getStar(0) when the count is off.
        ASSERT_EQ(d->getStarCount(), story ? 3 : 1);
        Kesh::Sprite* star = d->getStar(0);
        EXPECT_EQ(star->getParent(), d);
        // The first story star leans -20 degrees at (-40, -60), and the check after the loop finds
        // the third at its mirror, (40, -60). A lone star leans 15 degrees at (5, -50).
        EXPECT_EQ(star->getPosition(), story ? Kesh::PointF(-40, -60) : Kesh::PointF(5, -50));
        EXPECT_EQ(star->rotation, story ? -20.0f : 15.0f);
        EXPECT_EQ(star->getImage() != nullptr, story) << "only the story star has an image here";
        // Every kind gets a glow, hidden at first and drawn with blend mode 1.
        ASSERT_NE(d->getGlow(), nullptr);
        EXPECT_FALSE(d->getGlow()->isVisible());
        EXPECT_EQ(d->getGlow()->blendMode, 1);
    }
    EXPECT_EQ(day(1, 1)->getStar(2)->getPosition(), Kesh::PointF(40, -60));
}

// Each case unlocks a further shift of episode 1 before the map is rebuilt, so the buttons read
// the profile as it stands at build time.
TEST_F(EpisodeSpriteTest, StoryButtonsUnlockWithTheirShiftOrOnceItIsPlayed) {
    struct Case {
        int unlockedShift;
        bool afterFirstOpen, beforeSecondOpen;
    };
    // The button of day 1 waits until shift 1 is played, that of day 2 only
    // until shift 2 is unlocked.
    const Case cases[] = {{1, false, false}, {2, true, true}, {3, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlockedShift);
        player().unlockShift(1, c.unlockedShift);
        makeMap();
        // The story buttons are direct children of the first page's carousel page and are found
        // without searching deeper.
        auto* first = dynamic_cast<Kesh::Button*>(pages[0]->getParent()->findChild("story_1", false));
        auto* second = dynamic_cast<Kesh::Button*>(pages[0]->getParent()->findChild("story_2", false));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->getTag(), 1);
        EXPECT_EQ(first->getPosition(), Kesh::PointF(7, 8));
        EXPECT_EQ(second->getPosition(), Kesh::PointF(9, 10));
        // The second button carries its anim member from the setup in every case, enabled or not.
        EXPECT_EQ(second->luaMember("anim").toString().bytes(), "ep1_before");
        EXPECT_EQ(first->isEnabled(), c.afterFirstOpen);
        EXPECT_EQ(second->isEnabled(), c.beforeSecondOpen);
        // The picture child appears only on an open first button, so it follows the enabled state
        // case by case.
        EXPECT_EQ(first->getFirstChild() != nullptr, c.afterFirstOpen) << "the story's picture";
        // Clicks are cleared in each case. A disabled button's click leaves no record, so a locked
        // case expects an empty string.
        runLua("clicks = {}");
        first->sendCommandToTarget("onClick");
        second->sendCommandToTarget("onClick");
        EXPECT_EQ(clicks(), c.afterFirstOpen ? "story 1/1, story 1/2" : "");
    }
}

// Pins are named pin<episode>_<shift> and sit on the carousel page. On page 1 the entry for shift
// 3 makes no sprite, so only shifts 1 and 2 get pins and the build says why. Page 2 has no pins at
// all.
TEST_F(EpisodeSpriteTest, PinsAreNamedAndAddedAndAPinThatIsNoSpriteIsLeftOut) {
    makeMap();
    Kesh::Sprite* pin = pages[0]->getPin(1);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->getName().bytes(), "pin1_1");
    EXPECT_EQ(pin->getParent(), pages[0]->getParent());
    ASSERT_NE(pages[0]->getPin(2), nullptr);
    EXPECT_EQ(pages[0]->getPin(2)->getName().bytes(), "pin1_2");
    EXPECT_EQ(pages[0]->getPin(3), nullptr);
    EXPECT_EQ(pages[1]->getPin(1), nullptr);
    EXPECT_NE(debugText().find("Episode page 1: the pin of shift 3 does not make a sprite"), std::string::npos)
        << debugText();
}

// Each case sets blinkMod and then builds the pages again by hand, so the build sees the value.
// Only the map's own blink makes the glow's alpha move.
TEST_F(EpisodeSpriteTest, TheGlowsPulseWithTheMapsBlinkAndWithoutOneTheyStayAsTheyAre) {
    struct Case {
        const char* blinkMod;  // Lua for the map's "blinkMod"; empty: the map's blink
        bool pulses;
    };
    const Case cases[] = {{"", true}, {"'nope'", false}, {"nil", false}, {"{ __cpp = 'x' }", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blinkMod);
        makeMap(false);
        // Only a non-empty case overwrites the map's blinkMod.
        if (*c.blinkMod) runLua(std::string("map.blinkMod = ") + c.blinkMod);
        Kesh::Platform::clearDebugOutputRecord();
        for (EpisodeSprite* page : pages) page->build(map.get());
        // After 150 ms a pulsing glow sits strictly between 0 and 1. A glow without a blink keeps
        // alpha 1, and page 2 reports the bad value.
        run(150);
        const float alpha = day(2, 2)->getGlow()->color.a;
        if (c.pulses) {
            EXPECT_GT(alpha, 0.0f);
            EXPECT_LT(alpha, 1.0f);
            EXPECT_EQ(debugText().find("blinkMod"), std::string::npos);
        } else {
            EXPECT_EQ(alpha, 1.0f);
            EXPECT_NE(debugText().find("Episode page 2: the map's \"blinkMod\" is not a blink"), std::string::npos);
        }
    }
}

// Every piece of layout data is swapped for the wrong kind before the build. Each lookup then
// falls back: positions go to the origin, the group to -1 and rotations to 0, while the story
// button and the pins are left out.
TEST_F(EpisodeSpriteTest, MissingOrBrokenDataPlacesThingsAtTheOriginAndLeavesThingsOut) {
    makeMap(false);
    runLua("map.dayPositions = { 'junk', { [3] = { x = 'a', y = {}, stories = 'none' } } }\n"
           "map.pinPositions = 5\n"
           "roomNames = nil\n"
           "setups.day_button = 'junk'");
    // The star layouts for each kind are members of the holder; here one becomes a string and the
    // other nil.
    holder->luaMember("starPositions_Story") = "junk";
    holder->luaMember("starPositions_Challenge").setNil();
    for (EpisodeSprite* page : pages) page->build(map.get());
    EXPECT_EQ(day(1, 1)->getPosition(), Kesh::PointF(0, 0));
    EXPECT_EQ(day(2, 3)->getPosition(), Kesh::PointF(0, 0));
    // The day_button setup is a string, so no group is read and -1 stands.
    EXPECT_EQ(day(2, 3)->getGroup(), -1);
    EXPECT_EQ(day(2, 3)->getStar(1)->getPosition(), Kesh::PointF(0, 0));
    EXPECT_EQ(day(1, 3)->getStar(0)->rotation, 0.0f);
    // No story_3 button appears on page 2's carousel page.
    EXPECT_EQ(pages[1]->getParent()->findChild("story_3", false), nullptr);
    // A number for pinPositions gives no pins.
    EXPECT_EQ(pages[0]->getPin(1), nullptr);

    // A page outside a carousel page builds only itself.
    Kesh::SmartPtr<EpisodeSprite> loose(new EpisodeSprite());
    loose->setTag(4);
    loose->build(map.get());
    EXPECT_EQ(loose->getName().bytes(), "4");
    EXPECT_EQ(loose->getDay(1), nullptr);
    EXPECT_NE(debugText().find("Episode page 4: not in a carousel page"), std::string::npos);
}

}  // namespace
