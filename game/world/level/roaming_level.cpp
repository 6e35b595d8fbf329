/*
 * Implements the roaming level on top of BaseLevel: setup adds the section name of the room's
 * variant before the base load, then finds the hero, shows the start area, sends the resident
 * walking and hides the head-up display. layout places the bottom controls, and tick,
 * notifyInitialized and isStorySkipping keep the level hidden while story animations are skipped.
 * Player state comes from LevelProfile::current(), and each step does nothing without a profile.
 */
#include "game/world/level/roaming_level.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "game/world/characters/character.h"
#include "game/world/level/area.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/view.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/walk_to_task.h"
#include "modifiers/easing.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "window/game_window.h"

using namespace Kesh;

namespace {

// A "roomNames" key as an episode: a number, or a string that is one whole
// number; 0 for anything else.
int episodeOfKey(const LuaVar& key) {
    if (key.isNumber()) return key.toInt();
    if (!key.isString()) return 0;
    const utf8string text = key.toString();
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // Rejects an empty text, trailing characters and values outside int, so "12" gives 12 and
    // "12x" gives 0; strtol skips leading whitespace, so " 12" gives 12.
    if (end == begin || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) return 0;
    return static_cast<int>(value);
}

}  // namespace

RoamingLevel::RoamingLevel() { setLuaClass("RoamingLevel"); }

void RoamingLevel::setup(const LuaVar& table) {
    // The section name goes in before the base load, so it is already among the level names when
    // that load runs.
    addRoomVariantName();
    BaseLevel::setup(table);
    // Searched only when the base load left no hero.
    if (!hero_) findHero(table);
    showStartArea();
    walkResidentIn();
    if (hud_) hud_->setVisible(false);
}

void RoamingLevel::walkResidentIn() {
    LevelProfile* profile = LevelProfile::current();
    // A queued story animation, a missing profile or a missing resident leaves the resident where
    // it is.
    if (!profile || !profile->getQueuedAnimationId().empty() || !resident_) return;
    resident_->addTask(std::make_shared<WalkToTask>(Target(residentSpot_.x, residentSpot_.y), true,
                                                    Character::directionTowardViewMiddle(residentSpot_.x)));
}

void RoamingLevel::addRoomVariantName() {
    LevelProfile* profile = LevelProfile::current();
    Application* app = Application::instance;
    if (!profile || !app || !app->getLuaState()) return;
    const utf8string room = profile->getRoom();
    const LuaVar names = app->getGlobal("roomNames").toLuaVar();
    if (!names.isTable()) return;
    int episode = 0;
    for (auto it = names.begin(); !it.atEnd(); ++it) {
        // The first entry whose value is the room gives its key; the walk stops there.
        if (!it.value.isString() || it.value.toString() != room) continue;
        episode = episodeOfKey(it.key);
        break;
    }
    if (episode == 0) return;
    const int playing = profile->getEpisode();
    // Example: the room in episode 2 while the player is in episode 2 on day 5 gives variant 5; an
    // earlier episode gives 10 and a later one 1.
    const int variant = episode == playing ? profile->getDay() : episode < playing ? 10 : 1;
    const utf8string section = room + "_" + utf8string::fromInt(variant);
    upgrades().addLevelName(section);
}

void RoamingLevel::findHero(const LuaVar& table) {
    const LuaVar id = table.isTable() ? table["gameplayCharacterId"] : LuaVar();
    // Any "gameplayCharacterId" that is not a string gives "hero"; only an explicit empty string
    // falls back to "heroId".
    utf8string name = id.isString() ? id.toString() : utf8string("hero");
    Application* app = Application::instance;
    if (name.empty() && app && app->getLuaState()) {
        const LuaVar heroId = app->getGlobal("heroId").toLuaVar();
        if (heroId.isString() || heroId.isNumber()) name = heroId.toString();
    }
    auto* hero = dynamic_cast<Object*>(findChild(name, true));
    // A found object that is no character does not count.
    if (hero && !hero->isCharacter()) hero = nullptr;
    if (!hero && !name.empty() && luaTable.isTable()) {
        // Asked only when no character went by that name and the level has a Lua table.
        const LuaVar actor = luaMember("resolveActor").callMethodIfCallable(LuaVar(luaTable.getState(), name));
        LuaObject* object = nullptr;
        if (actor.getCppObject(object)) {
            hero = dynamic_cast<Object*>(object);
            if (hero && !hero->isCharacter()) hero = nullptr;
        }
    }
    setHero(hero);
}

void RoamingLevel::showStartArea() {
    if (LevelProfile* profile = LevelProfile::current()) {
        const utf8string arrow = profile->getQueuedArrow();
        // A queued arrow whose object exists here, or a queued area that cannot be found, sends
        // the view to the first area instead.
        if (arrow.empty() || !findObject(arrow, true)) {
            if (std::shared_ptr<Area> area = findArea(profile->getQueuedArea())) {
                // Duration 0 jumps the view at once.
                if (view_) view_->showArea(area, 0, easeLinear);
                return;
            }
        }
    }
    goToFirstArea();
}

void RoamingLevel::goToFirstArea() {
    if (areas_.empty() || !areas_[0]) return;
    // The hero's tasks are cancelled before the jump.
    if (hero_ && taskSystem_) taskSystem_->cancelTasksFor(hero_.get(), true);
    if (view_) view_->showArea(areas_[0], 0, easeLinear);
    if (LevelProfile* profile = LevelProfile::current())
        profile->queueRoamingPosition(profile->getRoom(), areas_[0]->getName());
}

void RoamingLevel::layout() {
    BaseLevel::layout();
    for (const std::shared_ptr<Area>& area : areas_)
        if (area) area->layout();
    PointF size = windowSize();
    // The window size is turned into level units using scaleX for both axes.
    if (scaleX != 0.0f) size = PointF(size.x / scaleX, size.y / scaleX);
    if (hud_)
        if (GameNode* map = hud_->findChild("button_map", true)) map->setY(size.y - 30);
    if (skipButton_) skipButton_->setPosition(PointF(size.x - 50, size.y - 80));
    if (clickToContinueLabel_) clickToContinueLabel_->setPosition(PointF(size.x * 0.5f, size.y - 80));
}

void RoamingLevel::tick(int dt) {
    BaseLevel::tick(dt);
    // Shows the level again once skipping has ended.
    if (!isVisible() && !isStorySkipping()) setVisible(true);
}

void RoamingLevel::startStory(bool animated, bool hideGui) { BaseLevel::startStory(animated, hideGui); }

bool RoamingLevel::handleTrigger(const utf8string& name, const LuaVar& params) {
    if (name == "intro_title_end" && taskSystem_) taskSystem_->createAnimation("intro_enter_hospital2");
    return BaseLevel::handleTrigger(name, params);
}

void RoamingLevel::notifyInitialized() {
    luaMember("onLevelInitialized").callMethodIfCallable();
    // A level that comes up while skipping hides until tick sees the skipping end.
    if (isVisible() && isStorySkipping()) setVisible(false);
}

bool RoamingLevel::isStorySkipping() {
    Application* app = Application::instance;
    if (!app || !app->getLuaState()) return false;
    const LuaVar isSkipping = app->getLuaState()->getEngineTable().get("isSkipping");
    // False when the engine table has no callable "isSkipping" or it returns anything but a true
    // value.
    return isSkipping.isCallable() && isSkipping.call().isTrue();
}

void RoamingLevel::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<BaseLevel>(state, "RoamingLevel", "BaseLevel");
    // Input listener methods are added only when the class table was made.
    if (cls.isTable()) iInputListener::registerLua<RoamingLevel>(state, cls);
}
