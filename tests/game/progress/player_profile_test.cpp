// The profile's stored table: every key written in its order and read back
// into the same field (the kept-only ones and the statistics' too), values
// of another type skipped and named, lenient and clamped difficulties,
// counters that stop at the int range's end, keys of a later version
// written back as read, and the reset of the progress.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "game/progress/game_statistics.h"
#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"
#include "game/world/level/level_fixture.h"
#include "platform/platform.h"

namespace {

// A stored profile with every key at a value other than its default, as
// save writes it (names in set order, the episodes' flags ascending), so
// that loading it and saving it again gives the same text.
const char* kFullProfile = R"(
    local sh = {}
    for e = 1, 6 do
        sh[e] = {}
        for s = 1, 15 do
            sh[e][s] = { fms = (e + s) % 2 == 0, hcc = s % 3 == 0, hhs = e * 100 + s, ntsf = s, hssa = e % 4,
                         sua = e == s }
        end
    end
    return {
        _name = "Ann", _rev = 3, properties = { hasSeenIntro = true }, class = "Player",
        neverShowHints = { "CHALLENGE_MAP_START", "mouse" }, seenAnimations = { "ep1_1_start", "intro_start" },
        upgrades = { bed = { s = "gold", ae = true, variations = { gold = 2, upgrade = 3 } },
                     trophy1 = { s = "", ae = false, variations = {} } },
        _unlockedEpisode = 2, _unlockedShift = 6, ssue = 4, _episodeId = 2, _shiftId = 4, _showHints = false,
        _losingStreak = 1, _winningStreak = 2, _difficulty = 0, _metaDifficulty = 1, dfti = 7, liked = true,
        hssuic = true, hsetea = true, hsuas = { "zeta", "alpha" }, totalNumberItemsBought = 11, shpTut = 3,
        pixelsTraveled = 1234.5, timesRegisterUsed = 1, starScoreChain = 2, numTimesQuickBonus = 3,
        levelsCleanBeforeEnd = 4, tablesCleaned = 5, patientsEntertained = 6, choicesUnlocked = 7,
        hasSeenCredits = true, m_AmountGoldenPatients = 8, m_PatientsHealed = 9, m_FirstAtWorkStation = 10,
        m_NumTimesQuickBonus = 3, m_NrOfPatientsEntertained = 6, m_HasFemaleIntuition = true,
        tablesWithPatientWaitingCleaned = 12, choicesMade = { "second", "first" }, pocs = { p = 1 },
        pocas = { q = -2 }, hof = { "vase", "clock" }, mgl = { "x", "x" },
        m = { [""] = 500, challenge_token = 3 }, hseuic = { 2, 5 }, ingredientUpgrades = { sugar = 2 },
        sh = sh, seenIntroductionObjects = { "lamp" }, hscuic = true, css = 9,
    }
)";

class PlayerProfileTest : public LevelFixture::Test {
protected:
    // Each test registers the three Lua classes on the fixture's state before any profile is made,
    // so chunks can use the profile's methods and fields, and the debug record is cleared so that
    // debugOutput holds only what that test produced.
    PlayerProfileTest() {
        Player::registerLuaClass(&app.lua());
        GameStatistics::registerLuaClass(&app.lua());
        QXTrophyManager::registerLuaClass(&app.lua());
        Kesh::Platform::clearDebugOutputRecord();
    }
    // A profile loaded from the table the Lua chunk returns.
    std::unique_ptr<Player> load(const std::string& chunk) {
        auto player = std::make_unique<Player>(Kesh::utf8string());
        // The chunk's return value is the stored table; the profile is made with an empty name, so
        // any name comes from the table.
        player->load(run(chunk));
        return player;
    }
    // The text of the table the profile saves.
    std::string savedText(Player& player) {
        // An empty table from Lua gives save a fresh target; it is published as the global "saved"
        // before it is serialized, so the test's later Lua expressions can read the same table.
        Kesh::LuaVar table = run("return {}");
        player.save(table);
        app.lua().getGlobal("saved") = table;
        // Tests also call savedText only for this side effect, to set "saved" before checking
        // single keys.
        return run("return Kesh.serializeText(saved)").toString().bytes();
    }
    // The lines of the debug output since the test began.
    static std::string debugOutput() {
        std::string all;
        // The recorded lines are joined with no separator, so a test counts line breaks to count
        // lines.
        for (const std::string& line : Kesh::Platform::debugOutputRecord()) all += line;
        return all;
    }
};

TEST_F(PlayerProfileTest, EveryStoredKeyIsReadBackIntoTheSameFieldAndWrittenAgainAsItWas) {
    // The fixture table is serialized before any profile sees it, so the reference text is the
    // input itself and not something save produced.
    const Kesh::LuaVar full = run(kFullProfile);
    app.lua().getGlobal("full") = full;
    const std::string original = run("return Kesh.serializeText(full)").toString().bytes();
    auto player = std::make_unique<Player>(Kesh::utf8string());
    player->load(full);
    EXPECT_EQ(savedText(*player), original);
    EXPECT_EQ(debugOutput(), "") << "nothing skipped";
    // A few of them through the profile's own questions.
    EXPECT_EQ(player->getName().bytes(), "Ann");
    EXPECT_EQ(player->getUnlockedShift(), 6);
    EXPECT_EQ(player->shift(), 4);
    EXPECT_EQ(player->getDifficulty(), 0);
    EXPECT_FALSE(player->getShowHints());
    EXPECT_FALSE(player->canShowHint("mouse"));
    EXPECT_TRUE(player->hasCarriedProduct());
    // The stored "mgl" holds "x" twice; a size of 2 shows load keeps repeats, unlike
    // addMasteredMinigame, which drops them.
    EXPECT_EQ(player->getStatistics().masteredMinigames.size(), 2) << "\"mgl\" is read as it is";
    // In the fixture, hhs = e * 100 + s, so episode 6, shift 15 gives 6 * 100 + 15 = 615; this
    // checks the last cell of the grid.
    EXPECT_EQ(player->getShiftStatistics(6, 15).highScore, 615);
    // "saved" is the global set by the savedText call above.
    EXPECT_EQ(run("return tostring(saved.hsetea)").toString().bytes(), "true");
}

TEST_F(PlayerProfileTest, SaveWritesTheKeysInTheirOrderAndALaterVersionsKeysLastAsTheyWereRead) {
    auto player = load("return { _name = 'Ann', hsetea = 'yes', future = { deep = { 1, 2 } }, [7] = 'seven' }");
    // __newindex fires only for an absent key, and rawset makes the key present, so each key is
    // logged once, in the order save first writes it.
    Kesh::LuaVar table = run(R"(
        order = {}
        return setmetatable({}, { __newindex = function(t, k, v) order[#order + 1] = tostring(k) rawset(t, k, v) end })
    )");
    player->save(table);
    app.lua().getGlobal("saved") = table;
    const std::string keys = run("return table.concat(order, ' ')").toString().bytes();
    const std::string expected =
        "_name _rev properties class neverShowHints seenAnimations upgrades _unlockedEpisode _unlockedShift ssue "
        "_episodeId _shiftId _showHints _losingStreak _winningStreak _difficulty _metaDifficulty dfti liked hssuic "
        "hsetea hsuas totalNumberItemsBought shpTut pixelsTraveled timesRegisterUsed starScoreChain "
        "numTimesQuickBonus levelsCleanBeforeEnd tablesCleaned patientsEntertained choicesUnlocked hasSeenCredits "
        "m_AmountGoldenPatients m_PatientsHealed m_FirstAtWorkStation m_NumTimesQuickBonus "
        "m_NrOfPatientsEntertained m_HasFemaleIntuition tablesWithPatientWaitingCleaned choicesMade pocs pocas hof "
        "mgl m hseuic ingredientUpgrades sh seenIntroductionObjects hscuic css";
    // The log must be longer than the known list before it is cut, because the two unknown keys
    // follow it.
    ASSERT_GT(keys.size(), expected.size());
    EXPECT_EQ(keys.substr(0, expected.size()), expected);
    const std::string later = keys.substr(expected.size());
    // Keys the profile does not know come back in Lua's pairs order, which is not fixed, so either
    // order passes.
    EXPECT_TRUE(later == " future 7" || later == " 7 future") << later;
    // "hsetea" was stored as the string 'yes' and comes back as true; the unknown nested table and
    // the integer key come back as their values.
    EXPECT_EQ(run("return saved.future.deep[2] .. saved[7] .. tostring(saved.hsetea)").toString().bytes(),
              "2seventrue");
    // The expected list above names 52 keys, so together the two classes know each of them.
    EXPECT_EQ(Player::kStoredKeyCount + GameStatistics::kStoredKeyCount, 52) << "every key is known";
}

TEST_F(PlayerProfileTest, ATableWithOnlyANameLoadsANewGame) {
    auto player = load("return { _name = 'Bo' }");
    EXPECT_EQ(player->getName().bytes(), "Bo");
    EXPECT_EQ(player->getEpisode(), 1);
    EXPECT_EQ(player->shift(), 1);
    EXPECT_EQ(player->getUnlockedEpisode(), 1);
    EXPECT_EQ(player->getUnlockedShift(), 1);
    EXPECT_EQ(player->getDifficulty(), 1);
    EXPECT_EQ(player->getMetaDifficulty(), 2);
    EXPECT_TRUE(player->getShowHints());
    EXPECT_EQ(player->getMoney(), 0);
    EXPECT_FALSE(player->hasUpgrade("bed"));
    // A raw read ignores any metatable, so the key must really be in the table.
    EXPECT_EQ(player->getLuaTable().rawGetField("hasSeenExtraTastyEnabledAnimation").type(), Kesh::LuaVar::TBoolean)
        << "always set: false when the key is absent";
    EXPECT_EQ(debugOutput(), "");
}

TEST_F(PlayerProfileTest, LenientAndOddValuesLoadAsTheFormatSays) {
    struct Case {
        const char* record;
        const char* check;  // a Lua expression over the saved table
        const char* value;
    };
    // Worked cases: the number 7 and -3 clamp to 2 and 0, giving "20"; episode 9 clamps to 6 and
    // unlocks it, giving "636"; "3.9" and "12.9" truncate to 3 and 12, and "many" or "x" read as
    // 0; 9 and 'letters' fall out of hseuic; repeated names in hsuas and hof keep only the first
    // one; and m_NumTimesQuickBonus (7) wins over numTimesQuickBonus (5).
    const Case cases[] = {
        {"{ _difficulty = '2' }", "saved._difficulty", "2"},
        {"{ _difficulty = 'hard' }", "saved._difficulty", "0"},
        {"{ _difficulty = 7, _metaDifficulty = -3 }", "saved._difficulty .. saved._metaDifficulty", "20"},
        {"{ _difficulty = false, _metaDifficulty = {} }", "saved._difficulty .. saved._metaDifficulty", "10"},
        {"{ _shiftId = -1 }", "saved._shiftId", "1"},
        {"{ _episodeId = 9, _shiftId = 3 }", "saved._episodeId .. saved._shiftId .. saved._unlockedEpisode", "636"},
        {"{ hseuic = { 2, 9, 'letters', '5' } }", "table.concat(saved.hseuic, ',')", "2,5"},
        {"{ upgrades = { bed = { variations = { gold = 'many', red = '3.9' } } } }",
         "'[' .. saved.upgrades.bed.s .. ']' .. saved.upgrades.bed.variations.gold .. saved.upgrades.bed.variations.red",
         "[]03"},
        {"{ hsuas = { 'a', 'b', 'a', 5 } }", "table.concat(saved.hsuas, ',')", "a,b,5"},
        {"{ neverShowHints = { 5, 'x' }, m = { [3] = '12.9' } }", "saved.neverShowHints[1] .. saved.m['3']", "512"},
        // A row of no length: nothing is read, and no shift played is written.
        {"{ sh = { { [15] = { hhs = 9 } } } }", "tostring(saved.sh[1])", "nil"},
        {"{ numTimesQuickBonus = 5, m_NumTimesQuickBonus = 7 }",
         "saved.numTimesQuickBonus .. saved.m_NumTimesQuickBonus", "77"},
        {"{ patientsEntertained = 3 }", "saved.patientsEntertained .. saved.m_NrOfPatientsEntertained", "33"},
        {"{ hof = { 'a', 'b', 'a' }, pocs = { k = '12.9', j = 'x' } }",
         "#saved.hof .. saved.pocs.k .. saved.pocs.j", "2120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        auto player = load(std::string("return ") + c.record);
        // Called only to set the global "saved" read by c.check.
        savedText(*player);
        EXPECT_EQ(run(std::string("return ") + c.check).toString().bytes(), c.value);
    }
    // Eight episodes of twenty shifts load the calendar's six of fifteen.
    auto player = load(R"(
        local sh = {}
        for e = 1, 8 do sh[e] = {} for s = 1, 20 do sh[e][s] = { ntsf = e * 100 + s } end end
        return { sh = sh })");
    // ntsf = e * 100 + s, so 615 shows the value came from episode 6, shift 15, and that the extra
    // rows and cells did not shift the grid.
    EXPECT_EQ(player->getShiftStatistics(6, 15).timesPlayed, 615);
    EXPECT_EQ(debugOutput(), "") << "none of these is of another type";
}

TEST_F(PlayerProfileTest, AValueOfAnotherTypeIsSkippedAndNamed) {
    auto player = load(R"(return { _name = 'Cy', _unlockedEpisode = '3', _unlockedShift = 4, liked = 1,
        sh = { { 'row' }, 5, { { hhs = 'many', fms = true } } }, upgrades = { bed = 2, lamp = { s = 4 } },
        pixelsTraveled = 0/0, hof = 'vase', neverShowHints = { 'kept' } })");
    // "_unlockedEpisode" is the string '3', which is of another type here, whereas a numeric
    // string for _difficulty is accepted.
    EXPECT_EQ(player->getUnlockedEpisode(), 1) << "the default stays";
    EXPECT_EQ(player->getUnlockedShift(), 4);
    // The third episode's first cell has hhs of the wrong type, yet its fms = true still loads.
    EXPECT_TRUE(player->getShiftStatistics(3, 1).mouseFound) << "the rest of a record loads";
    // 0/0 is NaN in Lua; it is named as a skipped number and leaves the distance at 0.
    EXPECT_EQ(player->getStatistics().pixelsTraveled, 0.0f);
    EXPECT_FALSE(player->canShowHint("kept"));
    EXPECT_TRUE(player->hasSkippedStoredValues());
    const std::string said = debugOutput();
    for (const char* place : {"\"Cy\"", "_unlockedEpisode (a string)", "liked (a number)", "sh[1][1] (a string)",
                              "sh[2] (a number)", "sh[3][1].hhs (a string)", "upgrades.bed (a number)",
                              "upgrades.lamp.s (a number)", "pixelsTraveled (a number)", "hof (a string)"})
        EXPECT_NE(said.find(place), std::string::npos) << place << " in " << said;
    // The ten places checked above all appear on one line, together with the profile's name.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line a profile";
    // Positive and negative infinity and a negative distance each load as 0.
    for (const char* infinite : {"1/0", "-1/0", "-5"}) {
        auto walked = load(std::string("return { pixelsTraveled = ") + infinite + " }");
        EXPECT_EQ(walked->getStatistics().pixelsTraveled, 0.0f) << infinite;
    }
}

TEST_F(PlayerProfileTest, CountersLoadedAtTheEndOfTheIntRangeStayThere) {
    // 1e300 lies far above INT_MAX and loads as INT_MAX; the other three are stored at INT_MAX
    // exactly.
    auto player = load("return { m_PatientsHealed = 1e300, patientsEntertained = 2147483647, "
                       "numTimesQuickBonus = 2147483647, m_FirstAtWorkStation = 2147483647 }");
    GameStatistics& stats = player->getStatistics();
    EXPECT_EQ(stats.patientsHealed, INT_MAX);
    // Each increment starts at INT_MAX, so any overflow would show here as a negative value.
    stats.incPatientsHealed();
    stats.incPatientsEntertained();
    stats.incNumTimesQuickBonus();
    stats.incFirstAtWorkStation();
    for (int counter : {stats.patientsHealed, stats.patientsEntertained, stats.numTimesQuickBonus,
                        stats.firstAtWorkStation})
        EXPECT_EQ(counter, INT_MAX);
}

TEST_F(PlayerProfileTest, ScriptsChangeTheStatisticsThroughItsMethodsAndTheUnsavedCountersStartAgain) {
    // setProfile makes this profile the global "player" that the Lua chunks below use.
    auto player = std::make_shared<Player>("Di");
    app.setProfile(player);
    run(R"(
        local stats = player.gameStats
        stats:incComboCheckoutChain() stats:incComboCheckoutChain()
        stats:incNrProductsBurned() stats:incPatientsHealed()
        stats:hiddenObjectFound('vase') stats:hiddenObjectFound('vase') stats:hiddenObjectFound('clock')
    )");
    GameStatistics& stats = player->getStatistics();
    EXPECT_EQ(stats.comboCheckoutChain, 2);
    EXPECT_EQ(stats.nrProductsBurned, 1);
    EXPECT_EQ(stats.patientsHealed, 1);
    // 'vase' was found twice but counts once, so two distinct objects remain.
    EXPECT_EQ(stats.hiddenObjectsFound.size(), 2);
    run("player.gameStats:resetComboCheckoutChain()");
    EXPECT_EQ(stats.comboCheckoutChain, 0);
    // After the reset the chain is 1 again before saving, yet it reloads as 0, as does
    // nrProductsBurned, while patientsHealed and the hidden objects survive the round trip.
    stats.incComboCheckoutChain();
    stats.addMasteredMinigame("cards");
    stats.addMasteredMinigame("cards");
    EXPECT_EQ(stats.masteredMinigames.size(), 1);

    Kesh::LuaVar table = run("return {}");
    player->save(table);
    Player reloaded{Kesh::utf8string()};
    reloaded.load(table);
    EXPECT_EQ(reloaded.getStatistics().comboCheckoutChain, 0);
    EXPECT_EQ(reloaded.getStatistics().nrProductsBurned, 0);
    EXPECT_EQ(reloaded.getStatistics().patientsHealed, 1);
    EXPECT_EQ(reloaded.getStatistics().hiddenObjectsFound.size(), 2);
}

TEST_F(PlayerProfileTest, ResettingTheProgressKeepsThePositionAndWhatWasBought) {
    // The full profile stands at episode 2 with the stored values changed, so the checks can tell
    // reset fields from kept ones.
    auto player = load(kFullProfile);
    player->resetProgress();
    EXPECT_EQ(player->getUnlockedEpisode(), 1);
    EXPECT_EQ(player->getUnlockedShift(), 1);
    EXPECT_EQ(player->getDifficulty(), 1);
    EXPECT_EQ(player->getMetaDifficulty(), 2);
    EXPECT_EQ(player->getWinningStreak() + player->getLosingStreak(), 0);
    EXPECT_TRUE(player->getShowHints());
    EXPECT_TRUE(player->canShowHint("mouse"));
    EXPECT_EQ(player->getEpisode(), 2) << "the current position stays";
    EXPECT_TRUE(player->hasUpgrade("bed"));
    // The 500 comes from the fixture's m entry keyed by the empty string.
    EXPECT_EQ(player->getMoney(), 500);
    // hhs for episode 1, shift 1 is 1 * 100 + 1 = 101, so the shift grid outlives the reset.
    EXPECT_EQ(player->getShiftStatistics(1, 1).highScore, 101);
    savedText(*player);
    // "ssue" was 4 in the fixture and is written as 1 after the reset.
    EXPECT_EQ(run("return saved.ssue").toString().bytes(), "1");
}

// Counts the checks at the end of each unlock.
class CountingPlayer : public Player {
public:
    using Player::Player;
    // The override lets the test see how often the base class ends an unlock with its check.
    void onUnlockChecked() override { ++checks; }
    int checks = 0;
};

TEST_F(PlayerProfileTest, EveryUnlockEndsWithTheCheckWhetherItMovedOrNot) {
    CountingPlayer player(Kesh::utf8string("Ed"));
    EXPECT_TRUE(player.unlockShift(1, 4));
    EXPECT_FALSE(player.unlockShift(1, 2));
    player.unlockNextShift(1, 4);
    player.setEpisodeAndShiftId(1, 2, false);
    player.advanceShift();
    // Five calls give five checks, including unlockShift(1, 2), which returns false because shift
    // 4 is already unlocked.
    EXPECT_EQ(player.checks, 5);
}

TEST_F(PlayerProfileTest, ScriptsReadTheDayOfTheCurrentShift) {
    auto player = std::make_shared<Player>("Fay");
    app.setProfile(player);
    struct Case {
        int episode, shift, unlockedShift;
        int day, challenge;
    };
    // Episode 1: story days 1, 2, challenge 1, story 3 ...; later episodes
    // have their first challenge at shift 2. -1: the next shift to play.
    const Case cases[] = {{1, 4, 1, 3, 0}, {1, 3, 1, 0, 1}, {2, 15, 1, 10, 0}, {3, 2, 1, 0, 1}, {2, -1, 7, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.episode) + ", " + std::to_string(c.shift));
        // The queue fields are set directly, which skips the clamping and unlocking that
        // setEpisodeAndShiftId does.
        ShiftQueue& queue = player->getShiftQueue();
        queue.episodeId = c.episode;
        queue.shiftId = c.shift;
        queue.unlockedEpisode = c.episode;
        queue.unlockedShift = c.unlockedShift;
        EXPECT_EQ(player->getDay(), c.day);
        // The Lua property "day" must match the C++ getter for every case.
        EXPECT_EQ(run("return player.day").toInt(), c.day);
        EXPECT_EQ(run("return player.challenge").toInt(), c.challenge);
    }
}

TEST_F(PlayerProfileTest, TheDifficultyValueIsTheProfilesScriptAnswerAsANumber) {
    auto player = std::make_shared<Player>("Gus");
    app.setProfile(player);
    // The script method returns its argument, or the first element of a table, so the cases test
    // how the C++ side turns each Lua answer into a float.
    run(R"(
        function player:getDifficultyValue(key)
            if type(key) == 'table' then return key[1] end
            return key
        end)");
    struct Case {
        const char* key;
        float value;
    };
    // "'many'", an empty table (its first element is nil) and nil all give 0.
    const Case cases[] = {{"2.5", 2.5f}, {"'7'", 7.0f}, {"'many'", 0.0f}, {"{ 4 }", 4.0f}, {"{}", 0.0f}, {"nil", 0.0f}};
    for (const Case& c : cases) EXPECT_EQ(player->getDifficultyValue(run(std::string("return ") + c.key)), c.value) << c.key;
}

TEST_F(PlayerProfileTest, TheCurrentProfileCarriesTheTrophyTask) {
    Kesh::TaskManagerTimed& tasks = app.tasks();
    auto first = std::make_shared<Player>("Hal");
    auto second = std::make_shared<Player>("Ida");
    auto holds = [&](Player& p) {
        for (const auto& task : tasks.getTasks())
            if (task.get() == &p.getTrophyManager()) return true;
        return false;
    };
    app.setProfile(first);
    EXPECT_TRUE(holds(*first));
    EXPECT_EQ(first->getTrophyManager().getManager(), &tasks);
    app.setProfile(second);
    EXPECT_FALSE(holds(*first));
    EXPECT_TRUE(holds(*second));
    app.setProfile(nullptr);
    // Clearing the profile leaves the task list empty.
    EXPECT_EQ(tasks.getTasks().size(), 0);
}

}  // namespace
