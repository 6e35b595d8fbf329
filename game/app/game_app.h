#pragma once
// The game's application: the engine's application with the game's
// classes, Lua globals and engine-table functions, the game's default
// volumes, a player profile made sure of, and the scene "splash" opened
// when start-up is done. It also keeps two pieces of game-wide state: the
// deadline of the quit question and the story-skip flag.

#include <cstdint>

#include "application/engine_application.h"
#include "game/sprites/app_services.h"

class GameApp : public Kesh::EngineApplication, public AppServices {
public:
    static constexpr uint64_t kQuitConfirmMs = 3000;

    GameApp();

    // The engine's classes, then the game's, in their fixed order.
    void registerFactories() override;
    void setupSubsystem(const Kesh::LuaVar& setup) override;
    // The globals "isWindows" and "isWin32", then the engine's Lua start-up.
    void initLua() override;
    // The engine-table functions, a profile, and the scene "splash" asked
    // for; a game without a "splash" blueprint cannot start.
    void start() override;
    // The engine's task manager, then the current profile made active, so
    // that its per-frame work joins the task manager.
    void createTaskManager(const Kesh::LuaVar& setup) override;
    // Settings with the volumes of the Lua globals "defaultMusicVolume" and
    // "defaultSoundVolume" (0 when missing or not numbers).
    void createGameSettings(const Kesh::LuaVar& setup) override;

    // The player asks to quit: in the splash scene, or without a scene, the
    // program ends; elsewhere the question "QUESTION_QUIT" opens, and a
    // request made while it is open ends the program once it has been
    // open longer than kQuitConfirmMs. A request made while the scenes
    // change (a switch asked for or a transition running) waits for the
    // scene to come, which asks it again when it is activated; the time
    // counts from the first request.
    void showQuitMessage() override;
    bool isQuitWaitingForScene() const override { return quitWaitsForScene_; }
    // The message "PROFILES_NOT_SAVED" over the current scene; false while
    // there is none to stay in (the branding, a change of scenes), so that
    // the profile store asks again at the next frame.
    bool showProfilesNotSaved();
    // A switch of scenes is asked for or a transition is running.
    bool isSceneChanging() const;
    // Stores the story-skip flag and answers its previous value.
    bool setSkipping(bool value) override;
    bool isSkipping() const override { return storySkipping_; }
    // Without any profile, a first one of that name ("Brisenne" when the
    // name is empty) becomes current with a new game's progress, saved.
    void ensurePlayer(const Kesh::utf8string& name);

    uint64_t getQuitConfirmDeadline() const { return quitConfirmDeadline_; }

    // The file paths of a folder (in every mounted root) whose file names
    // begin with prefix, compared byte for byte over the prefix's length in
    // code points.
    Kesh::KeshVector<Kesh::utf8string> shiftFiles(const Kesh::utf8string& prefix, const Kesh::utf8string& folder);
    // The mouse cursor in game units (screen pixels without a window).
    Kesh::Point_t<float> mouseCursorPosition() const;

private:
    void bindGameFunctions();

    uint64_t quitConfirmDeadline_ = 0;
    bool quitWaitsForScene_ = false;
    bool storySkipping_ = false;
};

// The program's run: makes the one GameApp, publishes it, runs it and
// destroys it; answers the exit code.
int gameMain();
