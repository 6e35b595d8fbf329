#pragma once
// Kesh::CheatManager: short codes typed on the keyboard that trigger
// actions (cheats) in the current scene or in one of its open dialogs.
//
// Control+F8 switches cheat mode on and off. While it is on the manager
// takes every key press, collects the typed characters and matches them
// against the registered codes, keeping the longest end of what was typed
// that can still become a code. A cheat may ask for extra characters as its
// parameter: a fixed number, or any number ended with Return. Each cheat
// belongs to a scene or dialog and is valid only while its owner is on
// screen; cheat mode is off again after every cheat.
//
// The manager is not a node: it is an extra listener of the input handler,
// so it sees key presses before any node of the tree.

#include <functional>
#include <memory>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "core/utf8string.h"
#include "nodes/game_node.h"
#include "nodes/input_listener.h"

namespace Kesh {

class InputHandler;
class LuaState;

// What the cheat manager needs of the scene system; the scene manager
// provides it.
class iCheatScenes {
public:
    virtual ~iCheatScenes() = default;
    // The scene cheats act on: the current scene, or while a transition is
    // current the scene it leads to. Null when there is none.
    virtual GameNode* getCheatScene() = 0;
    // Whether node is a dialog (not a scene) among scene's open dialogs.
    virtual bool isOpenDialog(GameNode* scene, GameNode* node) = 0;
};

struct CheatEntry {
    // Called with the target node (null without a scene), the user value and
    // the typed extra text; answers true when the cheat did something.
    std::function<bool(GameNode* target, int userValue, const utf8string& extra)> handler;
    utf8string name;
    // The text to type, in lower case.
    utf8string code;
    int userValue = 0;
    // 0: no parameter; n > 0: exactly n typed characters; below 0: any
    // number of characters, ended with Return.
    int extraCharacters = 0;
    // The scene or dialog the cheat belongs to; a cheat without one acts on
    // the current scene.
    WeakRef<GameNode> owner;
};

class CheatManager : public BaseObject, public iInputListener {
public:
    enum Mode { Off = 0, TypingCode = 1, TypingExtra = 2 };

    // Joins the input handler's extra listeners at the front. scenes may be
    // empty (cheats then get no target).
    CheatManager(const std::shared_ptr<InputHandler>& inputHandler, const std::shared_ptr<iCheatScenes>& scenes);
    ~CheatManager() override;
    CheatManager(const CheatManager&) = delete;
    CheatManager& operator=(const CheatManager&) = delete;

    // The only input the manager reads.
    bool onKeyDown(KeyboardMessageData* key) override;

    // Registers a cheat after the others; its code is folded to lower case.
    void addCheat(const std::shared_ptr<CheatEntry>& cheat);
    // Removes every cheat whose owner is the node (scenes and dialogs call
    // it when they go).
    void removeCheats(GameNode* owner);

    // Off becomes typing a code, anything else off; the typed text empties.
    void toggleCheatMode();

    int getMode() const { return mode; }
    const utf8string& getTyped() const { return typed; }
    const std::shared_ptr<CheatEntry>& getPendingCheat() const { return pending; }
    const KeshVector<std::shared_ptr<CheatEntry>>& getCheats() const { return cheats; }
    // The text that tells the player what the last step did; each one also
    // goes to the debug output.
    const utf8string& getFeedback() const { return feedback; }

    // Binds the engine table's "addCheat" (a table with "code", "name",
    // "extra", "value", "owner" and the function "action" (target, value,
    // text)) and "removeCheats" (owner) to the manager.
    static void registerLua(LuaState* state, const std::shared_ptr<CheatManager>& manager);

private:
    void processTyped();
    // Activates or arms the cheats whose code is the typed text; answers
    // whether a longer code begins with it.
    bool matchTyped();
    void activate(const std::shared_ptr<CheatEntry>& cheat);
    void cancel();
    void showWaiting();
    void say(const utf8string& text);

    std::weak_ptr<iCheatScenes> scenes;
    std::weak_ptr<InputHandler> inputHandler;
    KeshVector<std::shared_ptr<CheatEntry>> cheats;
    int mode = Off;
    std::shared_ptr<CheatEntry> pending;
    utf8string typed;
    utf8string feedback;
};

}  // namespace Kesh
