// The application script's setup tables: each entry creates or configures
// its service in the script's order, ignored names change nothing, repeated
// entries replace their service, and the services are wired at the end.

#include "window/input_messages.h"
#include "application/startup_fixture.h"

#include "media/particles/particle_manager.h"
#include "resources/resource_manager.h"
#include "nodes/task_manager.h"

namespace {

// Turns the application script's list of setup tables into services and checks what results: the
// services, their options, the registered Lua scripts, the random seed and the debug output. Each
// test starts the engine with a short list. SetupTablesTest adds three readers: the task names in
// the task manager's order, the resource list files the resource manager registered, and eight
// draws from the global random generator. The draw reader advances the generator, so tests compare
// draws taken from separate starts and never two calls within one run.
class SetupTablesTest : public StartupTest::StartupFixture {
protected:
    std::vector<std::string> taskNames() {
        std::vector<std::string> names;
        for (const auto& task : app().getTaskManager()->getTasks()) names.push_back(task->getName().bytes());
        return names;
    }
    std::vector<std::string> resourceLists() {
        std::vector<std::string> files;
        for (const auto& f : app().getResourceManager()->getResourceListFiles()) files.push_back(f.bytes());
        return files;
    }
    std::vector<int> drawSequence() {
        std::vector<int> values;
        // Dereferences Kesh::Random::global without a check, so a Random entry must have run
        // first.
        for (int i = 0; i < 8; ++i) values.push_back(Kesh::Random::global->nextInt(0, 1000000));
        return values;
    }
};

TEST_F(SetupTablesTest, FrameRateOfTheTaskManager) {
    // maxFps is cut to a whole number before dividing 1000 by it: 24.9 becomes 24, and 1000 / 24 =
    // 41. A missing, zero, negative or text value gives 16, the same as 60.
    const std::vector<std::pair<std::string, int>> cases = {
        {"maxFps = 30", 33}, {"maxFps = 60", 16}, {"", 16}, {"maxFps = 24.9", 41},
        {"maxFps = 0", 16},  {"maxFps = -5", 16}, {"maxFps = 'fast'", 16},
    };
    for (const auto& [option, interval] : cases) {
        SCOPED_TRACE(option);
        start("return { { name = 'TaskManager', " + option + " } }");
        ASSERT_TRUE(app().getTaskManager());
        EXPECT_EQ(app().getTaskManager()->frameInterval, interval);
    }
}

TEST_F(SetupTablesTest, IgnoredAndUnknownEntriesChangeNothingAndUnknownOnesAreNamed) {
    // Names the engine knows but leaves out pass quietly. An unknown name, a name that is not
    // text, the differently cased 'application', and entries that lack a name or are not tables at
    // all are each reported.
    start(
        "return { { name = 'DownloadManager' }, { name = 'DebugMenu' }, { name = 'ComponentMover' },"
        "  { name = 'Log' }, { name = 'PhysicsManager' }, { name = 'iCloud' }, { name = 'DataGatherer' },"
        "  { name = 'AppStartCursor' }, { name = 'NoSuchService', gameId = 'x' }, { gameId = 'x' },"
        "  { name = 42 }, { name = 'application' }, 'TaskManager', 7, { name = 'TaskManager' } }");
    EXPECT_TRUE(app().isRunning());
    // No Application entry ran, so the game id keeps the placeholder.
    EXPECT_EQ(app().getGameId().bytes(), "<untitled>");
    EXPECT_FALSE(app().getSettings());
    EXPECT_FALSE(app().getPlayerManager());
    EXPECT_FALSE(app().getResourceManager());
    EXPECT_FALSE(app().getDataManager());
    EXPECT_FALSE(Kesh::Random::global);
    // The task manager still gets its two built-in tasks when no other service adds one.
    EXPECT_EQ(taskNames(), (std::vector<std::string>{"UpdateTask", "PurgeTask"}));
    // Nothing was created in the save area under the XDG folder.
    EXPECT_FALSE(exists(xdg_ + "/Corvenpal")) << "nothing was saved";
    // The names of services this engine leaves out pass quietly.
    const std::string unknown = "\" in script/Application.lua is passed over.\n";
    const std::string nameless = "An entry without a \"name\" in script/Application.lua is passed over.\n";
    // The fixture starts the game from outside its folder, which is said first.
    std::vector<std::string> said = Kesh::Platform::debugOutputRecord();
    ASSERT_FALSE(said.empty());
    // rfind with position 0 checks that the first line starts with this text.
    EXPECT_EQ(said.front().rfind("No game in the current folder ", 0), 0u) << said.front();
    said.erase(said.begin());
    // The messages come in list order, one per offending entry, and the non-table entries
    // 'TaskManager' and 7 count as nameless.
    EXPECT_EQ(said,
              (std::vector<std::string>{"Unknown entry \"NoSuchService" + unknown, nameless,
                                        "Unknown entry \"42" + unknown, "Unknown entry \"application" + unknown,
                                        nameless, nameless}));
}

TEST_F(SetupTablesTest, RepeatedEntriesReplaceTheirService) {
    start(
        "return { { name = 'TaskManager', maxFps = 30 }, { name = 'TaskManager', maxFps = 60 },"
        "  { name = 'ResourceManager', sku = 'first' }, { name = 'ResourceManager', sku = 'second' },"
        "  { name = 'Application', gameId = 'One' }, { name = 'Application', gameId = 'Two' } }");
    // The second TaskManager entry replaces the first, so 60 fps gives 16 and not 33.
    EXPECT_EQ(app().getTaskManager()->frameInterval, 16);
    EXPECT_EQ(app().getResourceManager()->getSku().bytes(), "second");
    EXPECT_EQ(app().getGameId().bytes(), "Two");
}

TEST_F(SetupTablesTest, LuaEntryRunsItsFilesWithTheirPriorities) {
    // Each script appends its own name, so the global ran records which files ran and in what
    // order.
    for (const char* f : {"once", "plain", "reload", "prio", "opt", "word"})
        writeData(std::string("script/") + f + ".lua", std::string("ran = (ran or '') .. '") + f + ",'");
    start(
        "return { { name = 'TaskManager' }, { name = 'Lua', files = {"
        "  { file = 'script/once.lua', reloadable = false },"
        "  { file = 'script/plain.lua' },"
        "  { file = 'script/missing.lua' },"
        "  { file = 'script/reload.lua', reloadable = true },"
        "  { file = 'script/prio.lua', prio = 5, reloadable = false },"
        "  { file = 'script/opt.lua', optional = true, prio = 3 },"
        "  { file = 'script/word.lua', prio = '7' } } } }");
    // missing.lua is not on disk, yet the files after it still run.
    EXPECT_EQ(app().getGlobal("ran").toString().bytes(), "once,plain,reload,prio,opt,word,");
    struct Registered {
        float priority;
        bool mustExist;
    };
    std::map<std::string, Registered> registered;
    // Maps each registered script entry to its priority and whether it must exist.
    for (const auto& e : lua().getScripts()) registered[e.name.bytes()] = {e.priority, e.mustExist};
    // once.lua has reloadable = false and no prio, and it ran but was not registered. prio.lua has
    // the same flag and a prio of 5, and it is registered.
    EXPECT_EQ(registered.count("script/once.lua"), 0u);
    // Without a usable prio the priority is 9999, and the text '7' is not taken as a number.
    EXPECT_EQ(registered["script/plain.lua"].priority, 9999.0f);
    EXPECT_EQ(registered["script/reload.lua"].priority, 9999.0f);
    EXPECT_EQ(registered["script/prio.lua"].priority, 5.0f);
    EXPECT_EQ(registered["script/opt.lua"].priority, 3.0f);
    // optional = true clears mustExist, which is otherwise true.
    EXPECT_FALSE(registered["script/opt.lua"].mustExist);
    EXPECT_TRUE(registered["script/plain.lua"].mustExist);
    EXPECT_EQ(registered["script/word.lua"].priority, 9999.0f);
    EXPECT_TRUE(app().getDataManager());
}

TEST_F(SetupTablesTest, ResourceListFilesAndTheirFallback) {
    writeData("res/good.lua", "return {}");
    writeData("res/broken.lua", "return {{{");
    writeData("res/broken.v1.lua", "return {}");
    writeData("res/none.v1.lua", "return {}");
    writeData("res/loc.lua", "not even lua {{{");
    writeData("res/list.txt", "plain list");
    struct Case {
        std::string fields;
        std::vector<std::string> lists;
    };
    // A compiled list that cannot be found or loaded is replaced by the same name with .v1.lua in
    // place of its extension, and that fallback has to load. With neither, no list is added. A
    // plain list only has to exist.
    const std::vector<Case> cases = {
        {"compiledFile = 'res/good.lua'", {"res/good.lua"}},
        {"compiledFile = 'res/broken.lua'", {"res/broken.v1.lua"}},
        {"compiledFile = 'res/none.dat'", {"res/none.v1.lua"}},
        {"compiledFile = 'res/absent.lua'", {}},
        {"compiledFile = 42", {}},
        // The localized list only has to exist; its fallback has to load.
        {"localizedCompiledFile = 'res/loc.lua'", {"res/loc.lua"}},
        {"localizedCompiledFile = 'res/none.lua'", {"res/none.v1.lua"}},
        {"file = 'res/list.txt'", {"res/list.txt"}},
        {"file = 'res/nothing.txt'", {}},
        {"compiledFile = 'res/broken.lua', localizedCompiledFile = 'res/loc.lua', file = 'res/list.txt'",
         {"res/broken.v1.lua", "res/loc.lua", "res/list.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // The sku is given with every case to show that it is kept whatever the list fields do.
        start("return { { name = 'ResourceManager', sku = 'deluxe', " + c.fields + " }, { name = 'TaskManager' } }");
        ASSERT_TRUE(app().getResourceManager());
        EXPECT_EQ(resourceLists(), c.lists);
        EXPECT_EQ(app().getResourceManager()->getSku().bytes(), "deluxe");
    }
    start("return { { name = 'ResourceManager', sku = 5 }, { name = 'TaskManager' } }");
    // A sku that is not text gives an empty sku.
    EXPECT_EQ(app().getResourceManager()->getSku().bytes(), "");
}

TEST_F(SetupTablesTest, ResourceKindsFollowTheirServices) {
    // A list read before the renderer knows no images; after it, it does.
    writeData("res/list.lua", "resourceList = { a = { class = 'Mask', id = 'm', file = 'none.png', sections = 's' },"
                              " b = { class = 'Sound', id = 'snd', file = 'x.ogg', sections = 's' } }");
    // With only a ResourceManager, the Mask entry is found, the Sound entry is not, and there is
    // no Image factory.
    start("return { { name = 'ResourceManager', compiledFile = 'res/list.lua' }, { name = 'TaskManager' } }");
    EXPECT_NE(app().getResourceManager()->findResource("m:s"), nullptr);
    EXPECT_EQ(app().getResourceManager()->findResource("snd:s"), nullptr);
    EXPECT_FALSE(app().getObjectFactory()->hasSharedFactory("Image"));
    // With SoundManager, GameWindow and Renderer listed before the ResourceManager, the Sound
    // entry is found and the Image and Font factories exist.
    start("return { { name = 'SoundManager' }, { name = 'GameWindow', width = 64, height = 48 }, { name = 'Renderer' },"
          " { name = 'ResourceManager', compiledFile = 'res/list.lua' }, { name = 'TaskManager' } }");
    EXPECT_NE(app().getResourceManager()->findResource("snd:s"), nullptr);
    EXPECT_TRUE(app().getObjectFactory()->hasSharedFactory("Image"));
    EXPECT_TRUE(app().getObjectFactory()->hasSharedFactory("Font"));
}

TEST_F(SetupTablesTest, FixedSeedRepeatsTheSequenceAndTheClockSeedDoesNot) {
    start("return { { name = 'Random', seed = { value = 42 } }, { name = 'TaskManager' } }");
    ASSERT_TRUE(Kesh::Random::global);
    const std::vector<int> first = drawSequence();
    startAgain();
    // startAgain with the fixed seed 42 must repeat the same eight draws.
    EXPECT_EQ(drawSequence(), first);
    // A generator built directly with 42 draws the same numbers, so the entry seeds with the value
    // as given.
    Kesh::Random reference(42);
    std::vector<int> expected;
    for (int i = 0; i < 8; ++i) expected.push_back(reference.nextInt(0, 1000000));
    EXPECT_EQ(first, expected);

    // Without a seed the clock decides.
    std::vector<std::vector<int>> runs;
    for (uint64_t clock : {1000u, 5000u}) {
        // The virtual clock fixes the time the Random entry seeds from, so the state must match a
        // generator seeded with that clock value.
        Kesh::Platform::setVirtualClock(true, clock);
        start("return { { name = 'Random' }, { name = 'TaskManager' } }");
        EXPECT_EQ(Kesh::Random::global->state(), Kesh::Random(static_cast<int64_t>(clock)).state());
        runs.push_back(drawSequence());
    }
    EXPECT_NE(runs[0], runs[1]);

    // The value is truncated toward zero; one that is not a usable number
    // seeds with 0.
    const std::vector<std::pair<std::string, int64_t>> seeds = {
        {"{ value = 7.9 }", 7}, {"{ value = -7.9 }", -7},   {"{ value = 2^40 }", int64_t(1) << 40},
        {"{}", 0},              {"{ value = 'x' }", 0},     {"{ value = 1e300 }", 0},
        {"{ value = 0/0 }", 0}, {"{ value = -1/0 }", 0},
    };
    for (const auto& [seed, value] : seeds) {
        SCOPED_TRACE(seed);
        start("return { { name = 'Random', seed = " + seed + " }, { name = 'TaskManager' } }");
        ASSERT_TRUE(Kesh::Random::global);
        EXPECT_EQ(Kesh::Random::global->state(), Kesh::Random(value).state());
    }
}

TEST_F(SetupTablesTest, ServicesAreWiredAfterTheLastEntry) {
    // While the entries still run, probe.lua records the Lua types of three values that the wiring
    // adds.
    writeData("script/probe.lua",
              "during = type(Kesh.toNumberString) .. ',' .. type(Kesh.computerName) .. ',' .. type(Kesh.getText)");
    start(
        "return { { name = 'Application', gameId = 'Wired' }, { name = 'PlayerManager' },"
        "  { name = 'SettingsManager' }, { name = 'Lua', files = { { file = 'script/probe.lua' } } },"
        "  { name = 'ResourceManager' }, { name = 'TaskManager' } }");
    // Functions of the wired services do not exist while the entries run.
    EXPECT_EQ(app().getGlobal("during").toString().bytes(), "nil,nil,nil");
    EXPECT_EQ(runLua("return type(Kesh.toNumberString) .. ',' .. type(Kesh.computerName) .. ',' .. type(Kesh.getText)"),
              "function,string,function");
    // The tasks in the order they were added: the update and purge tasks,
    // then the store.
    EXPECT_EQ(taskNames(), (std::vector<std::string>{"UpdateTask", "PurgeTask", "PlayerManager"}));
    // Every task points back to the task manager that holds it.
    for (const auto& task : app().getTaskManager()->getTasks())
        EXPECT_EQ(task->getManager(), app().getTaskManager().get()) << task->getName().bytes();
    // The settings listen to the application.
    app().dispatch(Kesh::Message(Kesh::MessageId::FullScreenChanged,
                                 new Kesh::TemplateMessageData<bool>(false)));
    EXPECT_FALSE(app().getSettings()->isFullscreen());
}

TEST_F(SetupTablesTest, EntriesAfterAStopAreNotApplied) {
    writeData("script/stop.lua", "Kesh.exitApp()");
    // stop.lua quits while the list runs, so the second Application entry and PlayerManager are
    // never applied.
    start(
        "return { { name = 'Application', gameId = 'Stopped' }, { name = 'TaskManager' },"
        "  { name = 'Lua', files = { { file = 'script/stop.lua' } } },"
        "  { name = 'Application', gameId = 'Later' }, { name = 'PlayerManager' } }");
    EXPECT_FALSE(app().isRunning());
    EXPECT_EQ(app().getGameId().bytes(), "Stopped");
    EXPECT_FALSE(app().getPlayerManager());
    // Even the two built-in tasks are missing, so they come from the wiring step and not from the
    // TaskManager entry itself.
    EXPECT_TRUE(app().getTaskManager()->getTasks().empty()) << "services were not wired";
    // No frame ran after the stop.
    EXPECT_EQ(Kesh::Platform::frameCount(), 0u);
}

}  // namespace

TEST_F(SetupTablesTest, ParticleManagerEntryMakesTheKitLibraryAndItsDevice) {
    start("return { { name = 'TaskManager' } }");
    EXPECT_FALSE(app().getParticleManager());
    // With no ParticleManager entry there is no manager, and a library load reports kNoManager.
    EXPECT_EQ(Kesh::ParticleLibrary().load("any.pyro"), Kesh::ParticleLibrary::kNoManager);
    start("return { { name = 'TaskManager' }, { name = 'ParticleManager', capacity = 3 } }");
    ASSERT_TRUE(app().getParticleManager());
    EXPECT_TRUE(app().getParticleManager()->hasKitLibrary());
    EXPECT_TRUE(app().getParticleManager()->getDevice());
    // With the manager in place, a missing file reports kLoadFailed instead.
    EXPECT_EQ(Kesh::ParticleLibrary().load("missing.pyro"), Kesh::ParticleLibrary::kLoadFailed);
}
