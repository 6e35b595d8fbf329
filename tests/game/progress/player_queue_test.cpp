// Queueing the selected shift on a small game folder: the names of rooms,
// levels and animation keys, the animation list that is run once and
// gathered, what a start animation changes in the queue (and what it may
// not), what a queued story animation queues, selecting a shift, and the
// presents the diamonds still buy.

#include <gtest/gtest.h>

#include <string>

#include "application/startup_fixture.h"
#include "game/progress/player.h"

namespace {

const char* const kGame = "return { { name = 'Application', gameId = 'QueueTest' } }";

class PlayerQueueTest : public StartupTest::StartupFixtureFor<StartupTest::TestApp> {
protected:
    void SetUp() override {
        StartupFixtureFor::SetUp();
        start(kGame);
        runLua("roomNames = { 'hall', 'yard', 42, {} }");
    }
    // The episode's animation list: a line of Lua after the runs counter.
    void writeList(int episode, const std::string& script) {
        writeData("script/animations/ep" + std::to_string(episode) + "_anim.lua",
                  "runs = (runs or 0) + 1\n" + script);
    }
    static std::string queued(Player& player) {
        const ShiftQueue& queue = player.getShiftQueue();
        return queue.queuedLevelType.bytes() + " " + queue.room.bytes() + " " + queue.levelScript.bytes() + " " +
               queue.difficultyScript.bytes();
    }
};

TEST_F(PlayerQueueTest, RoomLevelAndAnimationNamesFollowTheCalendar) {
    struct Case {
        int episode, shift;
        const char* level;
    };
    const Case levels[] = {
        {2, 5, "yard_c2"}, {2, 6, "yard_4"}, {1, 3, "hall_c1"}, {1, 15, "hall_10"},
        {3, 1, "42_1"},  // a number names the room in its text form
        {4, 1, "_1"},    // a table names none
        {7, 2, "_c1"},   // no entry
    };
    for (const Case& c : levels) {
        SCOPED_TRACE(std::to_string(c.episode) + "," + std::to_string(c.shift));
        EXPECT_EQ(Player::levelName(c.episode, c.shift).bytes(), c.level);
    }

    Player player("Ann");
    ShiftQueue& queue = player.getShiftQueue();
    queue.episodeId = 1;
    queue.shiftId = 4;
    EXPECT_EQ(player.levelKey("start").bytes(), "ep1_3_start");
    queue.episodeId = 2;
    queue.shiftId = 5;
    EXPECT_EQ(player.levelKey("end").bytes(), "ep2_ch2_end");
    // The next shift (-1) is derived from the unlocked one: 8, challenge 3.
    queue.shiftId = -1;
    queue.unlockedShift = 9;
    EXPECT_EQ(player.levelKey("start").bytes(), "ep2_ch3_start");

    runLua("roomNames = 'none'");
    EXPECT_EQ(Player::roomName(1).bytes(), "");
    EXPECT_EQ(episodeAnimationScriptPath(3).bytes(), "script/animations/ep3_anim.lua");
}

TEST_F(PlayerQueueTest, AnAnimationListRunsOnceAndItsEntriesAreGathered) {
    writeList(1, "animationsDesc = { { id = 'a' }, 'odd', { id = 'b' } }\n");
    runLua("animationsList = 'before'");
    Player player("Ann");
    player.loadAnimationScript("script/animations/missing.lua");
    EXPECT_EQ(runLua("return animationsList"), "before") << "a missing list changes nothing";
    EXPECT_EQ(player.getLoadedAnimationScript().bytes(), "");

    const Kesh::utf8string path = episodeAnimationScriptPath(1);
    player.loadAnimationScript(path);
    player.loadAnimationScript(path);
    EXPECT_EQ(runLua("return runs"), "1");
    EXPECT_EQ(runLua("return #animationsList .. animationsList[1].id .. animationsList[2] .. animationsList[3].id"),
              "3aoddb");
    EXPECT_EQ(runLua("return type(animationsDesc)"), "table") << "left as the script set it";
}

TEST_F(PlayerQueueTest, AListThatSetsNoDescriptionsLeavesAnEmptyList) {
    for (const char* script : {"", "animationsDesc = 7\n", "error('broken list')\n"}) {
        SCOPED_TRACE(script);
        writeList(2, script);
        runLua("animationsDesc = { { id = 'stale' } }");
        Player player("Ann");
        player.loadAnimationScript(episodeAnimationScriptPath(2));
        EXPECT_EQ(runLua("return #animationsList"), "0");
        EXPECT_EQ(player.getLoadedAnimationScript(), episodeAnimationScriptPath(2));
    }
}

TEST_F(PlayerQueueTest, TheStartAnimationDecidesWhatTheShiftQueues) {
    struct Case {
        const char* entry;
        const char* queued;
    };
    // Episode 2, shift 4: story 3, so the key "ep2_3_start" and the level
    // "yard_3" of the episode's room.
    const Case cases[] = {
        {"", "game yard script/levels/yard_3.lua script/levels/yard_3_2.lua"},
        {"{ id = 'ep2_3_start', isGameplay = true }", "game yard script/levels/yard_3.lua script/levels/yard_3_2.lua"},
        {"{ id = 'ep2_3_start' }",
         "roam yard script/levels/ep2_3_start.lua script/levels/ep2_3_start_2.lua"},
        {"{ id = 'ep2_3_start', room = 'cellar', level = 'talk' }",
         "roam cellar script/levels/talk.lua script/levels/talk_2.lua"},
        {"{ id = 'ep2_3_start', room = 'cellar', level = 'rush', isGameplay = true }",
         "game cellar script/levels/rush.lua script/levels/rush_2.lua"},
        // Values of another type are passed over; the first entry counts.
        {"{ id = 'ep2_3_start', room = 5, level = {}, isGameplay = 'yes' }, { id = 'ep2_3_start', isGameplay = true }",
         "roam yard script/levels/ep2_3_start.lua script/levels/ep2_3_start_2.lua"},
        {"{ id = 'ep2_ch1_start' }, { id = 3 }", "game yard script/levels/yard_3.lua script/levels/yard_3_2.lua"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        writeList(2, std::string("animationsDesc = { ") + c.entry + " }\n");
        Player player("Ann");
        player.getShiftQueue().episodeId = 2;
        player.getShiftQueue().shiftId = 4;
        player.queueCurrentShift();
        EXPECT_EQ(queued(player), c.queued);
        EXPECT_EQ(player.getQueuedAnimation().bytes(), "ep2_3_start");
        EXPECT_EQ(player.getLoadedAnimationScript(), episodeAnimationScriptPath(2));

        // The shift's own level, whatever the list says.
        player.queueCurrentShiftLevel();
        EXPECT_EQ(queued(player), "game yard script/levels/yard_3.lua script/levels/yard_3_2.lua");
    }
}

TEST_F(PlayerQueueTest, AQueuedAnimationQueuesTheLevelItsEntryNames) {
    writeData("script/animations/intro.lua",
              "runs = (runs or 0) + 1\n"
              "animationsDesc = { { id = 'walk', room = 'lobby', area = 'desk', arrow = 'door' },\n"
              "  { id = 'talk', room = 'lobby', level = 'chat' }, { id = 'rush', isGameplay = true },\n"
              "  { id = 'odd', room = 7, area = {}, isGameplay = 'yes' } }\n");
    struct Case {
        const char* list;
        const char* id;
        const char* queued;  // type, room, level script, difficulty script
        const char* area;
        const char* arrow;
    };
    // One profile at episode 2, shift 4 (the level "yard_3"), in the room
    // "hall" at the area "porch" with an arrow at "sign" before each case.
    const Case cases[] = {
        // A story scene without a level of its own plays the animation.
        {"intro", "walk", "roam lobby script/levels/walk.lua script/levels/walk_2.lua", "desk", "door"},
        {"intro", "talk", "roam lobby script/levels/chat.lua script/levels/chat_2.lua", "porch", ""},
        // A gameplay entry plays the shift's level where the profile is.
        {"intro", "rush", "game hall script/levels/yard_3.lua script/levels/yard_3_2.lua", "porch", ""},
        // Values of another type are passed over.
        {"intro", "odd", "roam hall script/levels/odd.lua script/levels/odd_2.lua", "porch", ""},
        // No entry: a story scene of the shift's level; an empty file keeps
        // the list, a missing one changes nothing.
        {"intro", "none", "roam hall script/levels/yard_3.lua script/levels/yard_3_2.lua", "porch", ""},
        {"", "walk", "roam lobby script/levels/walk.lua script/levels/walk_2.lua", "desk", "door"},
        {"missing", "walk", "roam lobby script/levels/walk.lua script/levels/walk_2.lua", "desk", "door"},
    };
    Player player("Ann");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.id);
        ShiftQueue& queue = player.getShiftQueue();
        queue.episodeId = 2;
        queue.shiftId = 4;
        queue.room = "hall";
        queue.area = "porch";
        queue.arrow = "sign";
        player.queueAnimation(*c.list ? animationScriptPath(c.list) : Kesh::utf8string(), c.id);
        EXPECT_EQ(queued(player), c.queued);
        EXPECT_EQ(queue.area.bytes(), c.area);
        EXPECT_EQ(queue.arrow.bytes(), c.arrow);
        EXPECT_EQ(player.getQueuedAnimation().bytes(), c.id);
        EXPECT_EQ(player.getLoadedAnimationScript().bytes(), "script/animations/intro.lua");
    }
    EXPECT_EQ(runLua("return runs"), "1") << "the list runs once";

    // The roaming flow loads the roaming list and clears the animation and
    // the level scripts, leaving the room.
    writeData("script/animations/roaming.lua", "animationsDesc = { { id = 'idle' } }\n");
    player.roamingStart();
    EXPECT_EQ(player.getLoadedAnimationScript().bytes(), "script/animations/roaming.lua");
    EXPECT_EQ(runLua("return animationsList[1].id"), "idle");
    EXPECT_EQ(player.getQueuedAnimation().bytes(), "");
    EXPECT_EQ(queued(player), "roam lobby  ");
}

TEST_F(PlayerQueueTest, SelectingAShiftClampsUnlocksAndQueuesWhenAsked) {
    struct Case {
        int episode, shift;
        bool queue;
        int storedEpisode, storedShift, unlockedEpisode, unlockedShift;
        const char* queued;
    };
    // Applied one after the other to one profile (a new one is at 1, 1).
    const Case cases[] = {
        {0, 7, false, 1, 1, 1, 1, "game   "},
        {1, 2, true, 1, 2, 1, 2, "game hall script/levels/hall_2.lua script/levels/hall_2_2.lua"},
        {8, 2, false, 6, 15, 6, 15, "game hall script/levels/hall_2.lua script/levels/hall_2_2.lua"},
        // The next shift: min(unlocked - 1, 15) = 14, challenge 5.
        {2, -1, true, 2, -1, 6, 15, "game yard script/levels/yard_c5.lua script/levels/yard_c5_2.lua"},
    };
    Player player("Ann");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.episode) + "," + std::to_string(c.shift));
        player.setEpisodeAndShiftId(c.episode, c.shift, c.queue);
        const ShiftQueue& queue = player.getShiftQueue();
        EXPECT_EQ(queue.episodeId, c.storedEpisode);
        EXPECT_EQ(queue.shiftId, c.storedShift);
        EXPECT_EQ(queue.unlockedEpisode, c.unlockedEpisode);
        EXPECT_EQ(queue.unlockedShift, c.unlockedShift);
        EXPECT_EQ(queued(player), c.queued);
    }
}

TEST_F(PlayerQueueTest, PresentsToCollectAreThoseTheDiamondsBuyInOrder) {
    struct Case {
        const char* prices;
        int diamonds;
        const char* bought;
        int count;
    };
    // Prices of presents 1 to 13; presents beyond the list cost nothing.
    const Case cases[] = {
        {"100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300", 0, "", 0},
        {"100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300", 350, "", 2},
        {"100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300", 350, "diamond1", 1},
        {"100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300", 99999, "diamond13", 12},
        // Taken in order: the dear first present leaves too little for the
        // second, not for the cheap third (and the free ones after it).
        {"300, 200, 50", 400, "", 12},
        // Prices that are no numbers cost nothing; negative ones give
        // diamonds back, beyond what an int holds.
        {"300, 200, 50, 'x', {}, -2147483648, -2147483648, 2147483647, 2147483647", 0, "", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prices);
        runLua(std::string("presentsDesc = {}\nfor n, price in ipairs({ ") + c.prices +
               " }) do presentsDesc[n] = { price = price } end\n"
               "for n = 1, 13 do presentsDesc[n] = presentsDesc[n] or {} end");
        Player player("Ann");
        player.setCount("challenge_token", c.diamonds);
        if (*c.bought) player.buyUpgrade(c.bought);
        EXPECT_EQ(player.countAffordablePresents(), c.count);
    }
    runLua("presentsDesc = nil");
    Player player("Ann");
    EXPECT_EQ(player.countAffordablePresents(), 13) << "without prices every present is free";
}

}  // namespace
