// The shift's challenge as the manager chooses it from the configuration
// by the calendar, its outcome at the end of the shift, and the texts and
// icon the challenge bar shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/world/level/level_fixture.h"
#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_bar.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/progress/player.h"
#include "sprites/label.h"

using namespace Kesh;

namespace {

class ChallengeManagerTest : public LevelFixture::Test {
protected:
    void SetUp() override {
        app.registry().registerShared<Challenge>("Challenge");
        player = std::make_shared<Player>(utf8string("Ada"));
        app.setProfile(player);
        run("challenges = { { [1] = { class = 'Challenge', goal = 1200.7 } },"
            "               { [1] = { class = 'Challenge', description = 'MINE' } } }"
            "storyChallenges = { {}, { [2] = { class = 'Challenge', id = 'story' } } }"
            "texts = { CHALLENGE1_1 = 'Treat %g patients, %g!', STORY_CHALLENGE2_2 = 'No goal', MINE_red = 'Red' }");
    }
    void at(int episode, int shift) {
        player->getShiftQueue().episodeId = episode;
        player->getShiftQueue().shiftId = shift;
    }
    std::shared_ptr<Player> player;
};

TEST_F(ChallengeManagerTest, TheChallengeComesFromTheShiftsEntryOfTheConfiguration) {
    struct Case {
        int episode, shift;
        const char* description;  // "" when the shift has no challenge
        int goal;
        const char* icon;
    };
    const Case cases[] = {
        {1, 3, "CHALLENGE1_1", 1200, "challenge-icon1:"},
        {2, 3, "STORY_CHALLENGE2_2", 1, "story-challenge-icon2:"},
        {2, 2, "MINE", 1, "challenge-icon1:"},
        {1, 1, "", 1, "story-challenge-icon1:"},
        {2, 1, "", 1, "story-challenge-icon1:"},
    };
    for (const Case& c : cases) {
        at(c.episode, c.shift);
        EXPECT_EQ(ChallengeManager::findDescription().isTable(), *c.description != 0) << c.episode << "/" << c.shift;
        auto manager = std::make_shared<ChallengeManager>();
        const std::shared_ptr<Challenge>& challenge = manager->getChallenge();
        EXPECT_EQ(challenge != nullptr, *c.description != 0) << c.episode << "/" << c.shift;
        EXPECT_EQ(manager->iconName(utf8string()), c.icon);
        if (!challenge) {
            EXPECT_FALSE(manager->checkCompletedAtShiftEnd()) << "no challenge, not won";
            EXPECT_EQ(manager->description(utf8string()), "");
            continue;
        }
        EXPECT_EQ(challenge->getOwner(), manager.get());
        EXPECT_EQ(challenge->getDescriptionKey(), c.description);
        EXPECT_EQ(challenge->goal(), c.goal);
    }
}

// A challenge that counts as completed at the end of the shift and counts
// how often it is asked.
struct Reached : Challenge {
    bool isCompletedAtShiftEnd() override { return ++asked, true; }
    int asked = 0;
};

TEST_F(ChallengeManagerTest, TheDescriptionShowsTheGoalAndTheOutcomeIsLatched) {
    at(1, 3);
    auto manager = std::make_shared<ChallengeManager>();
    EXPECT_EQ(manager->description(utf8string()), "Treat 1,200 patients, 1,200!");
    EXPECT_EQ(manager->description("_none"), "");
    EXPECT_FALSE(manager->checkCompletedAtShiftEnd()) << "no progress";
    EXPECT_FALSE(manager->isCompletedAtShiftEnd());
    at(2, 2);
    EXPECT_EQ(std::make_shared<ChallengeManager>()->description("_red"), "Red");

    app.registry().registerShared<Reached>("Reached");
    run("challenges[1][1].class = 'Reached'");
    at(1, 3);
    manager = std::make_shared<ChallengeManager>();
    auto* reached = dynamic_cast<Reached*>(manager->getChallenge().get());
    ASSERT_TRUE(reached);
    EXPECT_TRUE(manager->checkCompletedAtShiftEnd());
    EXPECT_TRUE(manager->checkCompletedAtShiftEnd());
    EXPECT_EQ(reached->asked, 1) << "latched";
}

TEST_F(ChallengeManagerTest, TheBarOpensHeldOrForAWhileAndShowsItsTextAndState) {
    SmartPtr<ChallengeBar> bar(new ChallengeBar());
    SmartPtr<Label> text(new Label());
    text->setName("text");
    bar->addChild(text.get());
    bar->setOpen(true, 5000, true);
    EXPECT_TRUE(bar->isOpen());
    EXPECT_EQ(bar->getAutoCloseTime(), 5000);
    EXPECT_TRUE(bar->isHeldOpen());
    bar->setOpen(false, 3000, false);
    EXPECT_FALSE(bar->isOpen());
    EXPECT_EQ(bar->getAutoCloseTime(), 0) << "closing keeps no open time";
    bar->setText("Treat 5 patients");
    EXPECT_EQ(text->getText(), "Treat 5 patients");
    bar->setIconImage("nothing:game");  // no icon: nothing happens
}

}  // namespace
