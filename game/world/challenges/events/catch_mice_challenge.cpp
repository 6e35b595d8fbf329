/*
 * Implements the mice challenge: setup reads its three numbers, builds the appearance times from
 * the shift's length, and takes the mice over by rewriting their Lua members. Each update walks
 * the schedule against the challenge clock, showing one mouse per due appearance chosen by
 * pickMouse. onMouseFound drops a found mouse from mice_ and counts it. schedule_ and next_ change
 * only in setup and update, and mice_ only shrinks after takeOverMice fills it.
 */
#include "game/world/challenges/events/catch_mice_challenge.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>

#include "game/world/level/game_level.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/objects/object.h"
#include "geometry/random.h"
#include "nodes/game_node.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

namespace {

int doNothing(lua_State*) { return 0; }

// Wraps doNothing as a Lua function value. Without a state or interpreter the returned variable
// stays empty.
LuaVar functionThatDoesNothing(LuaState* state) {
    LuaVar function;
    if (!state || !state->getInterpreter()) return function;
    function.reset(state);
    lua_pushcfunction(state->getInterpreter(), doNothing);
    // The push must come before the pop, since popFromStack takes the value from the top of the
    // stack.
    function.popFromStack();
    return function;
}

}  // namespace

CatchMiceChallenge::CatchMiceChallenge() { setLuaClass("CatchMiceChallenge"); }

void CatchMiceChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "CatchMiceChallenge", "Challenge");
}

void CatchMiceChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    if (table.isTable()) {
        table.getInt("appear", appearances_);
        table.getInt("deviation", deviation_);
        table.getInt("show", showTime_);
    }
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // Without a game level the duration is 0, so the count is capped at 1.
    buildSchedule(level ? level->getLevelDuration() : 0);
    takeOverMice();
}

void CatchMiceChallenge::buildSchedule(int levelDuration) {
    schedule_.clear();
    next_ = 0;
    // At most one appearance a millisecond of the shift: a script's huge
    // count must not fill the memory.
    const int count = std::min(appearances_, std::max(levelDuration, 1));
    if (count <= 0) return;
    // Worked example: 60000 ms shift, appear 4, deviation 3000, show 2000 gives span 55000 and
    // steps 3, so the times are 0, 18333, 36666 and 55000, each plus a draw below 3000. The 64-bit
    // math keeps i * span from overflowing before saturated brings each time back into int.
    const int64_t span = int64_t(levelDuration) - deviation_ - showTime_;
    const int64_t steps = std::max(1, count - 1);
    schedule_.reserve(count);
    for (int i = 0; i < count; ++i) {
        int64_t at = int64_t(i) * span / steps;
        if (deviation_ != 0) at += Random::game().nextInt(0, deviation_);
        schedule_.pushBack(WholeNumbers::saturated(at));
    }
}

void CatchMiceChallenge::takeOverMice() {
    mice_.clear();
    GameLevel* level = GameLevel::getCurrentGameLevel();
    GameNode* layer = level ? level->getGameLayer() : nullptr;
    if (!layer) return;
    LuaState* state = getLuaTable().getState();
    const LuaVar nothing = functionThatDoesNothing(state);
    for (GameNode* child = layer->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->luaMember("className").toLuaVar() != utf8string("Mouse")) continue;
        child->luaMember("scoreWhenFound").assignNumber(0);
        // Replaced with a callable that does nothing rather than nil, unlike onTick.
        child->luaMember("pickNewShowDelay") = nothing;
        child->luaMember("onTick").setNil();
        if (showTime_ != 0) child->luaMember("mouseShowTime").assignNumber(showTime_);
        mice_.pushBack(child);
    }
}

GameNode* CatchMiceChallenge::pickMouse() {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    GameNode* layer = level ? level->getGameLayer() : nullptr;
    GameNode* remembered = nullptr;
    for (int tries = 0; tries < kPickTries; ++tries) {
        // The index is a draw in [0, size); update calls this only after checking that mice_ is
        // not empty.
        const WeakRef<GameNode>& drawn = mice_[Random::game().nextInt(0, mice_.size())];
        GameNode* mouse = drawn.alive() ? drawn.getUnchecked() : nullptr;
        // A mouse the level's scripts took away is passed over.
        if (!mouse || mouse->isObsolete() || !layer || mouse->getParent() != layer) continue;
        if (mouse->isVisible() || mouse->luaMember("showing").isTrue()) continue;
        // The mouse shown last is kept only as a fallback. With one free mouse left, every draw
        // finds it, and it is returned after all kPickTries draws.
        if (!(lastShown_ == mouse)) return mouse;
        remembered = mouse;
    }
    return remembered;
}

void CatchMiceChallenge::update(int dt) {
    (void)dt;
    // Erasing from the back keeps the indices still to be visited valid.
    for (int i = mice_.size() - 1; i >= 0; --i)
        if (!mice_[i].alive()) mice_.erase(i);
    if (mice_.empty()) return;
    const int clock = clockMs();
    for (int i = next_; i < schedule_.size() && clock >= schedule_[i]; ++i) {
        // The strong reference keeps the mouse alive while its doShow script runs.
        const SmartPtr<GameNode> mouse(pickMouse());
        if (!mouse) continue;
        // next_ advances only to one past an appearance that actually showed a mouse.
        next_ = i + 1;
        lastShown_ = mouse.get();
        mouse->luaMember("doShow").callMethod();
        // The script may have found every mouse meanwhile.
        if (mice_.empty()) return;
    }
}

bool CatchMiceChallenge::onMouseFound(Object* mouse) {
    mice_.remove(static_cast<GameNode*>(mouse));
    count(1);
    return true;
}
