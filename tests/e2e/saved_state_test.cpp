// The end-to-end tests' reader of the saved profiles: the game's own
// written form and the short form tests save, and text it cannot read
// gives nothing rather than a half-read store.

#include "e2e/saved_state.h"

#include <gtest/gtest.h>

#include <string>

namespace saved_state_e2e {

// The store as the game writes it (tabs, bracketed keys, trailing commas).
const char* const kWritten =
    "playerManager = {\n\t[\"currentPlayer\"] = \"BO\",\n\t[\"players\"] = {\n"
    "\t\t[1] = {\n\t\t\t[\"_name\"] = \"ANN\",\n\t\t\t[\"m\"] = {\n\t\t\t\t[\"\"] = 5,\n\t\t\t},\n\t\t},\n"
    "\t\t[2] = {\n\t\t\t[\"_name\"] = \"BO\",\n\t\t\t[\"_unlockedEpisode\"] = 2,\n\t\t\t[\"_unlockedShift\"] = 4,\n"
    "\t\t\t[\"m\"] = {\n\t\t\t\t[\"\"] = 250,\n\t\t\t\t[\"challenge_token\"] = 8,\n\t\t\t},\n"
    "\t\t\t[\"neverShowHints\"] = {\n\t\t\t\t[1] = \"CHALLENGE_MAP_START\",\n\t\t\t\t[2] = \"say \\\"hi\\\"\",\n\t\t\t},\n"
    "\t\t\t[\"sh\"] = {\n\t\t\t\t[1] = {\n\t\t\t\t\t[1] = {\n\t\t\t\t\t\t[\"hcc\"] = true,\n"
    "\t\t\t\t\t\t[\"hhs\"] = 43,\n\t\t\t\t\t\t[\"hssa\"] = 3,\n\t\t\t\t\t\t[\"ntsf\"] = 2,\n\t\t\t\t\t},\n"
    "\t\t\t\t\t[2] = {\n\t\t\t\t\t},\n\t\t\t\t},\n\t\t\t},\n"
    "\t\t\t[\"upgrades\"] = {\n\t\t\t\t[\"trophy1\"] = {\n\t\t\t\t\t[\"s\"] = \"upgrade\",\n"
    "\t\t\t\t\t[\"variations\"] = {\n\t\t\t\t\t\t[\"upgrade\"] = 3,\n\t\t\t\t\t},\n\t\t\t\t},\n"
    "\t\t\t\t[\"trophy2\"] = {\n\t\t\t\t\t[\"s\"] = \"upgrade\",\n\t\t\t\t\t[\"variations\"] = {\n"
    "\t\t\t\t\t\t[\"upgrade\"] = 1,\n\t\t\t\t\t},\n\t\t\t\t},\n\t\t\t},\n\t\t},\n\t},\n}\n";

// Reads kWritten, the store in the game's own written form, and checks each reader in
// saved_state.h against the values it holds.
TEST(SavedState, TheGamesWrittenStoreReadsAsValues) {
    const KeshSaved::SavedPlayers store = KeshSaved::savedPlayers(std::string(kWritten));
    EXPECT_EQ(store.names(), (std::vector<std::string>{"ANN", "BO"}));
    EXPECT_EQ(store.currentName(), "BO");
    // current() returns a copy of BO's table, found by matching each player's "_name" against
    // "currentPlayer".
    const KeshSaved::Value bo = store.current();
    EXPECT_EQ(KeshSaved::money(bo), 250);
    EXPECT_EQ(KeshSaved::diamonds(bo), 8);
    // ANN's "m" table holds only the "" key, so the "challenge_token" lookup gives nothing and
    // asInt falls back to -1000.
    EXPECT_EQ(KeshSaved::diamonds(store.store["players"][1]), -1000) << "ANN has none";
    // _unlockedEpisode 2 and _unlockedShift 4 combine as 2 * 100 + 4 = 204.
    EXPECT_EQ(KeshSaved::furthestOpen(bo), 204);
    // The reader keeps the character after a backslash as it is, so the escaped quotes come back
    // as plain quotes; list() stops at the first missing index, here 3.
    EXPECT_EQ(bo["neverShowHints"].list(), (std::vector<std::string>{"CHALLENGE_MAP_START", "say \"hi\""}));
    EXPECT_TRUE(KeshSaved::owns(bo, "trophy1"));
    // trophy2's selected variation has state 1, below the 2 that owning needs.
    EXPECT_FALSE(KeshSaved::owns(bo, "trophy2")) << "shown, not owned";
    // A key that is not there reads as nothing, so owns() is false without looking at variations.
    EXPECT_FALSE(KeshSaved::owns(bo, "trophy3"));
    // Day 2 of episode 1 is an empty table and episode 2 has no "sh" entry, yet both read alike:
    // -1000 in each number and false in each flag.
    const KeshSaved::DayRecord won = KeshSaved::dayRecord(bo, 1, 1), never = KeshSaved::dayRecord(bo, 1, 2),
                               none = KeshSaved::dayRecord(bo, 2, 1);
    EXPECT_EQ(won.best, 43);
    EXPECT_EQ(won.stars, 3);
    EXPECT_EQ(won.timesPlayed, 2);
    EXPECT_TRUE(won.challengeDone);
    EXPECT_FALSE(won.mouseFound);
    for (const KeshSaved::DayRecord& d : {never, none}) {
        EXPECT_EQ(d.stars, -1000);
        EXPECT_FALSE(d.challengeDone);
    }
}

// The first two cases differ only in quotes, separators and trailing commas. The rest fail on
// unclosed braces, a missing separator between fields, a number with trailing letters, another
// name, and empty text.
TEST(SavedState, ShortFormsReadAndBrokenTextReadsAsNothing) {
    struct Case {
        const char* text;
        bool reads;
    } const cases[] = {
        {"playerManager = { currentPlayer = \"T\", players = { { _name = \"T\", m = { [\"\"] = -3 } } } }", true},
        {"playerManager = { currentPlayer = 'T'; players = { { _name = 'T', m = { [''] = -3, } }, }, }", true},
        {"playerManager = { currentPlayer = \"T\", players = { { _name = \"T\", m = { [\"\"] = -3 }", false},
        {"playerManager = { currentPlayer = \"T\" players = { } }", false},
        {"playerManager = { currentPlayer = \"T\", players = { { _name = \"T\", m = { [\"\"] = 3x } } } }", false},
        {"somethingElse = { }", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const KeshSaved::SavedPlayers store = KeshSaved::savedPlayers(std::string(c.text));
        // A failure anywhere inside makes assigned() drop the whole value, so no half-read store
        // is kept.
        EXPECT_EQ(store.store.there(), c.reads);
        // With nothing read, current() finds no players and money() gives -1000; "-3" reads as a
        // number because word() takes the minus sign.
        EXPECT_EQ(KeshSaved::money(store.current()), c.reads ? -3 : -1000);
    }
}

// The saved profiles the tests start from (KeshProfiles) read whole: a
// current player who has won every day before the one she plays next,
// which is open and selected.
TEST(SavedState, TheTestsSavedProfilesRead) {
    for (const auto& [episode, day] : KeshProfiles::starts()) {
        SCOPED_TRACE("episode " + std::to_string(episode) + ", day " + std::to_string(day));
        const KeshSaved::Value profile = KeshSaved::savedPlayers(KeshProfiles::savedProfileText(episode, day)).current();
        EXPECT_EQ(profile["class"].text, "Player");
        EXPECT_EQ(KeshSaved::furthestOpen(profile), episode * 100 + day);
        EXPECT_EQ(KeshSaved::selectedDay(profile), episode * 100 + day);
        // A best of -1 marks a day never played.
        EXPECT_EQ(KeshSaved::dayRecord(profile, episode, day).best, -1) << "not played yet";
        // Earlier episodes are checked through all 15 days, the current one up to the day before:
        // for (2, 4) that is episode 1's days 1 to 15 and episode 2's days 1 to 3.
        for (int e = 1; e <= episode; ++e)
            for (int d = 1; d <= (e < episode ? 15 : day - 1); ++d)
                EXPECT_GT(KeshSaved::dayRecord(profile, e, d).best, 0) << "won: episode " << e << ", day " << d;
        EXPECT_GE(KeshSaved::money(profile), 0);
        EXPECT_TRUE(profile["properties"]["hasSeenIntro"].isTrue());
    }
    // Guards against an empty or shortened starts() silently passing the loop above.
    EXPECT_GT(KeshProfiles::starts().size(), 5u);
}

}  // namespace saved_state_e2e
