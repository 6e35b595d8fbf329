/*
 * Handles keyboard cheat codes. The manager is an extra listener on the input handler, and
 * onKeyDown drives the mode state machine (Off, TypingCode, TypingExtra) through processTyped and
 * matchTyped. The methods share mode, typed, pending and feedback. activate chooses the target
 * node, runs the handler and always leaves mode Off with typed empty. registerLua exposes addCheat
 * and removeCheats to scripts through a weak reference to the manager.
 */
#include "nodes/cheat_manager.h"

#include <lua.hpp>

#include "window/input_messages.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "script/lua_var.h"
#include "core/debug_output.h"
#include "window/platform_utils.h"
#include "nodes/input_handler.h"

namespace Kesh {

namespace {
// F8: with Control held it switches cheat mode.
constexpr int kToggleKey = KeyCode::F1 + 7;
}  // namespace

CheatManager::CheatManager(const std::shared_ptr<InputHandler>& handler, const std::shared_ptr<iCheatScenes>& sceneSource)
    : scenes(sceneSource), inputHandler(handler) {
    if (handler) {
        handler->removeExtraListener(this);
        handler->addExtraListener(this, true);
    }
}

CheatManager::~CheatManager() {
    typed.clear();
    pending.reset();
    cheats.clear();
    // The handler is held only weakly, so it may already be gone.
    if (std::shared_ptr<InputHandler> handler = inputHandler.lock()) handler->removeExtraListener(this);
}

void CheatManager::addCheat(const std::shared_ptr<CheatEntry>& cheat) {
    if (!cheat) return;
    // Typed text is folded too in processTyped, which makes matching case-insensitive.
    cheat->code = utf8string::foldCase(cheat->code);
    cheats.pushBack(cheat);
}

void CheatManager::removeCheats(GameNode* owner) {
    if (!owner) return;
    // Walking backwards lets erase remove entries without skipping the one after each removal.
    for (int i = cheats.size() - 1; i >= 0; --i) {
        // By identity: an owner calls this while it is being destroyed.
        if (cheats[i]->owner == owner) cheats.erase(i);
    }
}

void CheatManager::say(const utf8string& text) {
    feedback = text;
    debugPrintf("%s\n", text.c_str());
}

void CheatManager::toggleCheatMode() {
    pending.reset();
    mode = mode == Off ? TypingCode : Off;
    typed.clear();
    say(mode == Off ? "Cheat mode OFF." : "Cheat mode ON.");
}

void CheatManager::cancel() {
    say("Cheat canceled.");
}

bool CheatManager::onKeyDown(KeyboardMessageData* key) {
    if (!key) return false;
    // A cheat's handler may let go of the manager: hold it until the key is
    // handled.
    const std::shared_ptr<BaseObject> self = weak_from_this().lock();
    if (key->keyCode == kToggleKey && isKeyDown(KeyCode::Control)) {
        toggleCheatMode();
        return false;  // the other listeners see the key too
    }
    if (mode == Off) return false;
    // Return finishes an open-ended parameter (extraCharacters below 0; cheats with 0 never become
    // pending). Any other Return, or Escape, cancels.
    if (key->keyCode == KeyCode::Return && mode == TypingExtra && pending && pending->extraCharacters <= 0) {
        const std::shared_ptr<CheatEntry> cheat = pending;
        activate(cheat);
    } else if (key->keyCode == KeyCode::Return || key->keyCode == KeyCode::Escape) {
        cancel();
    } else {
        // Every other key is consumed (true), so nodes do not see it while cheat mode is on.
        typed += key->text;
        processTyped();
        return true;
    }
    // Both the activate and cancel branches end here, back in Off.
    pending.reset();
    mode = Off;
    typed.clear();
    return true;
}

void CheatManager::showWaiting() {
    if (!pending) return;
    if (pending->extraCharacters > 0)
        say(utf8string::format("Type the %d extra characters: ", pending->extraCharacters) + typed);
    else
        say(utf8string("Type some extra characters: ") + typed);
}

void CheatManager::processTyped() {
    if (mode == TypingCode) {
        typed = utf8string::foldCase(typed);
        // Keep the longest end of what was typed that can still become a
        // code: older keystrokes fall away from the front.
        while (!typed.empty()) {
            if (matchTyped()) break;
            typed.erase(0, 1);
        }
    } else if (mode == TypingExtra) {
        if (!pending) {
            mode = TypingCode;
            return;
        }
        // Length counts characters, not bytes. Open-ended cheats wait here until Return.
        if (pending->extraCharacters > 0 && typed.length() >= pending->extraCharacters) {
            const std::shared_ptr<CheatEntry> cheat = pending;
            activate(cheat);
            pending.reset();
            mode = Off;
        } else {
            showWaiting();
        }
    }
}

bool CheatManager::matchTyped() {
    // A snapshot: a cheat's handler may add or remove cheats.
    const KeshVector<std::shared_ptr<CheatEntry>> snapshot = cheats;
    for (const std::shared_ptr<CheatEntry>& cheat : snapshot) {
        // Both strings are already folded, so a byte comparison is enough.
        if (cheat->code.bytes() != typed.bytes()) continue;
        // A cheat that needs extra characters is armed with typed cleared; one without them runs
        // at once.
        if (cheat->extraCharacters != 0) {
            pending = cheat;
            mode = TypingExtra;
            typed.clear();
            showWaiting();
        } else {
            activate(cheat);
        }
    }
    const int typedLength = typed.length();
    // After an activation typed is empty, so any code counts and the trimming loop in processTyped
    // stops.
    for (const std::shared_ptr<CheatEntry>& cheat : snapshot) {
        if (cheat->code.length() > typedLength && cheat->code.bytes().starts_with(typed.bytes())) return true;
    }
    return false;
}

void CheatManager::activate(const std::shared_ptr<CheatEntry>& cheat) {
    const std::shared_ptr<iCheatScenes> sceneSource = scenes.lock();
    GameNode* target = sceneSource ? sceneSource->getCheatScene() : nullptr;
    bool valid = true;
    // Held for the call: the handler may let go of the owner.
    const SmartPtr<GameNode> ownerRef = cheat->owner.lock();
    // When the owner is unset or cannot be locked, the cheat runs on the cheat scene.
    if (GameNode* owner = ownerRef.get()) {
        auto* listener = dynamic_cast<iInputListener*>(owner);
        // An owning dialog that is open and takes its own input becomes the target. Otherwise the
        // owner must be the cheat scene itself, or the cheat is refused.
        if (sceneSource && target && sceneSource->isOpenDialog(target, owner) && listener &&
            listener->isSelfInputActive()) {
            target = owner;
        } else if (owner != target) {
            valid = false;
        }
    }
    // typed is copied before the handler runs, because the manager clears it right afterwards.
    const utf8string text = typed;
    if (valid) {
        say("Cheat \"" + cheat->name + "\" activated with \"" + text + "\" as extra parameter.");
        if (cheat->handler) cheat->handler(target, cheat->userValue, text);
    } else {
        say("Cheat \"" + cheat->name + "\" not valid here.");
    }
    mode = Off;
    typed.clear();
}

void CheatManager::registerLua(LuaState* state, const std::shared_ptr<CheatManager>& manager) {
    if (!state || !state->getInterpreter()) return;
    LuaVar engine = state->getEngineTable();
    std::weak_ptr<CheatManager> weak = manager;
    // The captured weak pointer keeps scripts from holding the manager alive; each call does
    // nothing once it is gone.
    setLuaFunction(engine["addCheat"], [weak, state](LuaVar setup) {
        std::shared_ptr<CheatManager> self = weak.lock();
        if (!self || !setup.isTable()) return;
        auto cheat = std::make_shared<CheatEntry>();
        cheat->code = setup.get("code").toString();
        if (cheat->code.empty()) return;  // an empty code could never be typed
        cheat->name = setup.get("name").toString();
        // The name defaults to the code so that messages always show something.
        if (cheat->name.empty()) cheat->name = cheat->code;
        setup.getInt("extra", cheat->extraCharacters);
        setup.getInt("value", cheat->userValue);
        Interface* owner = setup.get("owner").toCppObject();
        // An object that is not a GameNode leaves the cheat without an owner.
        cheat->owner = owner ? dynamic_cast<GameNode*>(owner) : nullptr;
        LuaVar action = setup.get("action");
        // Calls the Lua action with the target's table (or nil), the value and the text; base, the
        // stack top before the pushes, is passed to callWithPushedArgs. The handler answers the
        // truthiness of the result.
        cheat->handler = [action, state](GameNode* target, int value, const utf8string& text) {
            lua_State* L = state->getInterpreter();
            if (!L || !action.isFunction()) return false;
            const int base = lua_gettop(L);
            action.pushOn(L);
            if (target && target->getLuaTable().isTrue())
                target->getLuaTable().pushOn(L);
            else
                lua_pushnil(L);
            lua_pushinteger(L, value);
            lua_pushlstring(L, text.c_str(), text.bytes().size());
            return action.callWithPushedArgs(3, base).isTrue();
        };
        self->addCheat(cheat);
    });
    setLuaFunction(engine["removeCheats"], [weak](LuaVar owner) {
        std::shared_ptr<CheatManager> self = weak.lock();
        Interface* object = owner.toCppObject();
        // An object that is not a GameNode casts to null, and removeCheats then returns without
        // removing anything.
        if (self && object) self->removeCheats(dynamic_cast<GameNode*>(object));
    });
}

}  // namespace Kesh
