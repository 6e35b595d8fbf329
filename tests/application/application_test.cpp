// Start-up, frame loop and shutdown of the application object, driven with
// small data folders written by the tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "application/engine_application.h"
#include "files/archive.h"
#include "files/karc_writer.h"
#include "script/lua_state.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "nodes/task_manager.h"
#include "support/test_support.h"

namespace {

using Kesh::Application;
using App = Kesh::EngineApplication;
using KeshTest::TempDir;

// Keeps the process's current folder and the global application pointer
// as they were.
class ApplicationTest : public ::testing::Test {
protected:
    // The current folder is saved because findDataFolder and the file system's lookups change it.
    void SetUp() override { savedCwd_ = Kesh::Platform::GetCurrentDirectory(); }
    void TearDown() override {
        Kesh::Platform::SetCurrentDirectory(savedCwd_);
        // Clears the global pointer, so that the next test never reaches an application destroyed
        // with this test's scope.
        Application::setInstance(nullptr);
    }

    // Pretends the executable lives in dir/bin.
    void placeExecutable(const TempDir& dir) {
        KeshTest::makeDirs(dir.path() + "/bin");
        // The executable's folder decides the data folder candidates after the current one:
        // dir/bin, dir/bin/../data and dir/bin/data appear in these tests.
        Kesh::Platform::setModuleFileName(dir.path() + "/bin/kesh-game");
    }

    // A data folder whose boot scripts append their names to the global
    // "bootOrder", and whose application script is the given text.
    static void writeBootScripts(const TempDir& dir, const std::string& folder, const std::string& appScript) {
        // An empty folder writes the scripts at the temporary folder's root.
        const std::string base = folder.empty() ? "" : folder + "/";
        // Only branding and core create bootOrder; engine_classes and the application script
        // append to it without creating it, so they fail if run before either.
        dir.write(base + "branding/branding.lua", "bootOrder = bootOrder or {} table.insert(bootOrder, 'branding')");
        dir.write(base + "engine/core.lua", "bootOrder = bootOrder or {} table.insert(bootOrder, 'core')");
        dir.write(base + "engine/engine_classes.lua", "table.insert(bootOrder, 'engine_classes')");
        dir.write(base + "script/Application.lua", appScript);
    }

    // Joins every recorded debug output string, so that whole messages can be compared.
    static std::string debugText() {
        std::string all;
        for (const auto& s : Kesh::Platform::debugOutputRecord()) all += s;
        return all;
    }

    std::string savedCwd_;
};

// A maxFps of 30 gives a frame interval of 33 ms (1000 / 30, rounded down), as the boot test
// checks.
const char* kMinimalApp =
    "table.insert(bootOrder, 'application')\n"
    "return { { name = 'TaskManager', maxFps = 30 } }\n";

// Only data/ holds install.dat, and bin/ holds a different file, so the search must look for
// install.dat in every folder before it settles on a folder for another name.
TEST_F(ApplicationTest, DataFolderSearchTriesEachFileInAllFoldersFirst) {
    TempDir dir;
    placeExecutable(dir);
    dir.write("bin/main.dat", "");
    dir.write("data/install.dat", "");
    Kesh::Platform::SetCurrentDirectory(dir.path());
    App app("script/Application.lua");
    ASSERT_TRUE(app.findDataFolder("install.dat"));
    // The folder keeps its unnormalised bin/../data form, while the current folder reports the
    // resolved path.
    EXPECT_EQ(app.getDataFolder().bytes(), dir.path() + "/bin/../data");
    EXPECT_EQ(Kesh::Platform::GetCurrentDirectory(), dir.path() + "/data");
}

// Both the current folder and bin/ hold the file, and the current folder wins.
TEST_F(ApplicationTest, DataFolderSearchPrefersTheCurrentFolder) {
    TempDir dir;
    placeExecutable(dir);
    dir.write("bin/install.dat", "");
    dir.write("elsewhere/install.dat", "");
    Kesh::Platform::SetCurrentDirectory(dir.path() + "/elsewhere");
    App app("script/Application.lua");
    ASSERT_TRUE(app.findDataFolder("install.dat"));
    EXPECT_EQ(app.getDataFolder().bytes(), dir.path() + "/elsewhere");
}

// A failed search must leave the current folder where it started.
TEST_F(ApplicationTest, DataFolderSearchFailureRestoresTheCurrentFolder) {
    TempDir dir;
    placeExecutable(dir);
    dir.write("data/install.dat/placeholder", "");  // a folder of that name does not count
    Kesh::Platform::SetCurrentDirectory(dir.path());
    App app("script/Application.lua");
    EXPECT_FALSE(app.findDataFolder("install.dat"));
    EXPECT_EQ(Kesh::Platform::GetCurrentDirectory(), dir.path());
    // After a failure the data folder still reports dir/bin/data.
    EXPECT_EQ(app.getDataFolder().bytes(), dir.path() + "/bin/data");
}

TEST_F(ApplicationTest, TheArchivesAndLanguageFoldersAreMountedOverTheLooseFiles) {
    TempDir dir;
    placeExecutable(dir);
    writeBootScripts(dir, "data", kMinimalApp);
    // Each file lies in some of the places; the one searched first gives
    // its content, which names the place.
    const auto archive = [&dir](const std::string& name, const std::vector<std::string>& files) {
        Kesh::Karc::Writer writer;
        // Each stored file's content is its archive's name, so reading a file tells which archive
        // served it.
        for (const std::string& file : files) writer.add(file, name, Kesh::Karc::MethodStored);
        ASSERT_TRUE(writer.writeFile(dir.path() + "/data/" + name));
    };
    archive("main.dat", {"a", "b", "c", "d", "e", "f"});
    archive("main_en.dat", {"a", "g"});
    archive("install.dat", {"a", "b", "c"});
    archive("1.dat", {"b", "c"});
    // The language folder's files hold "loc1", the name of the root that mounts it.
    for (const char* file : {"c", "d"}) dir.write(std::string("data/en.lproj/") + file, "loc1");
    dir.write("data/localization/en.lproj/d", "localization");
    for (const char* file : {"e", "h"}) dir.write(std::string("data/") + file, "loose");
    App app("script/Application.lua");
    Application::setInstance(&app);
    app.init();
    ASSERT_TRUE(app.isRunning());

    std::vector<std::string> roots;
    // The roots in search order, first searched first.
    for (const auto& root : app.getFileSystem()->getRoots()) roots.push_back(root->getName().bytes());
    EXPECT_EQ(roots, (std::vector<std::string>{"loc3", "loc2", "loc1", "1.dat", "install.dat", "main.dat",
                                                "main.dat_loc", "work", "root"}));
    const std::map<std::string, std::string> expected = {
        {"a", "install.dat"},   // install.dat over main.dat and its twin
        {"b", "1.dat"},         // 1.dat over install.dat
        {"c", "loc1"},          // the language folder over every archive
        {"d", "localization"},  // its "localization" folder over that
        {"e", "main.dat"},      // an archive over a loose file
        {"f", "main.dat"},
        {"g", "main_en.dat"},   // the twin after its archive
        {"h", "loose"},
    };
    // The language folders are the data folder's, wherever the current
    // folder goes later (loading a resource makes its own folder current):
    // another folder's language folders are never read.
    for (const char* file : {"c", "d"}) dir.write(std::string("elsewhere/en.lproj/") + file, "elsewhere");
    dir.write("elsewhere/localization/en.lproj/d", "elsewhere");
    // Every lookup is made twice: from the starting folder and again after the current folder
    // moves to elsewhere/, whose own language folders must never answer.
    for (const std::string current : {"", "/elsewhere"}) {
        if (!current.empty()) Kesh::Platform::SetCurrentDirectory(dir.path() + current);
        for (const auto& [file, place] : expected) {
            auto stream = app.getFileSystem()->openFile(Kesh::utf8string(file));
            ASSERT_TRUE(stream) << file << " " << current;
            std::string content(64, '\0');
            // Reads at most 64 bytes. A negative count from a failed read is clamped to 0, giving
            // an empty string that fails the comparison.
            content.resize(static_cast<size_t>(std::max(0, stream->read(content.data(), 64))));
            EXPECT_EQ(content, place) << file << " " << current;
        }
    }
}

// With no data anywhere, run reports every folder it searched, exits with 1, runs no frame and
// leaves no Lua state.
TEST_F(ApplicationTest, MissingDataReportsAndStopsWithoutFrames) {
    TempDir dir;
    placeExecutable(dir);
    Kesh::Platform::SetCurrentDirectory(dir.path());
    App app("script/Application.lua");
    Application::setInstance(&app);
    app.run();
    // Every folder searched is named, the current one first.
    std::string looked;
    for (const std::string& folder : Kesh::EngineApplication::dataFolderCandidates())
        looked += (looked.empty() ? "" : ", ") + folder;
    EXPECT_EQ(debugText(), "Error: Couldn't find 'script/Application.lua' nor 'main.dat' (looked in " + looked + ")\n");
    // rfind from position 0 returning 0 checks a prefix: the current folder comes first, then
    // bin/.
    EXPECT_EQ(looked.rfind(dir.path() + ", " + dir.path() + "/bin, ", 0), 0u) << looked;
    EXPECT_EQ(app.getExitCode(), 1);
    EXPECT_EQ(Kesh::Platform::frameCount(), 0u);
    EXPECT_FALSE(app.getLuaState());
}

TEST_F(ApplicationTest, BootScriptsRunInOrderBeforeTheApplicationScript) {
    TempDir dir;
    placeExecutable(dir);
    writeBootScripts(dir, "data", kMinimalApp);
    App app("script/Application.lua");
    Application::setInstance(&app);
    app.init();
    ASSERT_TRUE(app.isRunning());
    Kesh::LuaVar order = app.getLuaState()->runString("return table.concat(bootOrder, ',')");
    EXPECT_EQ(order.toString(), "branding,core,engine_classes,application");
    // 30 fps gives 33 ms.
    EXPECT_EQ(app.getTaskManager()->frameInterval, 33);
    EXPECT_EQ(Kesh::Platform::frameCount(), 1u);  // init runs the first frame
    EXPECT_EQ(app.getExitCode(), 0);
    // The script tables exist before the boot scripts run.
    for (const char* name : {"texts", "setups", "scenes", "dialogs", "blueprints"})
        EXPECT_TRUE(app.getGlobal(name).isTable()) << name;
}

// Without core.lua the boot stops after branding, so the application script and engine_classes
// never append their names.
TEST_F(ApplicationTest, WithoutCoreScriptTheApplicationScriptNeverRuns) {
    TempDir dir;
    placeExecutable(dir);
    writeBootScripts(dir, "data", kMinimalApp);
    std::remove((dir.path() + "/data/engine/core.lua").c_str());
    Kesh::Platform::SetCurrentDirectory(dir.path() + "/data");  // the game's own folder: nothing more is said
    App app("script/Application.lua");
    Application::setInstance(&app);
    app.init();
    EXPECT_FALSE(app.isRunning());
    EXPECT_EQ(app.getLuaState()->runString("return table.concat(bootOrder, ',')").toString(), "branding");
    EXPECT_EQ(debugText(), "Error: the game folder has no 'engine/core.lua', the engine's boot script\n");
    EXPECT_EQ(app.getExitCode(), 1);
}

TEST_F(ApplicationTest, ApplicationScriptWithoutTaskManagerRefusesToStart) {
    TempDir dir;
    placeExecutable(dir);
    // An application entry alone is not enough: with no TaskManager entry, run refuses before the
    // first frame.
    writeBootScripts(dir, "data", "return { { name = 'Application', gameId = 'x' } }");
    App app("script/Application.lua");
    Application::setInstance(&app);
    app.run();
    EXPECT_NE(debugText().find("no \"TaskManager\" entry"), std::string::npos) << debugText();
    EXPECT_EQ(app.getExitCode(), 1);
    EXPECT_EQ(Kesh::Platform::frameCount(), 0u);
}

// An unknown service entry is passed over, and "language" is written even though the script set
// it.
TEST_F(ApplicationTest, ApplicationEntrySetsIdentityAndGlobals) {
    TempDir dir;
    placeExecutable(dir);
    writeBootScripts(dir, "data",
                     "language = 'stale'\n"
                     "return { { name = 'Application', gameId = 'MyGame', gameVersion = '2.1' },"
                     "         { name = 'UnknownService' }, { name = 'Log' },"
                     "         { name = 'TaskManager' } }");
    App app("script/Application.lua");
    Application::setInstance(&app);
    app.init();
    EXPECT_EQ(app.getGameId().bytes(), "MyGame");
    EXPECT_TRUE(app.getGlobal("language").isNil());  // always written, nil when absent
    EXPECT_EQ(app.getGlobal("gameVersion").toString().bytes(), "2.1");
    // Without maxFps the interval is 16 ms.
    EXPECT_EQ(app.getTaskManager()->frameInterval, 16);
}

// Files run in list order whatever their priority. Files marked reloadable = false do not register
// unless given a prio, and a file without a prio registers at 9999.
TEST_F(ApplicationTest, LuaEntryRunsFilesWithTheirRerunPriorities) {
    TempDir dir;
    placeExecutable(dir);
    writeBootScripts(dir, "data",
                     "return { { name = 'TaskManager' }, { name = 'Lua', files = {"
                     "  { file = 'script/once.lua', reloadable = false },"
                     "  { file = 'script/plain.lua' },"
                     "  { file = 'script/early.lua', prio = 2.5, reloadable = false } } } }");
    for (const char* f : {"once", "plain", "early"})
        dir.write(std::string("data/script/") + f + ".lua", std::string("ran = (ran or '') .. '") + f + ",'");
    App app("script/Application.lua");
    Application::setInstance(&app);
    app.init();
    EXPECT_EQ(app.getGlobal("ran").toString().bytes(), "once,plain,early,");
    // Registered files and their priorities; "once" ran without registering.
    std::map<std::string, float> registered;
    float previous = -1.0f;
    for (const auto& e : app.getLuaState()->getScripts()) {
        registered[e.name.bytes()] = e.priority;
        // The registered scripts come in non-decreasing priority.
        EXPECT_LE(previous, e.priority);  // kept in rerun order
        previous = e.priority;
    }
    // Branding never registers, while core and engine_classes carry their own low priorities.
    const std::map<std::string, float> expected = {{"engine/core.lua", 0.1f},
                                                   {"engine/engine_classes.lua", 0.2f},
                                                   {"script/early.lua", 2.5f},
                                                   {"script/plain.lua", 9999.0f},
                                                   {"script/Application.lua", 9999.0f}};
    EXPECT_EQ(registered, expected);
}

TEST_F(ApplicationTest, ExitAppFromAFrameEndsTheLoopAfterThatFrame) {
    TempDir dir;
    placeExecutable(dir);
    // Frames run only while there is a window to show them.
    writeBootScripts(dir, "data",
                     "return { { name = 'GameWindow', width = 640, height = 480, fullScreen = false },"
                     "         { name = 'TaskManager' } }");
    Kesh::Platform::setVirtualClock(true, 1000);

    struct Quitter : Kesh::iTask {
        Quitter() : iTask("Quitter") {}
        void update(int) override {
            // exitApp is run from script on the third update, so the loop must stop after
            // finishing that frame.
            if (++frames == 3) Application::instance->getLuaState()->runString("Kesh.exitApp()");
        }
        int frames = 0;
    };
    App app("script/Application.lua");
    Application::setInstance(&app);
    app.init();
    auto quitter = std::make_shared<Quitter>();
    // Added after init, so it runs within the main loop's frames.
    app.getTaskManager()->addTaskAndLink(quitter);
    app.mainLoop();
    EXPECT_EQ(quitter->frames, 3);
    EXPECT_FALSE(app.isRunning());
}

TEST_F(ApplicationTest, FrameLimitClosesTheProgramAndFramesArePaced) {
    TempDir dir;
    placeExecutable(dir);
    writeBootScripts(dir, "data",
                     "return { { name = 'GameWindow', width = 640, height = 480, fullScreen = false },"
                     "         { name = 'TaskManager', maxFps = 50 } }");
    Kesh::Platform::CommandLine options;
    options.frames = 5;
    // With maxFps 50 the interval is 1000 / 50 = 20 ms. Five frames take 5 × 20 = 100 ms, plus the
    // last 4 ms step, for 104 ms.
    options.fixedStepMs = 4;
    Kesh::Platform::initialize(options);
    App app("script/Application.lua");
    Application::setInstance(&app);
    const uint64_t start = Kesh::Platform::timeGetTime64();
    app.run();
    EXPECT_EQ(Kesh::Platform::frameCount(), 5u);
    // Each frame lasts the 20 ms interval (4 ms of step, the rest slept);
    // the last frame's step passes after it has run.
    EXPECT_EQ(Kesh::Platform::timeGetTime64() - start, 5u * 20u + 4u);
    // run shuts down after the frame limit, releasing the Lua state.
    EXPECT_FALSE(app.getLuaState());  // shut down
}

TEST_F(ApplicationTest, QueuedMessagesReachListenersWithTheNextFrame) {
    TempDir dir;
    placeExecutable(dir);
    writeBootScripts(dir, "data", "return { { name = 'TaskManager' } }");
    Kesh::Platform::setVirtualClock(true, 0);
    struct Listener : Kesh::iMessageListener {
        void onMessage(const Kesh::Message& m) override { ids.push_back(m.id); }
        std::vector<int> ids;
    } listener;
    App app("script/Application.lua");
    Application::setInstance(&app);
    app.init();
    app.addListener(&listener);
    // Sending queues the message, and no listener hears it before the next frame.
    app.send(Kesh::Message(4242), 1);
    EXPECT_TRUE(listener.ids.empty());
    // Stamps the clock and then runs one frame by hand, as the main loop would.
    app.getTaskManager()->stampClock();
    app.getTaskManager()->update();
    EXPECT_EQ(listener.ids, std::vector<int>{4242});
    app.removeListener(&listener);
}

TEST_F(ApplicationTest, ScriptHandlesHeldPastShutdownAreReleasedHarmlessly) {
    TempDir dir;
    placeExecutable(dir);
    writeBootScripts(dir, "data", "return { { name = 'TaskManager' } }");
    // A derived application's member that holds a script value goes after
    // the engine's shutdown has closed the Lua state.
    struct HoldingApp : App {
        using App::App;
        Kesh::LuaVar held;
    };
    HoldingApp app("script/Application.lua");
    Application::setInstance(&app);
    app.init();
    app.held = app.getLuaState()->runString("return { 1, 2, 3 }");
    ASSERT_TRUE(app.held.isTable());
    // close shuts the Lua state while held still exists. Afterwards held reports no table, and its
    // destruction at the end of the scope must not touch the closed state.
    app.close();
    EXPECT_FALSE(app.getLuaState());
    EXPECT_FALSE(app.held.isTable());  // the closed state holds nothing
}

}  // namespace
