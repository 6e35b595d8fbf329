// The settings file "registry.lua": defaults, the crash check through
// "shutdowncorrect", keys kept across saves, the normal-exit mark, and
// settings files that try to run code.

#include <gmock/gmock.h>

#include "window/game_window.h"
#include "window/input_messages.h"
#include "application/startup_fixture.h"
#include "support/precompiled_lua.h"

#include "core/messages.h"

namespace {

// Drives full start-ups of the engine against the registry.lua file in the save folder of the game
// 'My:Game'. Each test writes or inspects the file, starts with a short setup list, and then
// checks the values the settings report, the text written back and the debug output.
// StartupFixture supplies start, stop, startAgain and the file helpers. SettingsTest adds the
// file's path and a way to read one saved key. A start writes shutdowncorrect = false and a normal
// stop writes true, so most tests look at the file once after start and again after stop.
const char* kSettingsApp =
    "return { { name = 'Application', gameId = 'My:Game' }, { name = 'SettingsManager' },"
    "         { name = 'PlayerManager' }, { name = 'TaskManager' } }";

// Every helper here uses saveDir("MyGame"), which is the folder these tests expect for gameId
// 'My:Game' in kSettingsApp.
class SettingsTest : public StartupTest::StartupFixture {
protected:
    std::string registryFile() const { return saveDir("MyGame") + "/registry.lua"; }
    // Appends the key to "Kesh.registry." and evaluates that expression over the saved file.
    // Dotted paths and indexes such as "stats.best[2]" therefore work, and values come back as
    // text such as "true" or "0.25".
    std::string registryValue(const std::string& key) { return evalSaved(registryFile(), "Kesh.registry." + key); }
    // Writes the file in the same two-statement shape the engine loads, either plain or passed
    // through scramble. fields is pasted raw into a table constructor, so it can hold any Lua
    // expression, including functions and calls.
    void writeRegistry(const std::string& fields, bool scrambled) {
        // The save folder may not exist before the first start, so it is created before the file
        // is written.
        KeshTest::makeDirs(saveDir("MyGame"));
        const std::string text = "Kesh = Kesh or {}\nKesh.registry = { " + fields + " }\n";
        KeshTest::writeFile(registryFile(), scrambled ? scramble(text) : text);
    }
    // Dereferences without a check, so call it only after a start whose list had a SettingsManager
    // entry.
    Kesh::GameSettings& settings() { return *app().getSettings(); }
};

TEST_F(SettingsTest, FirstStartWritesDefaultsTheCrashMarkAndADeviceId) {
    start(kSettingsApp);
    ASSERT_TRUE(app().getSettings());
    ASSERT_TRUE(exists(registryFile()));
    // The plain word "registry" must not appear in the bytes on disk, which is why every value is
    // read back through registryValue.
    EXPECT_EQ(KeshTest::readFile(registryFile()).find("registry"), std::string::npos) << "scrambled on disk";
    // These are the defaults as the evaluation prints them: booleans as true or false and whole
    // numbers as 1. "volatile.volatile" is a nested key.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"shutdowncorrect", "false"}, {"fullscreen", "true"},   {"usehints", "true"},
        {"customcursors", "true"},    {"soundvolume", "1"},     {"musicvolume", "1"},
        {"onlinescores", "true"},     {"volatile.volatile", "true"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(registryValue(key), value) << key;
    // There was no file yet, so a new id of 16 capitals and digits was generated.
    EXPECT_THAT(registryValue("uniqueDeviceId"), testing::MatchesRegex("[A-Z0-9]{16}"));
    EXPECT_TRUE(settings().isFullscreen());
    // Only registry.lua remains, because the temporary file from the write has replaced it.
    EXPECT_EQ(filesIn(saveDir("MyGame")), (std::vector<std::string>{"registry.lua"}));
}

TEST_F(SettingsTest, EachStartWritesTheFileOnceAtItsStartAndOnceAtItsExit) {
    // A first start's one write carries the crash mark and the new device
    // id together; the profiles find the id there and write nothing.
    StartupTest::FolderEvents events(saveDir("MyGame"));
    // The test fails here if the folder watcher could not start, rather than comparing empty event
    // lists.
    ASSERT_TRUE(events.watching());
    // Each save shows up as these two events: the text goes into registry.lua.tmp, which then
    // replaces registry.lua.
    const std::vector<std::string> once = {"create registry.lua.tmp", "replace registry.lua"};
    for (const char* run : {"first start", "later start"}) {
        SCOPED_TRACE(run);
        start(kSettingsApp);
        // Exactly one save happens at start, even on the first run, when the defaults, the crash
        // mark and the device id are all new.
        EXPECT_EQ(events.take(), once);
        EXPECT_THAT(registryValue("uniqueDeviceId"), testing::MatchesRegex("[A-Z0-9]{16}"));
        stop();
        // Exactly one more save happens at stop, and it carries the normal-exit mark.
        EXPECT_EQ(events.take(), once);
    }
}

TEST_F(SettingsTest, AFirstStartTakesTheGamesModeAndLaterStartsTheStoredOne) {
    // Builds a setup list that differs only in the fullScreen field of its GameWindow entry.
    const auto appWith = [](const char* fullScreen) {
        return std::string("return { { name = 'Application', gameId = 'My:Game' }, { name = 'SettingsManager' },"
                           "         { name = 'GameWindow', width = 640, height = 480, fullScreen = ") +
               fullScreen + " }, { name = 'TaskManager' } }";
    };
    start(appWith("false"));
    // There is no file yet, so the script's fullScreen = false decides both the window and the
    // setting.
    EXPECT_FALSE(app().getWindow()->isFullScreen());
    EXPECT_FALSE(settings().isFullscreen());
    stop();
    // The stop stores the mode this run used.
    EXPECT_EQ(registryValue("fullscreen"), "false");

    // The stored mode wins over the script from now on.
    start(appWith("true"));
    EXPECT_FALSE(app().getWindow()->isFullScreen());
    stop();

    // A file without a stored mode counts as a first start.
    writeRegistry("shutdowncorrect = true, uniqueDeviceId = 'ABCDEFGHIJKLMNOP'", true);
    start(appWith("true"));
    EXPECT_TRUE(settings().isFullscreen());
    stop();
    EXPECT_EQ(registryValue("fullscreen"), "true");
}

TEST_F(SettingsTest, AfterAnAbnormalExitTheRunIsWindowedAndTheFileKeepsFullScreen) {
    // The crash check works the same whether the file on disk is plain Lua text or scrambled.
    for (bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled file" : "plain file");
        writeRegistry("shutdowncorrect = false, fullscreen = true, uniqueDeviceId = 'KEEPTHISDEVICEID'", scrambled);
        const std::string before = KeshTest::readFile(registryFile());
        start(kSettingsApp);
        // shutdowncorrect = false means the last run did not end normally, so this run is windowed
        // even though the file says full screen.
        EXPECT_FALSE(settings().isFullscreen());
        EXPECT_FALSE(app().settingsFullScreen(true));
        // Raw bytes are compared, so even a rewrite that kept the same values would fail this
        // check.
        EXPECT_EQ(KeshTest::readFile(registryFile()), before) << "the crash check saves nothing";
        // The id is taken from the file as it stands and is not generated again.
        EXPECT_EQ(app().getPlayerManager()->getUniqueDeviceId().bytes(), "KEEPTHISDEVICEID");

        // The next save (here: the normal exit) writes this run's state.
        stop();
        // Only this save replaces the stored full screen with the windowed mode the run used.
        EXPECT_EQ(registryValue("shutdowncorrect"), "true");
        EXPECT_EQ(registryValue("fullscreen"), "false");
        EXPECT_EQ(registryValue("uniqueDeviceId"), "KEEPTHISDEVICEID");
    }
}

TEST_F(SettingsTest, AStartThatChangesNothingWritesTheFileOnce) {
    // A Lua file wraps the global serializeTable and counts the calls whose name is
    // 'Kesh.registry'. It then passes every call on unchanged. registryWrites is set to 0 each
    // time the file runs, so the count covers one start.
    writeData("script/count.lua",
              "registryWrites = 0 local write = serializeTable "
              "serializeTable = function(name, ...) "
              "  if name == 'Kesh.registry' then registryWrites = registryWrites + 1 end return write(name, ...) end");
    // Lua comes before SettingsManager in the list, so the wrapper is in place before the first
    // save of the run.
    const std::string app =
        "return { { name = 'Application', gameId = 'My:Game' }, { name = 'Lua', files = { { file = 'script/count.lua' } } },"
        "         { name = 'SettingsManager' }, { name = 'PlayerManager' },"
        "         { name = 'GameWindow', width = 640, height = 480 }, { name = 'TaskManager' } }";
    // The first run leaves a file with a stored mode and a device id for the second start to find.
    start(app);
    stop();
    // The next start only marks the file for the crash check; the window
    // applying the stored mode and the device id already there write nothing.
    const std::string id = registryValue("uniqueDeviceId");
    startAgain();
    // The single write counted here is the crash mark, because the normal exit has not happened
    // yet.
    EXPECT_EQ(runLua("return registryWrites"), "1");
    EXPECT_EQ(registryValue("shutdowncorrect"), "false");
    EXPECT_EQ(registryValue("uniqueDeviceId"), id);
}

TEST_F(SettingsTest, WhatCountsAsANormalLastExit) {
    // The cases give the rule: true, the text 'true' and any nonzero number count as a normal
    // exit. false, 0, other text and tables do not, and case matters, so 'TRUE' fails.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"true", true}, {"'true'", true}, {"1", true},      {"-2.5", true},    {"false", false},
        {"0", false},   {"'yes'", false}, {"'TRUE'", false}, {"{}", false},
    };
    for (const auto& [value, normal] : cases) {
        SCOPED_TRACE(value);
        writeRegistry("shutdowncorrect = " + value + ", fullscreen = true, uniqueDeviceId = 'ABCDEFGHIJKLMNOP'", true);
        const std::string before = KeshTest::readFile(registryFile());
        start(kSettingsApp);
        // Full screen survives only when the last exit counts as normal; otherwise the crash check
        // forces windowed mode.
        EXPECT_EQ(settings().isFullscreen(), normal);
        if (normal) {
            EXPECT_EQ(registryValue("shutdowncorrect"), "false") << "marked at once for the crash check";
        } else {
            // After an abnormal exit nothing is written at start, so the old value stays in the
            // file until the next save.
            EXPECT_EQ(KeshTest::readFile(registryFile()), before);
        }
        stop();
    }
}

TEST_F(SettingsTest, KeysOfTheFileSurviveEverySave) {
    // The extra keys cover several kinds: text, a nested table holding a list, and the two volumes
    // stored as the text '0.25' and as true.
    writeRegistry(
        "shutdowncorrect = true, favourite = 'teal', stats = { runs = 3, best = { 1, 2 } },"
        "uniqueDeviceId = 'ABCDEFGHIJKLMNOP', soundvolume = '0.25', musicvolume = true",
        true);
    start(kSettingsApp);
    // The text '0.25' is read as 0.25, while musicvolume = true falls back to the default 1.
    EXPECT_FLOAT_EQ(settings().soundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(settings().musicVolume(), 1.0f);
    // An explicit save after a change shows that the write keeps the file's other keys instead of
    // writing only the known settings.
    settings().setFullscreen(false);
    settings().save();
    EXPECT_EQ(registryValue("favourite"), "teal");
    EXPECT_EQ(registryValue("stats.runs"), "3");
    EXPECT_EQ(registryValue("stats.best[2]"), "2");
    EXPECT_EQ(registryValue("uniqueDeviceId"), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(registryValue("fullscreen"), "false");

    // A key another writer put into the file meanwhile stays too.
    const std::string text = savedText(registryFile());
    KeshTest::writeFile(registryFile(), scramble(text + "Kesh.registry.addedLater = 'yes'\n"));
    // addedLater exists only on disk and not in the running settings, so the next save has to
    // merge it in from the file.
    settings().setBool("usehints", false);
    settings().save();
    EXPECT_EQ(registryValue("addedLater"), "yes");
    EXPECT_EQ(registryValue("usehints"), "false");
    EXPECT_EQ(registryValue("favourite"), "teal");
}

TEST_F(SettingsTest, VolumesReadBackAreClampedToTheirRange) {
    // The serializer itself writes NaN as (0/0).
    struct Case {
        const char* value;
        float volume;
    };
    // Out-of-range numbers are clamped: infinity and 7 become 1, while minus infinity and -0.5
    // become 0. NaN of either sign and text take the default 1, and 0.5 passes through unchanged.
    for (const Case& c : {Case{"(0/0)", 1.0f}, Case{"-(0/0)", 1.0f}, Case{"math.huge", 1.0f}, Case{"-math.huge", 0.0f},
                          Case{"7", 1.0f}, Case{"-0.5", 0.0f}, Case{"0.5", 0.5f}, Case{"'nan'", 1.0f}}) {
        SCOPED_TRACE(c.value);
        // Both volumes get the same value, so each case checks both keys.
        writeRegistry(std::string("shutdowncorrect = true, soundvolume = ") + c.value + ", musicvolume = " + c.value, true);
        start(kSettingsApp);
        EXPECT_FLOAT_EQ(settings().soundVolume(), c.volume);
        EXPECT_FLOAT_EQ(settings().musicVolume(), c.volume);
        stop();
    }
}

// A volume that is not a number from 0 to 1 is named once with the file,
// and the file is written back with the volume used, not as it was.
TEST_F(SettingsTest, VolumesThatAreNoVolumeAreNamedAndWrittenBackAsUsed) {
    struct Case {
        const char* value;
        const char* named;  // nullptr: a volume as it should be
        // The text registryValue has to return after the save.
        const char* written;
        // The volume the settings report during the run.
        float volume;
    };
    // Text that reads wholly as a number is used as that number, with a message; text with more
    // after the number takes the default 1. Numbers out of range are clamped and named: -3 becomes
    // 0, and 1e309, which reads as infinity, becomes 1.
    const Case cases[] = {
        {"'loud'", "is the text \"loud\", not a volume from 0 to 1; the default 1 is used", "1", 1.0f},
        {"'0.3'", "is the text \"0.3\", not a volume from 0 to 1; 0.3 is used", "0.3", 0.3f},
        {"'0.3 loud'", "the default 1 is used", "1", 1.0f},
        {"-3", "is -3, not a volume from 0 to 1; 0 is used", "0", 0.0f},
        {"1e309", "is inf, not a volume from 0 to 1; 1 is used", "1", 1.0f},
        {"0.75", nullptr, "0.75", 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        writeRegistry(std::string("shutdowncorrect = true, soundvolume = ") + c.value + ", musicvolume = " + c.value, true);
        // Clearing the record first keeps messages from earlier cases out of the search below.
        Kesh::Platform::clearDebugOutputRecord();
        start(kSettingsApp);
        EXPECT_FLOAT_EQ(settings().soundVolume(), c.volume);
        EXPECT_FLOAT_EQ(settings().musicVolume(), c.volume);
        // The explicit save plus the one at stop make two saves, so the naming-once check also
        // covers repeated saves.
        settings().save();
        stop();
        EXPECT_EQ(registryValue("soundvolume"), c.written);
        EXPECT_EQ(registryValue("musicvolume"), c.written);
        std::string said;
        for (const auto& line : Kesh::Platform::debugOutputRecord()) said += line;
        for (const char* key : {"\"soundvolume\" ", "\"musicvolume\" "}) {
            // Each message starts with the file path, a colon and a space, and then the quoted
            // key.
            const size_t at = said.find(registryFile() + ": " + key);
            if (!c.named) {
                EXPECT_EQ(at, std::string::npos) << said;
                continue;
            }
            ASSERT_NE(at, std::string::npos) << said;
            // The expected wording is searched for from the start of this key's message onward.
            EXPECT_NE(said.find(c.named, at), std::string::npos) << said;
            // The search starts at path size + 3, one character past the key's opening quote. With
            // path "p", for example, "p: \"soundvolume\" " is searched from index 4, so the first
            // message cannot match and a second one would.
            EXPECT_EQ(said.find(key, at + registryFile().size() + 3), std::string::npos) << "once: " << said;
        }
    }
}

TEST_F(SettingsTest, ValuesOfTheWrongKindGiveWayToTheDefaultsNamedOnceWithTheFile) {
    // A table and NaN as volumes and a table as a flag are unusable. fullscreen = false is usable,
    // and the text 'true' for customcursors is never named, so it counts as usable too.
    writeRegistry("shutdowncorrect = true, soundvolume = { 0.5 }, musicvolume = (0/0), usehints = {},"
                  "fullscreen = false, customcursors = 'true'",
                  true);
    Kesh::Platform::clearDebugOutputRecord();
    start(kSettingsApp);
    EXPECT_FLOAT_EQ(settings().soundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(settings().musicVolume(), 1.0f);
    EXPECT_TRUE(settings().getBool("usehints"));
    EXPECT_FALSE(settings().isFullscreen()) << "a usable value stays";
    EXPECT_TRUE(settings().getBool("customcursors"));
    // Two saves before stop check that each unusable value is named once per run and not once per
    // save.
    settings().save();
    settings().save();
    stop();
    EXPECT_EQ(registryValue("soundvolume"), "1");
    EXPECT_EQ(registryValue("musicvolume"), "1");
    EXPECT_EQ(registryValue("usehints"), "true");
    std::string said;
    for (const auto& line : Kesh::Platform::debugOutputRecord()) said += line;
    // Only the beginning of the musicvolume message is matched.
    for (const char* named : {"\"soundvolume\" is a table, not a volume", "\"musicvolume\" is ",
                              "\"usehints\" is a table, not a flag"}) {
        SCOPED_TRACE(named);
        const size_t at = said.find(registryFile() + ": " + named);
        ASSERT_NE(at, std::string::npos) << said;
        EXPECT_EQ(said.find(named, at + registryFile().size() + 3), std::string::npos) << "once: " << said;
    }
    // Usable values produce no message at all.
    EXPECT_EQ(said.find("fullscreen"), std::string::npos) << said;
    EXPECT_EQ(said.find("customcursors"), std::string::npos) << said;
}

TEST_F(SettingsTest, AFileThatCannotBeWrittenIsNamedOnceAndSoIsTheLostNormalExit) {
    start(kSettingsApp);
    stop();
    // A folder in the way of the temporary file (not empty, so that it
    // stays): no write works.
    KeshTest::makeDirs(registryFile() + ".tmp/kept");
    Kesh::Platform::clearDebugOutputRecord();
    start(kSettingsApp);
    // A change followed by two saves: every write fails, yet the failure is named only once.
    settings().setBool("usehints", false);
    settings().save();
    settings().save();
    stop();
    std::string said;
    for (const auto& line : Kesh::Platform::debugOutputRecord()) said += line;
    // The message starts with the path, and the reason follows in parentheses.
    const std::string failed = registryFile() + " could not be written (";
    const size_t at = said.find(failed);
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(failed, at + 1), std::string::npos) << "once: " << said;
    // The stop's normal-exit write fails too, and it gets a message of its own.
    EXPECT_NE(said.find("the normal end of this run could not be noted in " + registryFile()), std::string::npos)
        << said;
    // The true comes from the first run's stop, because this run's crash-mark write at start also
    // failed.
    EXPECT_EQ(registryValue("shutdowncorrect"), "true") << "the file stays as the last good write left it";
}

TEST_F(SettingsTest, ATableNestedTooDeeplyIsNamedOnceARun) {
    start(kSettingsApp);
    // Builds a chain of tables 81 deep under Kesh.settings.deep (the first table plus 80 nested
    // ones). The writer rejects that depth.
    lua().runString("local t = {} Kesh.settings.deep = t for i = 1, 80 do t.next = {} t = t.next end");
    Kesh::Platform::clearDebugOutputRecord();
    // Three saves run, and the check below allows only one message for all of them.
    for (int i = 0; i < 3; ++i) settings().save();
    std::string said;
    for (const auto& line : Kesh::Platform::debugOutputRecord()) said += line;
    const size_t at = said.find("nested deeper than");
    ASSERT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find("nested deeper than", at + 1), std::string::npos) << "once: " << said;
}

TEST_F(SettingsTest, ADamagedFileIsKeptBesideItAndNamedOnStderr) {
    KeshTest::makeDirs(saveDir("MyGame"));
    const std::string whole = "Kesh = Kesh or {}\nKesh.registry = { usehints = false, uniqueDeviceId = 'KEEPTHISDEVICEID' }\n";
    // Removing the last 10 characters leaves an unterminated string, so the file cannot load.
    const std::string cut = whole.substr(0, whole.size() - 10);
    KeshTest::writeFile(registryFile(), cut);
    Kesh::Platform::clearDebugOutputRecord();
    start(kSettingsApp);
    // The cut file gives no values, so usehints keeps its default of true instead of the false the
    // file held.
    EXPECT_TRUE(settings().getBool("usehints")) << "the defaults";
    ASSERT_TRUE(exists(registryFile() + ".damaged"));
    // The damaged text is kept byte for byte under the name registry.lua.damaged.
    EXPECT_EQ(KeshTest::readFile(registryFile() + ".damaged"), cut);
    std::string said;
    for (const auto& line : Kesh::Platform::debugOutputRecord()) said += line;
    EXPECT_NE(said.find(registryFile()), std::string::npos) << said;
    EXPECT_NE(said.find(".damaged"), std::string::npos) << said;
    // The new file loads; only the damaged one was kept, and a later damaged
    // file takes the next free name.
    stop();
    EXPECT_EQ(registryValue("usehints"), "true");
    // Exactly two files remain: the newly written registry.lua and the kept copy.
    EXPECT_EQ(filesIn(saveDir("MyGame")), (std::vector<std::string>{"registry.lua", "registry.lua.damaged"}));
    KeshTest::writeFile(registryFile(), "Kesh = {");
    start(kSettingsApp);
    stop();
    // registry.lua.damaged is already taken, so the second damaged file gets the suffix 1 and the
    // first copy stays as it was.
    EXPECT_EQ(KeshTest::readFile(registryFile() + ".damaged1"), "Kesh = {");
    EXPECT_EQ(KeshTest::readFile(registryFile() + ".damaged"), cut);
}

TEST_F(SettingsTest, ScriptsSeeTheSettingsTable) {
    start(kSettingsApp);
    // Kesh.settings is the live table: it shows the crash mark written at start, and a script's
    // change is seen by getBool without any reload.
    EXPECT_EQ(runLua("return tostring(Kesh.settings.shutdowncorrect)"), "false");
    lua().runString("Kesh.settings.usehints = false");
    EXPECT_FALSE(settings().getBool("usehints"));

    // A second entry makes new settings and publishes those.
    writeData("script/keep.lua", "firstSettings = Kesh.settings");
    // keep.lua runs between the two SettingsManager entries, so it holds on to the table the first
    // one published.
    start(
        "return { { name = 'Application', gameId = 'My:Game' }, { name = 'SettingsManager' },"
        "         { name = 'Lua', files = { { file = 'script/keep.lua' } } },"
        "         { name = 'SettingsManager' }, { name = 'TaskManager' } }");
    EXPECT_EQ(runLua("return tostring(firstSettings ~= Kesh.settings)"), "true");
    // The engine table's settings field is the very table the second settings object holds.
    EXPECT_TRUE(Kesh::LuaVar(lua().getEngineTable().get("settings")).equals(settings().getTable()));
}

TEST_F(SettingsTest, FullScreenSwitchOfTheWindowIsStored) {
    start(kSettingsApp);
    // A false payload is stored and saved at once, since the file already reads false before any
    // stop.
    app().dispatch(Kesh::Message(Kesh::MessageId::FullScreenChanged,
                                 new Kesh::TemplateMessageData<bool>(false)));
    EXPECT_FALSE(settings().isFullscreen());
    EXPECT_EQ(registryValue("fullscreen"), "false");
    // Other messages, and this one without its payload, change nothing.
    app().dispatch(Kesh::Message(Kesh::MessageId::FullScreenChanged));
    // The id is not FullScreenChanged, so its true payload is ignored.
    app().dispatch(Kesh::Message(999, new Kesh::TemplateMessageData<bool>(true)));
    EXPECT_FALSE(settings().isFullscreen());
}

TEST_F(SettingsTest, NormalExitMarksTheFileButAStoppedStartDoesNot) {
    // A run that ends through its frame limit exits normally (frames run
    // only while there is a window).
    writeScript(
        "return { { name = 'Application', gameId = 'My:Game' }, { name = 'SettingsManager' },"
        "         { name = 'GameWindow', width = 640, height = 480 },"
        "         { name = 'PlayerManager' }, { name = 'TaskManager' } }");
    // Headless with a limit of 2 frames, so run() ends by itself after two frames without any quit
    // call.
    Kesh::Platform::CommandLine options;
    options.headless = true;
    options.frames = 2;
    Kesh::Platform::initialize(options);
    {
        StartupTest::TestApp game("script/Application.lua");
        // The game is set as the global instance for its run and cleared before the block destroys
        // it.
        Kesh::Application::setInstance(&game);
        game.run();
        // run() shuts the services down before it returns, so the settings are already gone.
        EXPECT_FALSE(game.getSettings()) << "shut down";
        Kesh::Application::setInstance(nullptr);
    }
    EXPECT_EQ(registryValue("shutdowncorrect"), "true");
    // Platform state from this run is reset so that it does not reach the next games.
    Kesh::Platform::resetForTests();
    Kesh::Platform::setDebugOutputToStderr(false);

    // A script that quits during start-up: the rest of the list is skipped,
    // the services are not wired and the file keeps the crash mark, also
    // after the application is gone.
    writeScript(
        "return { { name = 'Application', gameId = 'My:Game' }, { name = 'SettingsManager' },"
        "         { name = 'Lua', files = { { file = 'script/quit.lua' } } },"
        "         { name = 'PlayerManager' }, { name = 'TaskManager' } }");
    writeData("script/quit.lua", "Kesh.exitApp()");
    {
        StartupTest::TestApp game("script/Application.lua");
        Kesh::Application::setInstance(&game);
        // init only runs the setup list. quit.lua calls Kesh.exitApp inside it, which stops the
        // list before PlayerManager and TaskManager.
        game.init();
        EXPECT_FALSE(game.isRunning());
        EXPECT_FALSE(game.getPlayerManager());
        EXPECT_FALSE(game.getTaskManager());
        // toNumberString is one of the functions added when the services are wired, so its absence
        // shows that the wiring was skipped.
        EXPECT_TRUE(game.getLuaState()->getEngineTable().get("toNumberString").isNil()) << "not wired";
        game.close();
        Kesh::Application::setInstance(nullptr);
    }
    // close is not a normal exit, so the crash mark written at start stays.
    EXPECT_EQ(registryValue("shutdowncorrect"), "false");
    {
        StartupTest::TestApp game("script/Application.lua");
        Kesh::Application::setInstance(&game);
        // A full run() of the same script also quits during start-up, so it leaves the mark as
        // well.
        game.run();
        Kesh::Application::setInstance(nullptr);
    }
    EXPECT_EQ(registryValue("shutdowncorrect"), "false");
}

TEST_F(SettingsTest, SettingsFilesThatTryToRunCodeAreReadAsDataOnly) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Each file sets usehints = false after its code. A file that fails gives no values at all, so
    // the default true shows that nothing from it was taken.
    const std::vector<Case> cases = {
        {"os.execute", "os.execute('touch PWNED')\nKesh = { registry = { usehints = false } }"},
        {"io.open", "io.open('PWNED', 'w'):write('x')\nKesh = { registry = { usehints = false } }"},
        {"loaders", "dofile('PWNED') require('os') loadstring('x')()\nKesh = { registry = { usehints = false } }"},
        {"metatable", "setmetatable(_G, {})\nKesh = { registry = { usehints = false } }"},
        // String methods would run (and allocate) past the instruction limit.
        {"string methods",
         "local x = ('a'):rep(40):find(('a-'):rep(12) .. 'b')\nKesh = { registry = { usehints = false } }"},
        // Files that would take gigabytes to run or to write back, and
        // precompiled code.
        {"memory", "local s = 'x' for i = 1, 30 do s = s .. s end Kesh = { registry = { usehints = false } }"},
        {"shared tables",
         "local t = {} for i = 1, 35 do t = {t, t} end Kesh = { registry = { usehints = false, x = t } }"},
        {"precompiled", KeshTest::precompiledLua("Kesh = { registry = { usehints = false } }")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole XDG folder is removed, so each case starts with no save state and no earlier
        // registry.
        std::filesystem::remove_all(xdg_);
        KeshTest::makeDirs(saveDir("MyGame"));
        KeshTest::writeFile(registryFile(), c.text);
        start(kSettingsApp);
        // A settings file that fails to load must not stop the game.
        EXPECT_TRUE(app().isRunning());
        EXPECT_TRUE(settings().getBool("usehints")) << "a file that fails gives nothing";
        EXPECT_FALSE(exists(saveDir("MyGame") + "/PWNED"));
        // Both the save folder and the working folder are checked for the file the code would
        // create.
        EXPECT_FALSE(exists("PWNED"));
        stop();
    }

    // Functions written into the data are dropped; the data is kept.
    std::filesystem::remove_all(xdg_);
    // Written plain, so the function values are part of the loaded text. setmetatable is absent
    // while the file runs, so mt becomes 'none'.
    writeRegistry(
        "shutdowncorrect = true, usehints = false, onLoad = function() HACKED = true end,"
        "nested = { keep = 1, run = function() HACKED = true end },"
        "mt = setmetatable and setmetatable({}, { __index = function() HACKED = true end }) or 'none'",
        false);
    start(kSettingsApp);
    EXPECT_FALSE(settings().getBool("usehints"));
    // Functions are dropped from both tables, and also at depth, while the other keys of the same
    // table stay.
    EXPECT_EQ(runLua("return tostring(Kesh.settings.onLoad) .. tostring(Kesh.registry.onLoad)"), "nilnil");
    EXPECT_EQ(runLua("return tostring(Kesh.settings.nested.keep) .. tostring(Kesh.settings.nested.run)"), "1nil");
    EXPECT_EQ(runLua("return tostring(Kesh.settings.mt)"), "none");
    EXPECT_EQ(runLua("return tostring(HACKED)"), "nil");
    // The next save writes no function either.
    EXPECT_EQ(savedText(registryFile()).find("function"), std::string::npos);
    EXPECT_EQ(registryValue("nested.keep"), "1");
    // Strings have their methods again once the file has run.
    EXPECT_EQ(runLua("return ('ok'):upper()"), "OK");
}

}  // namespace
