// The profile store: "players.dtt" written on save and read at start
// ("players.dat" when it is absent), the current profile, selecting, removing
// and revisions, and profile files that are damaged or hostile.

#include "application/startup_fixture.h"
#include "platform/platform.h"
#include "support/precompiled_lua.h"

#include <gmock/gmock.h>
#include <climits>
#include <filesystem>
#include <thread>

namespace {

using StartupTest::TestPlayer;

const char* kProfilesApp =
    "return { { name = 'Application', gameId = 'Profiles' }, { name = 'PlayerManager' },"
    "         { name = 'TaskManager' } }";

class PlayerManagerTest : public StartupTest::StartupFixture {
protected:
    // Builds the expected path by hand under saveDir("Profiles"), so the store's own
    // getPlayersFilePath (checked at 559) must match it byte for byte, forward slashes included.
    std::string playersFile() const { return saveDir("Profiles") + "/players.dtt"; }
    // A profile file left by an earlier run (plain Lua text, as the reader
    // also takes unscrambled files).
    std::string writeSaved(const std::string& name, const std::string& text) {
        // Creates the folder first because many tests wipe xdg_ with remove_all before writing,
        // and writeFile would then have no directory to write into.
        KeshTest::makeDirs(saveDir("Profiles"));
        const std::string path = saveDir("Profiles") + "/" + name;
        KeshTest::writeFile(path, text);
        return path;
    }
    // Dereferences without a check, so it is only valid after start() with a script that lists
    // PlayerManager; the test that starts without one (567) never calls it.
    Kesh::PlayerManager& store() { return *app().getPlayerManager(); }
    // Pushes straight into the players list without selecting or saving, so the profile is not
    // active and no file is written yet; 510 relies on this ("nothing to save"). The default
    // revision of 1 matches what getRevision gives for a name it has never seen (408).
    std::shared_ptr<TestPlayer> addPlayer(const std::string& name, int revision = 1) {
        auto player = std::make_shared<TestPlayer>(Kesh::utf8string(name));
        player->setRevision(revision);
        store().players.pushBack(player);
        return player;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& p : store().players) out.push_back(p->getName().bytes());
        return out;
    }
    std::string currentName() { return store().current ? store().current->getName().bytes() : "<none>"; }
    // Whether a line of the debug output (stderr) since the last clear holds the text.
    static bool said(const std::string& text) {
        // Matches substrings in every line recorded since the last clearDebugOutputRecord or
        // resetForTests, so a test can check the start of a long message without its whole tail.
        for (const std::string& line : Kesh::Platform::debugOutputRecord())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> activeNames() {
        std::vector<std::string> out;
        for (const auto& p : store().players) {
            // The dynamic_cast skips entries that are not TestPlayer, such as the AbstractPlayer
            // pushed at 475, which have no active flag to read.
            auto* t = dynamic_cast<TestPlayer*>(p.get());
            if (t && t->active) out.push_back(t->getName().bytes());
        }
        return out;
    }
};

// Plain Lua that sets the global playerManager. "Gone" has a revision but no record, to show that
// revisions outlive profiles. currentPlayer names B, the middle record, so the test can tell a
// saved choice apart from the fallback that picks the last one (421).
const char* kThreePlayers =
    "playerManager = { revisions = { A = 2, B = 1, C = 5, Gone = 7 }, currentPlayer = 'B', players = {"
    "  { class = 'TestPlayer', _name = 'A', _rev = 2, properties = { level = 1 } },"
    "  { class = 'TestPlayer', _name = 'B', _rev = 1, properties = { level = 7, badges = { 'x', 'y' } } },"
    "  { class = 'TestPlayer', _name = 'C', _rev = 5, properties = {} } } }\n";

TEST_F(PlayerManagerTest, LoadMakesTheSavedCurrentProfileTheOnlyActiveOneAndRewritesTheFile) {
    writeSaved("players.dtt", kThreePlayers);
    start(kProfilesApp);
    ASSERT_TRUE(app().getPlayerManager());
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(currentName(), "B");
    EXPECT_EQ(activeNames(), std::vector<std::string>{"B"});
    // Nobody else was switched on along the way.
    for (const auto& [name, active] : StartupTest::activationLog()) {
        if (active) {
            EXPECT_EQ(name, "B");
        }
    }
    EXPECT_EQ(store().getRevision("C"), 5);
    EXPECT_EQ(store().getRevision("Gone"), 7);  // deleted names keep their revision
    EXPECT_EQ(store().getRevision("Never"), 1);

    // Selecting the saved current profile wrote the store again, scrambled.
    EXPECT_NE(KeshTest::readFile(playersFile()), kThreePlayers);
    // The file on disk is scrambled, so evalSaved reads it back and evaluates the expression. The
    // result shows that the current name and nested lists such as badges survived the rewrite.
    EXPECT_EQ(evalSaved(playersFile(), "playerManager.currentPlayer"), "B");
    EXPECT_EQ(evalSaved(playersFile(), "playerManager.players[2].properties.badges[2]"), "y");

    // The store's global is gone and "player" is the current profile's table.
    EXPECT_EQ(runLua("return tostring(playerManager)"), "nil");
    // After loading, the playerManager global has been cleared, and the global player is the
    // current profile's own table, not a copy (418).
    EXPECT_EQ(runLua("return player.name .. ':' .. player.properties.level"), "B:7");
    EXPECT_TRUE(Kesh::LuaVar(app().getGlobal("player")).equals(store().current->getLuaTable()));
}

// With no currentPlayer, the last record (B) becomes current. Because nothing is selected, nothing
// is saved, and the file keeps its exact plain text (428).
TEST_F(PlayerManagerTest, WithoutCurrentPlayerTheLastProfileIsCurrentAndTheFileIsLeftAlone) {
    const std::string text =
        "playerManager = { players = { { class = 'TestPlayer', _name = 'A' }, { class = 'TestPlayer', _name = 'B' } } }";
    writeSaved("players.dtt", text);
    start(kProfilesApp);
    EXPECT_EQ(currentName(), "B");
    EXPECT_EQ(activeNames(), std::vector<std::string>{"B"});
    EXPECT_EQ(KeshTest::readFile(playersFile()), text);
}

// With only players.dat present, the old file is read and the store is written out as players.dtt.
// All three records come across, and so do revisions of deleted names (Gone = 7).
TEST_F(PlayerManagerTest, OldProfileFileIsReadWhenTheNewOneIsMissingAndWrittenAgainAsTheNewOne) {
    writeSaved("players.dat", kThreePlayers);
    start(kProfilesApp);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_TRUE(exists(playersFile()));
    EXPECT_EQ(evalSaved(playersFile(), "#playerManager.players"), "3");
    EXPECT_EQ(evalSaved(playersFile(), "playerManager.revisions.Gone"), "7");
}

TEST_F(PlayerManagerTest, ProfilesRoundTripThroughTheFileWithAwkwardNames) {
    // The names mix quotes, long brackets, control characters, backslashes, text that looks like
    // Lua code, and UTF-8. Each is also stored as the motto, so both names and property strings
    // must be escaped by the writer. If any of them ran on reload, it would create a PWNED file,
    // which 469 and 470 look for.
    const std::vector<std::string> awkward = {
        "Plain",
        "Quote \" and 'single'",
        "Brackets ]] [[ ]=] end",
        "Line\nbreak\r\nand\ttab",
        "Back\\slash\\",
        "\"..os.execute('touch PWNED')..\"",
        "]] os.execute('touch PWNED') --[[",
        "Zo\xC3\xAB \xE2\x82\xAC",
    };
    start(kProfilesApp);
    for (size_t i = 0; i < awkward.size(); ++i) {
        auto player = addPlayer(awkward[i], static_cast<int>(i) + 1);
        (*player)["properties"].toLuaVar()["motto"] = Kesh::utf8string(awkward[i]);
    }
    // Selecting saves the store; that is why the file exists at 457 without an explicit save()
    // call.
    store().selectPlayer(Kesh::utf8string(awkward[2]));
    ASSERT_TRUE(exists(playersFile()));
    const std::string raw = KeshTest::readFile(playersFile());
    EXPECT_EQ(raw.find("playerManager"), std::string::npos) << "the file is scrambled on disk";

    // Reloads from disk, so the list order, the revisions i+1 and the current name all come from
    // the file alone.
    startAgain();
    ASSERT_EQ(names(), awkward);
    EXPECT_EQ(currentName(), awkward[2]);
    for (size_t i = 0; i < awkward.size(); ++i) {
        const auto& p = store().players[i];
        EXPECT_EQ(p->getRevision(), static_cast<int>(i) + 1);
        EXPECT_EQ(p->getLuaTable().get("properties").get("motto").toString().bytes(), awkward[i]);
    }
    EXPECT_FALSE(exists(saveDir("Profiles") + "/PWNED"));
    EXPECT_FALSE(exists("PWNED"));
}

TEST_F(PlayerManagerTest, RecordsOfTheEngineProfileClassLoadBack) {
    start(kProfilesApp);
    // A profile of the engine's base class, not TestPlayer, written and reloaded. As the only
    // record, it becomes current by the last-record rule.
    store().players.pushBack(std::make_shared<Kesh::AbstractPlayer>(Kesh::utf8string("Base")));
    store().save();
    startAgain();
    ASSERT_EQ(names(), std::vector<std::string>{"Base"});
    EXPECT_EQ(currentName(), "Base");
}

// Removal adds one to the removed profile's revision: A at 3 becomes 4. The removal also saves, so
// the file shows revision 4, one record and no currentPlayer. The player global goes, and A is
// switched off.
TEST_F(PlayerManagerTest, RemovingCountsTheRevisionOnAndSaves) {
    start(kProfilesApp);
    auto a = addPlayer("A", 3);
    addPlayer("B");
    store().setCurrentPlayer(a);
    store().removePlayer("A");
    EXPECT_EQ(names(), std::vector<std::string>{"B"});
    EXPECT_EQ(currentName(), "<none>");
    EXPECT_FALSE(a->active);
    EXPECT_EQ(runLua("return tostring(player)"), "nil");
    EXPECT_EQ(store().getRevision("A"), 4);
    EXPECT_EQ(evalSaved(playersFile(), "playerManager.revisions.A"), "4");
    EXPECT_EQ(evalSaved(playersFile(), "#playerManager.players"), "1");
    EXPECT_EQ(evalSaved(playersFile(), "playerManager.currentPlayer"), "nil");

    // A new profile under the deleted name goes on from there.
    addPlayer("A", store().getRevision("A"));
    store().removePlayer("A");
    EXPECT_EQ(store().getRevision("A"), 5);
}

TEST_F(PlayerManagerTest, UnknownOrEmptyNamesFindNothingAndChangeNothing) {
    start(kProfilesApp);
    addPlayer("A");
    // An empty name means the current profile: with none set it finds nothing, and after 513 it
    // finds players[0].
    EXPECT_EQ(store().findPlayer(""), nullptr);  // no current profile
    // Removing an empty or unknown name neither saves (no file) nor adds a revision entry for it.
    store().removePlayer("");
    store().removePlayer("Nobody");
    EXPECT_EQ(names(), std::vector<std::string>{"A"});
    EXPECT_FALSE(exists(playersFile())) << "nothing to save";
    EXPECT_EQ(store().getRevisions().count("Nobody"), 0u);

    store().setCurrentPlayer(store().players[0]);
    EXPECT_EQ(store().findPlayer(""), store().players[0]);
}

TEST_F(PlayerManagerTest, NamesMatchAsSafeFileNamesButSelectingNeedsTheExactName) {
    start(kProfilesApp);
    auto anna = addPlayer("Anna");
    // A lookup by "Anna?" finds Anna, so has/find compare names in a form where the two match.
    // selectPlayer wants the exact name: it selects nothing, yet still saves (524).
    EXPECT_TRUE(store().hasPlayer("Anna?"));
    EXPECT_EQ(store().findPlayer("Anna?"), anna);
    store().selectPlayer("Anna?");
    EXPECT_EQ(currentName(), "<none>");
    ASSERT_TRUE(exists(playersFile())) << "selecting saves also when nothing matched";
    store().selectPlayer("Anna");
    EXPECT_EQ(currentName(), "Anna");
    EXPECT_TRUE(anna->active);
    EXPECT_EQ(runLua("return player.name"), "Anna");
}

TEST_F(PlayerManagerTest, SwitchingTheCurrentProfileDeactivatesTheOldOne) {
    start(kProfilesApp);
    auto a = addPlayer("A");
    auto b = addPlayer("B");
    store().selectPlayer("A");
    store().selectPlayer("B");
    EXPECT_FALSE(a->active);
    EXPECT_TRUE(b->active);
    // The log shows the old profile switched off before the new one is switched on: A true, A
    // false, B true.
    const std::vector<std::pair<std::string, bool>> expected = {{"A", true}, {"A", false}, {"B", true}};
    EXPECT_EQ(StartupTest::activationLog(), expected);
}

TEST_F(PlayerManagerTest, MergeKeepsTheLargerRevisionAndCallsTheScriptMerge) {
    start(kProfilesApp);
    auto mine = addPlayer("A", 2);
    TestPlayer theirs(Kesh::utf8string("A"));
    theirs.setRevision(6);
    (*mine)["mergeProperties"] = lua().runString(
        "return function(self, own, other) own.merged = (other.coins or 0) + (own.coins or 0) end");
    (*mine)["properties"].toLuaVar()["coins"].assignNumber(3);
    theirs["properties"].toLuaVar()["coins"].assignNumber(4);
    // mergeFrom keeps the larger revision, max(2, 6) = 6. It calls the script's
    // mergeProperties(self, own, other) with the two properties tables, giving merged = 4 + 3 = 7
    // in mine's properties.
    mine->mergeFrom(theirs);
    EXPECT_EQ(mine->getRevision(), 6);
    EXPECT_EQ(mine->getLuaTable().get("properties").get("merged").toInt(), 7);
}

TEST_F(PlayerManagerTest, PlayersPathUsesForwardSlashesAndScriptsCanSave) {
    start(kProfilesApp);
    EXPECT_EQ(store().getPlayersFilePath().bytes(), playersFile());
    addPlayer("Scripted");
    // Kesh.savePlayer from Lua runs the same save; the listing at 563 then holds only the store
    // and registry.lua, so no .tmp file is left over from the write.
    lua().runString("Kesh.savePlayer()");
    EXPECT_EQ(evalSaved(playersFile(), "playerManager.players[1]._name"), "Scripted");
    EXPECT_EQ(filesIn(saveDir("Profiles")), (std::vector<std::string>{"players.dtt", "registry.lua"}))
        << "no temporary file is left behind";
}

TEST_F(PlayerManagerTest, SavePlayerWithoutAStoreDoesNothing) {
    // This script has no PlayerManager, so Kesh.savePlayer must do nothing and raise nothing;
    // store() is never called here.
    start("return { { name = 'Application', gameId = 'Profiles' }, { name = 'TaskManager' } }");
    lua().runString("Kesh.savePlayer()");
    EXPECT_TRUE(app().isRunning());
    EXPECT_FALSE(exists(playersFile()));
}

// --- damaged and hostile files -------------------------------------------------

struct BadFile {
    // Labels the case for SCOPED_TRACE.
    const char* what;
    std::string text;
    // The text the store puts in parentheses in both the load error and the later ".damaged"
    // message.
    const char* reason = "damaged or cut short";
};

// The reason used when a file's data goes over LuaState::kSavedDataLimit.
const char* const kTooLarge = "too large: it holds more than the 16 MB of data a saved file may";

TEST_F(PlayerManagerTest, UnreadableProfileFileIsKeptAndTheGameStarts) {
    // Each case must fail to load while the game still starts. The cases cover bad bytes,
    // cut-short text, runtime errors, no playerManager, calls to os, io and loaders, an endless
    // loop, 30 doublings of a string (2^30 bytes), a table reached 2^35 ways, and a precompiled
    // chunk. The last two kinds are reported as too large or damaged, as set per case.
    const std::vector<BadFile> cases = {
        {"binary garbage", std::string("\x01\x02\x7f{{{ not lua", 14)},
        {"truncated", "playerManager = { players = { { class = 'TestPlayer', _na"},
        {"runtime error", "playerManager = {} error('boom')"},
        {"no store", "somethingElse = 1"},
        {"os.execute", "os.execute('touch PWNED') playerManager = {}"},
        {"io.open", "io.open('PWNED', 'w'):write('x') playerManager = {}"},
        {"loaders", "require('os') dofile('x') loadstring('x')() playerManager = {}"},
        {"endless", "playerManager = {} while true do end"},
        {"memory", "local s = 'x' for i = 1, 30 do s = s .. s end playerManager = {}", kTooLarge},
        {"shared tables", "local t = {} for i = 1, 35 do t = {t, t} end playerManager = {x = t}", kTooLarge},
        // A profile's notes of 17 MB, as a megabyte written 17 times.
        {"a store beyond the limit", "local s = 'n' for i = 1, 20 do s = s .. s end playerManager = { players = { { "
                                     "class = 'TestPlayer', _name = 'A', properties = { notes = { " +
                                         [] {
                                             // Seventeen references to one 2^20-byte string; since
                                             // kTooLarge is expected, each reference counts toward
                                             // the limit even though only one string exists.
                                             std::string list;
                                             for (int i = 0; i < 17; ++i) list += "s, ";
                                             return list;
                                         }() + "} } } } }",
         kTooLarge},
        {"precompiled", KeshTest::precompiledLua("playerManager = {}")},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty save folder; otherwise an earlier case's .damaged file
        // would push this one's copy to .damaged1 (see 641).
        std::filesystem::remove_all(xdg_);
        const std::string path = writeSaved("players.dtt", c.text);
        Kesh::Platform::clearDebugOutputRecord();
        start(kProfilesApp);
        EXPECT_TRUE(app().isRunning());
        EXPECT_EQ(store().players.size(), 0);
        // Loading alone must not touch the unreadable file; it is only moved aside by a later
        // save.
        EXPECT_EQ(KeshTest::readFile(path), c.text) << "loading leaves the file alone";
        EXPECT_TRUE(said("Error: " + path + " does not load (" + c.reason + "); the game starts without profiles"))
            << "the file is named, with why";

        // The first save keeps the unreadable file beside the new one.
        addPlayer("New");
        // The first save copies the unreadable file to path.damaged and then writes the new store
        // in its place.
        store().save();
        EXPECT_EQ(KeshTest::readFile(path + ".damaged"), c.text);
        EXPECT_TRUE(said("The file " + path + ", which did not load (" + c.reason + "), is kept as " + path +
                         ".damaged.\n"))
            << "said with why it was refused";
        EXPECT_EQ(evalSaved(path, "playerManager.players[1]._name"), "New");
        store().save();
        // A second save finds nothing unreadable left, so no further copy appears.
        EXPECT_FALSE(exists(path + ".damaged1")) << "only the unreadable file is kept";
        EXPECT_FALSE(exists(saveDir("Profiles") + "/PWNED"));
        EXPECT_FALSE(exists("PWNED"));
        // Stops the app so the next case's start() begins from a fresh state.
        stop();
    }
}

TEST_F(PlayerManagerTest, AnEarlierDamagedCopyIsNotOverwritten) {
    const std::string path = writeSaved("players.dtt", "first {{{");
    // An older .damaged already exists, so the new copy goes to .damaged1 and the older one is
    // left as it was.
    KeshTest::writeFile(path + ".damaged", "older copy");
    start(kProfilesApp);
    store().save();
    EXPECT_EQ(KeshTest::readFile(path + ".damaged"), "older copy");
    EXPECT_EQ(KeshTest::readFile(path + ".damaged1"), "first {{{");
}

TEST_F(PlayerManagerTest, DamagedNewFileFallsBackToTheOldOneAndIsKept) {
    const std::string path = writeSaved("players.dtt", "}}} broken");
    const std::string old = writeSaved("players.dat", kThreePlayers);
    Kesh::Platform::clearDebugOutputRecord();
    // start selects the saved current profile B from the old file, and that selection saves. That
    // save is what leaves path.damaged behind without an explicit save().
    start(kProfilesApp);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(said("Error: " + path + " does not load (damaged or cut short); the profiles are read from " + old));
    EXPECT_EQ(KeshTest::readFile(path + ".damaged"), "}}} broken");
    EXPECT_EQ(evalSaved(path, "playerManager.currentPlayer"), "B");
}

// The old file, read in the new one's place, that does not load or run is
// named once with why; the game starts without profiles, and a save leaves
// the old file as it was.
TEST_F(PlayerManagerTest, AnOldFileThatDoesNotLoadOrRunIsNamedOnceAndLeftAsItIs) {
    struct Case {
        const char* what;
        // When null, no players.dtt is written, so the old file is read in its place.
        const char* newFile;  // nullptr: there is none
        std::string oldFile;
        const char* reason = "damaged or cut short";
    };
    const Case cases[] = {
        {"a runtime error", nullptr, "playerManager = {} error('boom')"},
        {"no store", nullptr, "somethingElse = 1"},
        {"a call it may not make", nullptr, "os.execute('touch PWNED') playerManager = {}"},
        {"endless", nullptr, "playerManager = {} while true do end"},
        {"too large", nullptr, "local s = 'x' for i = 1, 30 do s = s .. s end playerManager = {}", kTooLarge},
        {"no Lua at all", nullptr, "}}} broken"},
        {"a runtime error behind a damaged new file", "}}} broken", "playerManager = {} error('boom')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(xdg_);
        if (c.newFile) writeSaved("players.dtt", c.newFile);
        const std::string old = writeSaved("players.dat", c.oldFile);
        Kesh::Platform::clearDebugOutputRecord();
        start(kProfilesApp);
        EXPECT_TRUE(app().isRunning());
        EXPECT_EQ(store().players.size(), 0);
        // The expected line for an old file: unlike a new file, it says the file is left as it is,
        // since saves write only players.dtt.
        const std::string line = "Error: " + old + " does not load (" + c.reason +
                                 "); the game starts without profiles, and the file is left as it is.";
        int times = 0;
        std::string all;
        for (const std::string& said : Kesh::Platform::debugOutputRecord()) {
            // Counts matching lines to check that the old file is reported exactly once, and joins
            // all output for the failure message.
            times += said.find(line) != std::string::npos;
            all += said;
        }
        EXPECT_EQ(times, 1) << "the old file is named once, with why:\n" << all;
        // A "does not load" line for players.dtt appears only in the case that wrote a damaged new
        // file.
        EXPECT_EQ(said(playersFile() + " does not load"), c.newFile != nullptr) << "the new file as before";

        addPlayer("New");
        store().save();
        // Saving writes players.dtt and leaves players.dat byte for byte as it was.
        EXPECT_EQ(KeshTest::readFile(old), c.oldFile);
        EXPECT_EQ(evalSaved(playersFile(), "playerManager.players[1]._name"), "New");
        EXPECT_FALSE(exists("PWNED"));
        stop();
    }
}

TEST_F(PlayerManagerTest, RecordsThatCannotBeMadeAreSkipped) {
    // Records that are a number, a string, lack a class, or name an unknown class make no profile.
    // A revisions value that is not a table is tolerated. Kept is the last profile made, so it
    // becomes current.
    writeSaved("players.dtt",
               "playerManager = { revisions = 7, players = { 1, 'text', { _name = 'NoClass' },"
               "  { class = 'NoSuchClass', _name = 'X' }, { class = 'TestPlayer', _name = 'Kept' } } }");
    start(kProfilesApp);
    EXPECT_EQ(names(), std::vector<std::string>{"Kept"});
    EXPECT_EQ(currentName(), "Kept");

    // Wrong types for the store, its players, revisions, _name and _rev must not stop the start;
    // at most one profile may come out.
    for (const char* text : {"playerManager = 5", "playerManager = { players = 'x', revisions = { A = 'y' } }",
                             "playerManager = { players = { { class = 'TestPlayer', _name = 5, _rev = 'z' } } }"}) {
        SCOPED_TRACE(text);
        writeSaved("players.dtt", text);
        startAgain();
        EXPECT_TRUE(app().isRunning());
        EXPECT_LE(store().players.size(), 1);
    }
}

// A record that makes no profile (a class of a later version, say) is
// written back as it was read, whatever is saved beside it.
TEST_F(PlayerManagerTest, RecordsThatCannotBeMadeAreWrittenBackUnchanged) {
    const std::string path = writeSaved(
        "players.dtt",
        "playerManager = { currentPlayer = 'A', revisions = { A = 1, Next = 4 }, players = {"
        "  { class = 'PlayerV2', _name = 'Next', _rev = 4, properties = { level = 9, badges = { 'x', { y = 2 } } } },"
        "  { class = 'TestPlayer', _name = 'A' }, 'text' } }");
    Kesh::Platform::clearDebugOutputRecord();
    // Notes the message-box count beforehand, because earlier tests in the process may already
    // have added boxes.
    const size_t boxes = Kesh::Platform::messageBoxRecord().size();
    start(kProfilesApp);
    EXPECT_EQ(names(), std::vector<std::string>{"A"});
    EXPECT_TRUE(said("Error: " + path + ": the profile \"Next\" of class \"PlayerV2\" cannot be loaded; it is kept"));
    int lines = 0;
    // Counts every line mentioning PlayerV2 to check that the unloadable record is reported
    // exactly once.
    for (const std::string& line : Kesh::Platform::debugOutputRecord()) lines += line.find("PlayerV2") != std::string::npos;
    EXPECT_EQ(lines, 1) << "named once";
    EXPECT_EQ(Kesh::Platform::messageBoxRecord().size(), boxes) << "no message box";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        addPlayer("New" + std::to_string(run));
        store().save();
        // Saved order puts the loaded profiles first, then the unmade records in their old order.
        // After run 0 that is A, New0, PlayerV2, 'text', so the kept record sits at 3; after run 1
        // it sits at 4.
        const std::string record = "playerManager.players[" + std::to_string(run + 3) + "]";
        EXPECT_EQ(evalSaved(path, record + ".class .. ' ' .. " + record + "._name .. ' ' .. " + record + "._rev"),
                  "PlayerV2 Next 4");
        // level 9 plus badges[2].y 2 gives 11, showing the nested table came back intact.
        EXPECT_EQ(evalSaved(path, record + ".properties.level + " + record + ".properties.badges[2].y"), "11");
        EXPECT_EQ(evalSaved(path, "playerManager.players[" + std::to_string(run + 4) + "]"), "text");
        EXPECT_EQ(evalSaved(path, "playerManager.revisions.Next"), "4");
        // Reloading before the next run shows the kept record also survives a load followed by
        // another save.
        startAgain();
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "New0", "New1"}));
}

// A value the file could not hold (tables nested deeper than Lua reads
// back) is left out with a line naming the file; the rest of the profile
// and the other profiles load again.
TEST_F(PlayerManagerTest, ATableTooDeepToReadBackIsLeftOutAndTheRestIsKept) {
    start(kProfilesApp);
    store().setCurrentPlayer(addPlayer("Deep"));
    addPlayer("Other");
    // Wraps { leaf = 1 } in 195 more tables under the current profile's properties, far past the
    // 62 levels the writer keeps.
    runLua("local t = { leaf = 1 } for i = 1, 195 do t = { t } end player.properties.deep = t player.properties.coins = 3");
    Kesh::Platform::clearDebugOutputRecord();
    store().save();
    // The writer leaves the deep value out and names the first path it cut. coins, saved beside
    // it, comes back (768).
    EXPECT_TRUE(said("Error: " + playersFile() + ": 1 table nested deeper than 62 levels left out (the first at "
                     "[\"players\"][1][\"properties\"][\"deep\"]...)"));
    startAgain();
    ASSERT_EQ(names(), (std::vector<std::string>{"Deep", "Other"}));
    EXPECT_EQ(currentName(), "Deep");
    EXPECT_EQ(runLua("return player.properties.coins"), "3");
    // Counts the tables from properties.deep down: 58, which with the four levels above (store,
    // list, record, properties) makes the 62 that the writer keeps.
    EXPECT_EQ(runLua("local n, t = 0, player.properties.deep while type(t) == 'table' do t = t[1] n = n + 1 end return n"),
              "58") << "the levels below the store, its list, the record and its properties";
}

TEST_F(PlayerManagerTest, ExtremeValuesInAProfileFile) {
    // Deeply nested data, and revisions no int can hold.
    std::string deep = "{ leaf = 'bottom' }";
    // Wraps the leaf in 90 tables, which the reader accepts when loading.
    for (int i = 0; i < 90; ++i) deep = "{ " + deep + " }";
    writeSaved("players.dtt", "playerManager = { revisions = { A = 1e300, B = -1e300, C = 0/0 }, players = {"
                              "  { class = 'TestPlayer', _name = 'A', _rev = 1e300, properties = { deep = " +
                                  deep + " } } } }");
    start(kProfilesApp);
    ASSERT_EQ(names(), std::vector<std::string>{"A"});
    // Revisions beyond int range are clamped: 1e300 gives INT_MAX, -1e300 gives INT_MIN, and NaN
    // (0/0) gives 0.
    EXPECT_EQ(store().getRevision("A"), INT_MAX);
    store().removePlayer("A");
    // Removing at INT_MAX leaves INT_MAX, so the count does not wrap round.
    EXPECT_EQ(store().getRevision("A"), INT_MAX);
    EXPECT_EQ(store().getRevision("B"), INT_MIN);
    EXPECT_EQ(store().getRevision("C"), 0);
}

TEST_F(PlayerManagerTest, FunctionsInAProfileFileNeverRunAndAreNotKept) {
    writeSaved("players.dtt",
               "playerManager = { currentPlayer = 'Eve', players = { {"
               "  class = 'TestPlayer', _name = 'Eve', init = function(self) HACKED = true end,"
               "  layout = function() HACKED = true end,"
               "  properties = { coins = 3, hook = function() HACKED = true end } } } }");
    start(kProfilesApp);
    ASSERT_EQ(names(), std::vector<std::string>{"Eve"});
    // None of the three functions in the file ran during loading (HACKED stays nil).
    EXPECT_EQ(runLua("return tostring(HACKED)"), "nil");
    EXPECT_EQ(runLua("return tostring(player.init) .. tostring(player.properties.hook)"), "nilnil");
    EXPECT_EQ(runLua("return tostring(player.properties.coins)"), "3");
    // The functions are also dropped from the saved text, so they are not carried into later
    // saves.
    EXPECT_EQ(savedText(playersFile()).find("function"), std::string::npos);
}

// A save that fails says so with the file and the reason, once for the
// file until a save there works again, and leaves the old file; the game
// goes on.
TEST_F(PlayerManagerTest, AFailedWriteIsSaidOnceAndLeavesTheOldFileAsItWas) {
    start(kProfilesApp);
    addPlayer("Kept");
    EXPECT_TRUE(store().save());
    const std::string before = KeshTest::readFile(playersFile());
    // Counts write-failure lines to check that a failure is reported once, not once per save.
    auto failures = [] {
        int n = 0;
        for (const std::string& line : Kesh::Platform::debugOutputRecord())
            n += line.find(" could not be written (") != std::string::npos;
        return n;
    };
    const std::string said = "Error: " + playersFile() + " could not be written (";
    // A folder in the way of the temporary file.
    KeshTest::makeDirs(playersFile() + ".tmp/blocked");
    Kesh::Platform::clearDebugOutputRecord();
    addPlayer("Lost");
    EXPECT_FALSE(store().save());
    EXPECT_FALSE(store().save());
    // Two failing saves in a row give one message.
    EXPECT_EQ(failures(), 1);
    EXPECT_TRUE(this->said(said + "serializeTable: " + playersFile() + ".tmp: Is a directory)"));
    // The store file still holds the last good save.
    EXPECT_EQ(KeshTest::readFile(playersFile()), before);
    EXPECT_TRUE(app().isRunning());
    std::filesystem::remove_all(playersFile() + ".tmp");
    // A save that works resets the reporting, so the next failure (831) is reported again, making
    // two in all.
    EXPECT_TRUE(store().save()) << "works again";
    KeshTest::makeDirs(playersFile() + ".tmp/blocked");
    EXPECT_FALSE(store().save());
    EXPECT_EQ(failures(), 2) << "said again after a save that worked";
    std::filesystem::remove_all(playersFile() + ".tmp");
    EXPECT_TRUE(store().save());
    // A folder in the file's own place.
    std::filesystem::remove(playersFile());
    // A folder where the file itself belongs also fails the save. The folder survives, and no .tmp
    // file is left behind (842).
    KeshTest::makeDirs(playersFile() + "/inside");
    Kesh::Platform::clearDebugOutputRecord();
    EXPECT_FALSE(store().save());
    EXPECT_TRUE(this->said(said + "Is a directory)"));
    EXPECT_TRUE(std::filesystem::exists(playersFile() + "/inside"));
    EXPECT_FALSE(std::filesystem::exists(playersFile() + ".tmp"));
}

// A store that would read back larger than a saved file may be is not
// written: the file keeps the profiles saved last, and they load.
TEST_F(PlayerManagerTest, TheStoreNeverWritesWhatItWillNotReadBack) {
    start(kProfilesApp);
    addPlayer("First");
    ASSERT_TRUE(store().save());
    const std::string before = KeshTest::readFile(playersFile());
    // A later profile's worth of properties, 15 kB, 1,150 times.
    runLua("blob = string.rep('x', 15000)");
    // 1150 profiles each given the same 15000-byte string: 17,250,000 bytes of references, more
    // than the 16 MB limit. The refusal shows that every reference counts.
    for (int n = 0; n < 1150; ++n) {
        auto player = addPlayer("P" + std::to_string(n));
        player->getLuaTable().rawGetField("properties").rawSetField("blob", app().getLuaState()->getGlobals().get("blob"));
    }
    Kesh::Platform::clearDebugOutputRecord();
    EXPECT_FALSE(store().save());
    EXPECT_TRUE(said("Error: " + playersFile() + " could not be written (the data is larger than a saved file may "
                     "hold (16 MB))"));
    // The refused save leaves the file as last written, and a restart loads only First (864).
    EXPECT_EQ(KeshTest::readFile(playersFile()), before);
    startAgain();
    EXPECT_EQ(names(), std::vector<std::string>{"First"});
}

// At the limit exactly, the file is written and reads back; a byte more is
// refused. The cost of { t = { s = <n bytes> } }: 8 a table, a value and a
// key each, plus the strings' lengths: 3 tables and keys, 2 values, "t" and
// "s".
TEST_F(PlayerManagerTest, ASavedFileAtTheSizeLimitReadsBackAndOneByteMoreIsNotWritten) {
    start(kProfilesApp);
    Kesh::LuaState& lua = *app().getLuaState();
    // Worked from the cost rule above: outer table 8, key "t" 8+1, inner table 8, key "s" 8+1,
    // string value 8, making 42 bytes before the string's own length.
    const size_t fixed = 8 + (8 + 1) + 8 + (8 + 1) + 8;
    const Kesh::utf8string path(saveDir("Profiles") + "/limit.dat");
    for (size_t extra : {size_t(0), size_t(1)}) {
        SCOPED_TRACE(extra);
        std::remove(path.c_str());
        // extra 0 makes the total exactly kSavedDataLimit, which must be written; extra 1 is one
        // byte over and must be refused.
        runLua("big = { s = string.rep('y', " + std::to_string(Kesh::LuaState::kSavedDataLimit - fixed + extra) + ") }");
        Kesh::utf8string reason;
        // serializeTable gives nil when it refuses and fills reason, which is shown if the
        // expectation fails.
        const bool written = !lua.serializeTable(lua.getGlobals().get("big"), "t", path, false, &reason).isNil();
        EXPECT_EQ(written, extra == 0) << reason.bytes();
        if (!written) {
            // A refused write leaves no file at the path.
            EXPECT_FALSE(std::filesystem::exists(path.bytes()));
            continue;
        }
        // Reads the file back to check that a file at the limit also loads.
        const Kesh::LuaVar read = lua.runDataFile(path);
        ASSERT_TRUE(read.isTable());
        EXPECT_EQ(static_cast<size_t>(read.get("t").get("s").toString().byteLength()),
                  Kesh::LuaState::kSavedDataLimit - fixed);
    }
    runLua("big = nil");
}

// --- the device id ----------------------------------------------------------------

TEST_F(PlayerManagerTest, DeviceIdIsDrawnOnceAndKept) {
    start(kProfilesApp);
    const std::string id = store().getUniqueDeviceId().bytes();
    // The id is 16 characters from A–Z and 0–9. It is stored in registry.lua and comes back
    // unchanged after a restart (904).
    EXPECT_THAT(id, testing::MatchesRegex("[A-Z0-9]{16}")) << id;
    const std::string registry = saveDir("Profiles") + "/registry.lua";
    EXPECT_EQ(evalSaved(registry, "Kesh.registry.uniqueDeviceId"), id);
    startAgain();
    EXPECT_EQ(store().getUniqueDeviceId().bytes(), id);

    // An empty id in the file counts as missing.
    KeshTest::writeFile(registry, "Kesh = Kesh or {}\nKesh.registry = { uniqueDeviceId = '', other = 1 }\n");
    startAgain();
    const std::string fresh = store().getUniqueDeviceId().bytes();
    EXPECT_THAT(fresh, testing::MatchesRegex("[A-Z0-9]{16}")) << fresh;
    EXPECT_EQ(evalSaved(registry, "Kesh.registry.uniqueDeviceId"), fresh);
    EXPECT_EQ(evalSaved(registry, "Kesh.registry.other"), "1");
}

TEST_F(PlayerManagerTest, DeviceIdDoesNotDependOnTheGameSeed) {
    // The store comes before the game's generator exists in one script and
    // after a fixed seed in the other; neither may give a predictable id,
    // and drawing the id leaves the game's sequence untouched.
    const std::string before =
        "return { { name = 'Application', gameId = 'Profiles' }, { name = 'PlayerManager' },"
        "         { name = 'Random', seed = { value = 42 } }, { name = 'TaskManager' } }";
    const std::string after =
        "return { { name = 'Application', gameId = 'Profiles' }, { name = 'Random', seed = { value = 42 } },"
        "         { name = 'PlayerManager' }, { name = 'TaskManager' } }";
    std::vector<std::string> ids;
    // The same seed 42 runs twice with the store placed after Random, and once with it before. Ids
    // must still differ, and the game generator must match a fresh Random(42), so drawing the id
    // never draws from it.
    for (const std::string& script : {before, after, after}) {
        std::filesystem::remove_all(xdg_);
        start(script);
        ids.push_back(store().getUniqueDeviceId().bytes());
        ASSERT_TRUE(Kesh::Random::global);
        EXPECT_EQ(Kesh::Random::global->state(), Kesh::Random(42).state());
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
}

// --- the observed profile file -------------------------------------------------------

TEST(ObservedPlayerFileTest, ReportsFromOtherThreadsAreCollectedOnce) {
    Kesh::ObservedPlayerFile file("players.dtt", "saves/players.dtt", "");
    EXPECT_EQ(file.getPath().bytes(), "saves/players.dtt");
    // Accepts a count of 1 and refuses 0.
    EXPECT_TRUE(file.acceptsCount(1));
    EXPECT_FALSE(file.acceptsCount(0));
    // A report with no data is still taken (true).
    EXPECT_TRUE(file.reportChange(nullptr, 3, 0));  // taken, but there is nothing to keep
    std::vector<std::thread> reporters;
    for (int t = 0; t < 4; ++t) {
        // Four threads each report the same name 50 times: 200 changes, all collected by
        // takeChanges with none lost. A second takeChanges then gives nothing, because the first
        // one emptied the list.
        reporters.emplace_back([&file] {
            for (int i = 0; i < 50; ++i) file.reportChangeEx(0, "players.dtt", 11, 0);
        });
    }
    for (auto& r : reporters) r.join();
    Kesh::KeshVector<Kesh::utf8string> changes = file.takeChanges();
    ASSERT_EQ(changes.size(), 200);
    EXPECT_EQ(changes[0].bytes(), "players.dtt");
    EXPECT_EQ(file.takeChanges().size(), 0);
}

}  // namespace
