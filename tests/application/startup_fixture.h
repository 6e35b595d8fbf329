#pragma once
// A small game folder for start-up tests: the engine's real boot script, an
// application script written by the test, and a private saved-data folder
// (XDG_DATA_HOME points into the test's scratch folder while it runs).
// Saved files are read back with a separate, plain Lua interpreter, so the
// checks do not depend on the engine's own reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <lua.hpp>
#include <sys/inotify.h>
#include <unistd.h>

#include "application/engine_application.h"
#include "application/game_settings.h"
#include "application/player_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "core/scramble.h"
#include "geometry/random.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "support/test_support.h"

namespace StartupTest {

// Every setActive call of every TestPlayer, in order: (name, active).
inline std::vector<std::pair<std::string, bool>>& activationLog() {
    static std::vector<std::pair<std::string, bool>> log;
    return log;
}

// A profile class of the game's kind: it names its class in its records.
class TestPlayer : public Kesh::AbstractPlayer {
public:
    explicit TestPlayer(const Kesh::utf8string& playerName = Kesh::utf8string()) : AbstractPlayer(playerName) {
        setLuaClass("TestPlayer");
    }
    void saveTo(Kesh::LuaVar& record) override {
        AbstractPlayer::saveTo(record);
        record["class"] = "TestPlayer";
    }
    void setActive(bool value) override {
        active = value;
        activationLog().emplace_back(getName().bytes(), value);
    }
    static void registerLuaClass(Kesh::LuaState* state) {
        Kesh::registerDerivedLuaClass<Kesh::AbstractPlayer>(state, "TestPlayer", "AbstractPlayer");
    }

    bool active = false;
};

// The engine's application with the profile classes registered.
class TestApp : public Kesh::EngineApplication {
public:
    using EngineApplication::EngineApplication;
    void registerFactories() override {
        EngineApplication::registerFactories();
        objectFactory->registerShared<Kesh::AbstractPlayer>("AbstractPlayer");
        objectFactory->registerShared<TestPlayer>("TestPlayer");
    }
};

// The fixture over an application class: TestApp here, the game's own
// application in the game's tests.
template <typename App>
class StartupFixtureFor : public ::testing::Test {
protected:
    void SetUp() override {
        savedCwd_ = Kesh::Platform::GetCurrentDirectory();
        if (const char* xdg = std::getenv("XDG_DATA_HOME")) savedXdg_ = std::make_unique<std::string>(xdg);
        xdg_ = dir_.path() + "/xdg";
        ::setenv("XDG_DATA_HOME", xdg_.c_str(), 1);
        KeshTest::makeDirs(dir_.path() + "/bin");
        Kesh::Platform::setModuleFileName(dir_.path() + "/bin/kesh-game");
        dir_.write("data/engine/core.lua", KeshTest::readFile(KeshTest::sourceDir() + "/data/engine/core.lua"));
        dir_.write("data/engine/engine_classes.lua", "");
        Kesh::Platform::clearShellOpenRecord();
        activationLog().clear();
    }

    void TearDown() override {
        stop();
        Kesh::Platform::SetCurrentDirectory(savedCwd_);
        if (savedXdg_)
            ::setenv("XDG_DATA_HOME", savedXdg_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

    // Writes the application script and a data file of the game.
    void writeScript(const std::string& script) { dir_.write("data/script/Application.lua", script); }
    void writeData(const std::string& relative, const std::string& content) {
        dir_.write("data/" + relative, content);
    }

    // Makes the application and runs its start-up (init, not the loop).
    App& start(const std::string& script) {
        writeScript(script);
        return startAgain();
    }
    // The next program start over the same game and saved data.
    App& startAgain() {
        stop();
        if constexpr (std::is_constructible_v<App, const char*>)
            app_ = std::make_unique<App>("script/Application.lua");
        else
            app_ = std::make_unique<App>();
        Kesh::Application::setInstance(app_.get());
        app_->init();
        return *app_;
    }
    // Ends the program as destroying the application does (which marks a
    // normal exit when the settings still exist).
    void stop() {
        app_.reset();
        Kesh::Application::setInstance(nullptr);
        Kesh::Platform::SetCurrentDirectory(savedCwd_);
    }

    App& app() { return *app_; }
    Kesh::LuaState& lua() { return *app_->getLuaState(); }
    std::string runLua(const std::string& code) { return lua().runString(Kesh::utf8string(code)).toString().bytes(); }

    // The saved-data folder of a game id that is already safe as a name.
    std::string saveDir(const std::string& safeGameId) const { return xdg_ + "/Corvenpal/Games/" + safeGameId; }

    static bool exists(const std::string& path) { return std::filesystem::exists(path); }
    static std::string scramble(std::string text) {
        Kesh::descrambleBuffer(text.data(), static_cast<uint32_t>(text.size()));
        return text;
    }
    // A saved file's Lua text (saved files are scrambled on disk).
    static std::string savedText(const std::string& path) { return scramble(KeshTest::readFile(path)); }

    // Runs the Lua text of a saved file in a fresh interpreter and returns
    // tostring(expression), or "<error>" when the text does not run.
    static std::string evalSaved(const std::string& path, const std::string& expression) {
        return evalText(savedText(path), expression);
    }
    static std::string evalText(const std::string& text, const std::string& expression) {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        std::string result = "<error>";
        if (luaL_loadbuffer(L, text.data(), text.size(), "saved") == 0 && lua_pcall(L, 0, 0, 0) == 0) {
            const std::string code = "return tostring(" + expression + ")";
            if (luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0) result = lua_tostring(L, -1);
        }
        lua_close(L);
        return result;
    }

    // Files in a folder, by name.
    static std::vector<std::string> filesIn(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    KeshTest::TempDir dir_;
    std::string xdg_;
    std::unique_ptr<App> app_;

private:
    std::string savedCwd_;
    std::unique_ptr<std::string> savedXdg_;
};

class StartupFixture : public StartupFixtureFor<TestApp> {};

// What happens to the files of a folder while it is watched, in order:
// "create NAME" for a file made there, "replace NAME" for a file renamed
// onto NAME. A save writes a temporary file beside its target ("x.tmp")
// and renames it onto the target only when the bytes differ from those the
// program last wrote there, so every save shows as "create x.tmp".
class FolderEvents {
public:
    explicit FolderEvents(const std::string& folder) {
        KeshTest::makeDirs(folder);
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderEvents() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    bool watching() const { return fd_ >= 0; }

    // The events since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> events;
        alignas(inotify_event) char buffer[4096];
        ssize_t length;
        while (fd_ >= 0 && (length = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    events.push_back(std::string(event->mask & IN_CREATE ? "create " : "replace ") + event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return events;
    }

private:
    int fd_ = -1;
};

}  // namespace StartupTest
