// The shift's challenge as the manager chooses it from the configuration
// by the calendar, its outcome at the end of the shift, and the texts and
// icon the challenge bar shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/world/level/level_fixture.h"
#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/progress/player.h"
#include "platform/platform.h"

using namespace Kesh;

namespace {

class ChallengeManagerTest : public LevelFixture::Test {
protected:
    void SetUp() override {
        app.registry().registerShared<Challenge>("Challenge");
        Player::registerLuaClass(&app.lua());
        player = std::make_shared<Player>(utf8string("Ada"));
        app.setProfile(player);
        // The profile's script reads a goal as the game's does: a table
        // holds one for each difficulty, of which the second is medium.
        run("local player = getClass('Player')"
            "function player:getDifficultyValue(v) if type(v) == 'table' then return v[2] end return v end");
        run("challenges = { { [1] = { class = 'Challenge', goal = { 800, 1200.7, 1600 } } },"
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
        EXPECT_EQ(manager->iconResourceName(utf8string()), c.icon);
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

TEST_F(ChallengeManagerTest, TheGoalIsTheProfilesNumberForItTruncatedWithinTheIntRangeOrItsOwn) {
    at(1, 3);
    struct Case {
        const char* goal;  // Lua
        int expected;
        bool named;  // on the debug output as no number of 0 or more
    };
    const Case cases[] = {
        // A goal that is no number of 0 or more is left out: the kind's own
        // goal (1) stays.
        {"{ 1, 7.9, 3 }", 7, false}, {"-2.5", 1, true}, {"1e12", 2147483647, false}, {"-1e12", 1, true},
        {"0/0", 1, true},            {"'twelve'", 1, true}, {"{}", 1, true},          {"nil", 1, false},
    };
    for (const Case& c : cases) {
        run(std::string("challenges[1][1].goal = ") + c.goal);
        Kesh::Platform::clearDebugOutputRecord();
        EXPECT_EQ(std::make_shared<ChallengeManager>()->getChallenge()->goal(), c.expected) << c.goal;
        std::make_shared<ChallengeManager>();
        std::string said;
        for (const std::string& line : Kesh::Platform::debugOutputRecord()) said += line;
        const size_t at = said.find("not a number of 0 or more; it is left out, and the goal is " +
                                    std::to_string(c.expected));
        EXPECT_EQ(at != std::string::npos, c.named) << c.goal << ": " << said;
        if (at != std::string::npos) {
            EXPECT_EQ(said.find("not a number of 0 or more", at + 1), std::string::npos) << "once: " << said;
        }
    }
    // A profile whose script has no answer gives 0 (and says so).
    run("getClass('Player').getDifficultyValue = nil; challenges[1][1].goal = 5");
    EXPECT_EQ(std::make_shared<ChallengeManager>()->getChallenge()->goal(), 0);
}

TEST_F(ChallengeManagerTest, ProgressIsAShareOfTheGoalWithinZeroAndOne) {
    at(1, 3);
    struct Case {
        const char* goal;
        int progress;
        float share;
    };
    const Case cases[] = {{"4", 1, 0.25f}, {"4", 7, 1.0f}, {"4", -3, 0.0f}, {"0", 0, 0.0f},
                          {"0", 5, 0.0f},  {"1", 1, 1.0f}};
    for (const Case& c : cases) {
        run(std::string("challenges[1][1].goal = ") + c.goal);
        auto manager = std::make_shared<ChallengeManager>();
        manager->getChallenge()->setProgress(c.progress);
        EXPECT_FLOAT_EQ(manager->progressFraction(), c.share) << c.goal << " " << c.progress;
    }
}

}  // namespace
