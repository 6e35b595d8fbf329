#pragma once
// SceneEx: the base of every game scene, Lua class "SceneEx" on "Scene",
// created by that name through the game's class registry. A game scene is
// 2048 x 1536 game units and serves one visit: shown, it frees the sounds
// still loaded and listens to application messages; deactivated, it stops
// the looped sound, drops its cheats and stops listening; hidden, it marks
// itself obsolete and leaves its scene manager's list, so the next visit
// builds a fresh scene. A quit request opens the game's quit question; one
// made while the scenes changed is asked when the scene to come activates.

#include "core/messages.h"
#include "scenes/scene.h"
#include "script/object_factory.h"

class YesNoDialog;
struct ShiftQueue;

namespace Kesh {
class GameWindow;
class ResourceManager;
}  // namespace Kesh

class SceneEx : public Kesh::Scene, public Kesh::iMessageListener {
public:
    static constexpr float kWidth = 2048.0f;
    static constexpr float kHeight = 1536.0f;

    SceneEx();
    ~SceneEx() override;
    void onMessage(const Kesh::Message& message) override { (void)message; }
    // The game's quit question; the window stays open.
    bool onQuitRequest() override;
    // The game's message box with one OK button, in the scene's dialog list
    // and not shown (the caller shows it), from the setup's "message",
    // "header", "setup" (the blueprint, "yes_no" by default), "yes" (else
    // "ok") and "no", each by key or else by position 1 to 5. Null when the
    // blueprint makes no YesNoDialog.
    static YesNoDialog* createMessageDialog(Kesh::Scene* scene, const Kesh::LuaVar& setup);
    // What the game's scenes reach through the application: its window and
    // resource manager (null without them), a script of the game's data run
    // once (not registered for reloading), whether a file of the game's data
    // exists, and the end of the skipping of story animations.
    static Kesh::GameWindow* gameWindow();
    static Kesh::ResourceManager* resourceManager();
    static void runDataScript(Kesh::LuaState& lua, const Kesh::utf8string& path);
    static bool dataFileExists(const Kesh::utf8string& path);
    // The scripts that describe the queued room's level ("levelDesc"):
    // "script/rooms/ROOM.lua" (a missing one is named by the run), then
    // "script/rooms/defaults/ROOM_TYPE.lua" and the queued level and
    // difficulty scripts where they exist. The files run are the ones the
    // level's notes name (LevelNotes).
    static void runRoomScripts(Kesh::LuaState& lua, const ShiftQueue& queue);
    // What to say when the room's "levelDesc" makes no level: the files
    // that describe it and why, for the debug output.
    static Kesh::utf8string describeMissingLevel(const Kesh::LuaVar& description, const char* className);
    static void clearStorySkipping();
    static void registerLuaClass(Kesh::LuaState* state);
    // While a transition covers the screen before this scene shows, a step
    // of the work its show would do (a frame's worth, such as decoding a
    // large picture); false once nothing is left. None by default.
    virtual bool prepareStep() { return false; }
    // Has the pictures this scene's show will load decoded on the resource
    // manager's worker thread meanwhile (ResourceManager::decodeAhead): a
    // transition asks for it as it starts to cover the screen. None by
    // default.
    virtual void decodeAhead() {}

protected:
    // A quit request that waited for this scene is asked now.
    void onActivated() override;
    void onShow() override;
    void onHide() override;
    void onDeactivated() override;
};
