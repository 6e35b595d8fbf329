/*
 * Implements the heroine: each tick compares her tray's contents with carriesTray_, and
 * collectAppearances adds the tray part from that flag.
 */
#include "game/world/characters/hero.h"

#include "game/world/level/game_level.h"
#include "game/world/stations/tray.h"
#include "script/lua_binding.h"

using namespace Kesh;

Hero::Hero() { setLuaClass("Hero"); }

Hero::Hero(const Hero& source) : Character(source), carriesTray_(source.carriesTray_) { setLuaClass("Hero"); }

void Hero::registerLuaClass(LuaState* state) {
    Kesh::registerLuaClassIfMissing<Character>(state, "Character");
    Kesh::registerDerivedLuaClass<Character>(state, "Hero", "Character");
}

SmartPtr<Character> Hero::clone() const { return SmartPtr<Character>(new Hero(*this)); }

void Hero::tick(int dt) {
    // Holds a reference to the hero across the base tick and the replay.
    const SmartPtr<Hero> hold(this);
    Character::tick(dt);
    GameLevel* level = GameLevel::getCurrentGameLevel();
    Tray* tray = level ? level->findTrayFor(this) : nullptr;
    if (!tray) return;
    const bool carrying = !tray->getProducts().empty();
    // Replaying only on a change between empty and not avoids restarting her animation every
    // frame.
    if (carrying == carriesTray_) return;
    carriesTray_ = carrying;
    replayCurrentAnimation();
}

void Hero::collectAppearances(const utf8string& animationName, AppearanceParts& parts) {
    Character::collectAppearances(animationName, parts);
    // A lock count above zero means a scripted animation holds her.
    if (!carriesTray_ || getLockable()->getLockCount() > 0) return;
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // Phases before kPhaseShiftOver count as the shift still running.
    if (level && level->getPhase() < GameLevel::kPhaseShiftOver) parts.parts.pushBack(AppearancePart{kTrayPart, kTrayOrder});
}
