// The map's presentation of the profile's progress: what it queues for an
// unlock, new stars, fireworks and a landing pin (as an outline of each
// day's modifier branch), what it records so that each shows once, the
// level start it opens by itself, the carousel's moves, and a run without
// a profile or pages.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "game/progress/shift_calendar.h"
#include "game/scenes/map_pages_fixture.h"
#include "media/particles/modifier_particles.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_transform.h"
#include "sprites/modifier_frame.h"

namespace {

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// Turns the modifier tree a presentation builds into text, so each test can compare a day's whole
// branch with one string.
class MapProgressTest : public MapPages::Fixture {
protected:
    // A step of a presentation in words.
    std::string label(const Kesh::ModifierPtr& m) {
        // The first matching cast names the step. A delay shows the time it has left, so outlines
        // are taken before run() advances any frame.
        if (auto* wait = dynamic_cast<Kesh::ModifierDelay*>(m.get())) return "wait " + std::to_string(wait->getRemaining());
        if (auto* fx = dynamic_cast<Kesh::ModifierParticles*>(m.get()))
            return "fx " + fx->getEmitterName().bytes() + " " + number(fx->getX()) + "," + number(fx->getY()) + " x" +
                   number(fx->getScale());
        // A sound has no name of its own here; it is matched by pointer against the sounds made by
        // the fixture's sound finder, and "sound ?" means it came from elsewhere.
        if (auto* sound = dynamic_cast<Kesh::ModifierSound*>(m.get())) {
            for (const auto& [name, s] : sounds)
                if (s == sound->getSound()) return "sound " + name;
            return "sound ?";
        }
        // Only the end X scale and the duration are shown; the start and the Y scale are not
        // compared.
        if (auto* scale = dynamic_cast<Kesh::ModifierScale*>(m.get()))
            return "scale " + number(scale->getEndX()) + " " + std::to_string(scale->getDuration());
        if (auto* alpha = dynamic_cast<Kesh::ModifierAlpha*>(m.get()))
            return "alpha " + number(alpha->getEndAlpha()) + " " + std::to_string(alpha->getDuration());
        if (dynamic_cast<Kesh::ModifierFunction*>(m.get())) return "call";
        if (dynamic_cast<Kesh::ModifierObsolete*>(m.get())) return "remove";
        return "?";
    }
    // The step and what follows it: "a > b" in a row, "(a | b)" side by side.
    std::string outline(const Kesh::ModifierPtr& m) {
        // Recursive: one child is chained as "a > b", several are grouped as "a > (b | c)". A
        // group's last entry can itself be a chain, as in kBounce's "alpha 0 300 > remove".
        std::string text = label(m);
        const auto& children = m->getChildren();
        if (children.empty()) return text;
        if (children.size() == 1) return text + " > " + outline(children[0]);
        text += " > (";
        for (int i = 0; i < children.size(); ++i) text += (i ? " | " : "") + outline(children[i]);
        return text + ")";
    }
    // The outline of the day's branch of the last run.
    std::string branch(int episode, int shift) {
        // Branches sit under the root in day order, 15 per episode; episode 2 shift 5 gives 15 + 4
        // = 19. Without a run, or with fewer branches, the result is "none".
        const int index = (episode - 1) * 15 + shift - 1;
        return root && index < root->getChildren().size() ? outline(root->getChildren()[index]) : "none";
    }
    // Drops the test's hold on the last run's tree before the fixture shuts the application down.
    void TearDown() override {
        root.reset();
        Fixture::TearDown();
    }
    // A run of the presentation after a wait of 500 ms on a new animation
    // of the current scene, as on the map's arrival.
    void present(bool jumpToSelected = true) {
        // The 500 ms delay is the parent that updateDays hangs every day's branch on, so the
        // root's children are exactly the day branches.
        root = holder->newAnimation(Kesh::utf8string())->add(Kesh::ModifierDelay::create(500));
        map->updateDays(root, jumpToSelected);
    }
    // Marks the unlocks up to the unlocked shift as presented.
    void presentedUpTo(int episode, int shift) {
        // Goes in episode order: presentedUpTo(1, 15) marks all of episode 1 and nothing of
        // episode 2, so only later unlocks are new.
        for (int e = 1; e <= 6; ++e)
            for (int s = 1; s <= 15; ++s)
                if (e < episode || (e == episode && s <= shift)) player().getShiftStatistics(e, s).unlockPresented = true;
    }
    // Reads the players file written to disk, so it checks what was saved rather than what is held
    // in memory.
    std::string saved(const std::string& expression) {
        return evalSaved(saveDir("MapPagesTest") + "/players.dtt", "playerManager.players[1]." + expression);
    }

    Kesh::ModifierPtr root;
};

// The group is left open so that each test can append what follows the removal, usually " >
// call)".
const char* const kBounce = "wait 200 > scale 0.7 200 > scale 1.6 200 > scale 1 200 > "
                            "(sound 3star_score_reached:sound | alpha 1 0 | alpha 0 300 > remove";

// 6 episodes of 15 shifts give 90 branches. The first run jumps to the selected day; the second
// passes false and must find nothing left to present.
TEST_F(MapProgressTest, AFreshProfileSeesTheFirstDayUnlockOnceAndItsLevelStartOpens) {
    makeMap();
    present();
    ASSERT_EQ(root->getChildren().size(), 90) << "a branch for every day";
    EXPECT_EQ(branch(1, 1), std::string("wait 0 > ") + kBounce + " > call)");
    EXPECT_EQ(branch(1, 2), "wait 50") << "each unlock moves the later branches by 50 ms";
    EXPECT_EQ(branch(6, 15), "wait 50");
    EXPECT_TRUE(player().getShiftStatistics(1, 1).unlockPresented);
    EXPECT_FALSE(player().getShiftStatistics(1, 2).unlockPresented);
    EXPECT_EQ(saved("sh[1][1].sua"), "true") << "recorded at once";

    // The day shows only its locked copy, which bounces and fades.
    DaySprite* first = day(1, 1);
    // All three ids come from the same png, so this shows the ids give distinct images and the
    // comparisons below mean something.
    ASSERT_NE(image("day:map_scene"), image("day-locked:map_scene"));
    EXPECT_EQ(first->getImage(), image("day:map_scene"));
    EXPECT_EQ(day(1, 2)->getImage(), image("day-locked:map_scene"));
    auto* overlay = dynamic_cast<Kesh::Sprite*>(first->getFirstChild());
    ASSERT_TRUE(overlay && !dynamic_cast<DaySprite*>(overlay));
    EXPECT_EQ(overlay->getImage(), image("day-locked:map_scene"));
    EXPECT_TRUE(overlay->hasFlag(Kesh::IgnoreParentsAlpha));
    // The day starts transparent while its locked copy, which ignores the parent's alpha, stays
    // visible above it until it fades and is removed.
    EXPECT_EQ(first->color.a, 0.0f);
    EXPECT_TRUE(first->isChecked()) << "the selected day";
    run(2000);
    EXPECT_EQ(first->color.a, 1.0f);
    EXPECT_TRUE(overlay->isObsolete());
    // The "call" closing the bounce clicks the day, which the page's onDayClick records.
    EXPECT_EQ(clicks(), "day 1/1");

    // Shown once: a second run only applies the looks.
    present(false);
    for (int e = 1; e <= 6; ++e)
        for (int s = 1; s <= 15; ++s) ASSERT_EQ(branch(e, s), "wait 0") << e << "/" << s;
    run(2000);
    EXPECT_EQ(clicks(), "day 1/1");
}

// A high score of 250 passes target 100 and expert 200, so two stars. The first star's effect
// lands at star position (-40, -60) plus day 1/1's position (100, 10), giving 60,-50; the second
// lands at 0 + 100, -70 + 10 = 100,-60.
TEST_F(MapProgressTest, NewStarsPopInOneAfterTheOtherAndThePinLandsWithTheFirst) {
    player().unlockShift(1, 2);
    presentedUpTo(1, 1);
    player().getShiftStatistics(1, 1).highScore = 250;
    player().getShiftStatistics(1, 1).mouseFound = true;
    makeMap();
    present();
    EXPECT_TRUE(day(1, 1)->getMouseIcon()->isVisible());
    EXPECT_FALSE(day(1, 1)->getChallengeIcon()->isVisible());
    EXPECT_FALSE(day(1, 2)->getMouseIcon()->isVisible());
    EXPECT_EQ(branch(1, 1),
              "wait 0 > (alpha 1 250 | fx map_star_unlock 60,-50 x1 | sound coin1:sound > wait 400 > "
              "(alpha 1 250 | fx map_star_unlock 100,-60 x1 | sound coin2:sound > wait 400 > "
              "wait 400 > (fx fix_dust 0,0 x3 | scale 1 500)))");
    // Day 1/2's unlock is still new, so its bounce ends in the call that opens its level start.
    EXPECT_EQ(branch(1, 2), std::string("wait 0 > ") + kBounce + " > call)");
    EXPECT_EQ(player().getShiftStatistics(1, 1).starsPresented, 2);
    EXPECT_EQ(saved("sh[1][1].hssa"), "2");
    Kesh::Sprite* pin = pages[0]->getPin(1);
    EXPECT_TRUE(pin->isVisible());
    EXPECT_EQ(pin->scaleX, 0.0f) << "until it lands";
    EXPECT_FALSE(pages[0]->getPin(2)->isVisible()) << "day 2 has no star";
    // Day 1's pin has a pinFrameTime, which puts a frame modifier on the map itself rather than on
    // the day's branch.
    ASSERT_EQ(map->getModifierRoot()->getChildren().size(), 1);
    EXPECT_NE(dynamic_cast<Kesh::ModifierFrame*>(map->getModifierRoot()->getChildren()[0].get()), nullptr)
        << "the pin's own frames";

    run(3000);
    DaySprite* first = day(1, 1);
    EXPECT_EQ(first->getStar(0)->color.a, 1.0f);
    // The star image has two columns (cols = 2); an earned star ends on frame 1.
    EXPECT_EQ(first->getStar(0)->getFrame(), 1);
    EXPECT_EQ(first->getStar(1)->color.a, 1.0f);
    EXPECT_EQ(first->getStar(2)->color.a, 0.0f);
    EXPECT_EQ(pin->scaleX, 1.0f);
    EXPECT_EQ(clicks(), "day 1/2");
    // Two coins for the stars, then the bounce of day 1/2; with two stars there is no fireworks
    // sound.
    EXPECT_EQ(soundsAsked, (std::vector<std::string>{"coin1:sound", "coin2:sound", "3star_score_reached:sound"}));
}

// With starsPresented at 2, only the third star is animated, at 40 + 100, -60 + 10 = 140,-50; the
// fireworks sit at the day's own position, 100,10.
TEST_F(MapProgressTest, AThirdStarEarnedLaterAloneIsAnimatedAndEndsInFireworks) {
    player().unlockShift(1, 2);
    presentedUpTo(1, 2);
    ShiftStatistics& record = player().getShiftStatistics(1, 1);
    record.highScore = 300;
    record.starsPresented = 2;
    makeMap();
    present();
    EXPECT_EQ(branch(1, 1),
              "wait 0 > (alpha 1 250 | fx map_star_unlock 140,-50 x1 | sound coin3:sound > wait 400 > "
              "(fx 3_star_fireworks 100,10 x2 | sound 3star_score_reached:sound))");
    EXPECT_EQ(day(1, 1)->getStar(0)->color.a, 1.0f) << "shown before: at once";
    EXPECT_EQ(day(1, 1)->getStar(1)->color.a, 1.0f);
    EXPECT_EQ(day(1, 1)->getStar(2)->color.a, 0.0f);
    EXPECT_EQ(pages[0]->getPin(1)->scaleX, 1.0f) << "the pin is already there";
    run(3000);
    EXPECT_EQ(clicks(), "") << "a third star opens nothing";
}

// Shift 5 of episode 2 is the guest shift listed in roomNamesExeptions. A score of 500 passes
// every target, so only the challenge flag and the guest rule decide whether a star shows.
TEST_F(MapProgressTest, ChallengeStarsNeedTheChallengeUnlessTheDayIsAGuestDay) {
    player().unlockShift(3, 1);
    presentedUpTo(3, 1);
    struct Case {
        int episode, shift;
        bool challengeCompleted;
        bool star;
    };
    const Case cases[] = {{1, 3, false, false}, {1, 6, true, true}, {2, 5, false, true}, {2, 8, true, true}};
    for (const Case& c : cases) {
        player().getShiftStatistics(c.episode, c.shift).highScore = 500;
        player().getShiftStatistics(c.episode, c.shift).challengeCompleted = c.challengeCompleted;
    }
    makeMap();
    present();
    run(3000);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.episode) + "/" + std::to_string(c.shift));
        EXPECT_EQ(day(c.episode, c.shift)->getStar(0)->color.a, c.star ? 1.0f : 0.0f);
        EXPECT_EQ(player().getShiftStatistics(c.episode, c.shift).starsPresented, c.star ? 1 : 0);
    }
    EXPECT_EQ(soundsAsked.size(), 6u) << "a coin and the fireworks for each of the three stars";
}

// Each case clears the profile, the queue, the statistics and the recorded clicks, and builds a
// new map, so no case sees the last one's state. 12 s leaves time for every unlock to finish.
TEST_F(MapProgressTest, TheNextLevelStartOpensByItselfOnlyAfterAStoryShift) {
    struct Case {
        int episode, shift;
        const char* opened;
    };
    // Episode 2 at shift 3 and episode 1 at shift 4: the shift before is a
    // challenge that the unlock passed over; episode 1 at shift 3 (as a
    // profile may have stored it): the challenge the map introduces;
    // episode 7: the game is done.
    const Case cases[] = {{1, 5, "day 1/5"}, {2, 3, ""}, {1, 3, ""}, {1, 4, ""}, {2, 1, "day 2/1"}, {7, 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.episode) + "/" + std::to_string(c.shift));
        player().resetProgress();
        player().getShiftQueue() = ShiftQueue();
        player().getShiftQueue().unlockedEpisode = c.episode;
        player().getShiftQueue().unlockedShift = c.shift;
        for (int e = 1; e <= 6; ++e)
            for (int s = 1; s <= 15; ++s) player().getShiftStatistics(e, s) = ShiftStatistics();
        runLua("clicks = {}");
        makeMap();
        present();
        run(12000);
        EXPECT_EQ(clicks(), c.opened);
    }
}

// The active page is set to 4 first, so that the jump back to page 0 for episode 1's selected
// shift 15 can be seen. The new unlock lies on episode 2, so its branch starts with a call and the
// carousel ends on page 1.
TEST_F(MapProgressTest, TheCarouselJumpsToTheSelectedPageAndScrollsToANewUnlockElsewhere) {
    player().unlockShift(2, 1);
    presentedUpTo(1, 15);
    player().getShiftQueue().episodeId = 1;
    player().getShiftQueue().shiftId = 15;
    makeMap();
    carousel->setActiveItem(4, false);
    present();
    EXPECT_EQ(carousel->getActiveItem(), 0) << "the jump to the selected episode";
    EXPECT_EQ(branch(2, 1), std::string("wait 0 > call > ") + kBounce + " > call)");
    EXPECT_TRUE(day(1, 15)->isChecked());
    run(5000);
    EXPECT_EQ(carousel->getActiveItem(), 1);

    // A run after the window was activated again leaves the page alone.
    carousel->setActiveItem(3, false);
    present(false);
    run(5000);
    EXPECT_EQ(carousel->getActiveItem(), 3);
}

// With no current player, nothing is queued and no players file is written. With the profile back,
// a map with no carousel still gets 90 branches, but it marks nothing as shown, logs the missing
// "scroll" and opens nothing.
TEST_F(MapProgressTest, WithoutAProfileNothingHappensAndMissingPagesAreSkipped) {
    makeMap();
    std::filesystem::remove(saveDir("MapPagesTest") + "/players.dtt");
    app().getPlayerManager()->current = nullptr;
    present();
    EXPECT_EQ(root->getChildren().size(), 0);
    EXPECT_FALSE(exists(saveDir("MapPagesTest") + "/players.dtt"));

    app().getPlayerManager()->current = app().getPlayerManager()->players[0];
    Kesh::SmartPtr<MapScene> bare(new MapScene());
    Kesh::Platform::clearDebugOutputRecord();
    root = holder->newAnimation(Kesh::utf8string())->add(Kesh::ModifierDelay::create(0));
    bare->updateDays(root, true);
    EXPECT_EQ(root->getChildren().size(), 90);
    EXPECT_FALSE(player().getShiftStatistics(1, 1).unlockPresented) << "nothing was shown";
    EXPECT_NE(debugText().find("Map: no carousel \"scroll\""), std::string::npos);
    run(2000);
    EXPECT_EQ(clicks(), "");
}

}  // namespace
