/*
 * Implements the base station: occupants and incoming characters kept as strong references, the
 * capacity check, the send flow and Lua bindings. A click with a character selected goes through
 * createWorkTask. That either gives the level's entertainer an EntertainTask, or checks canAccept
 * and queues start, walk and place tasks through sendTo. Otherwise it plays a red blink with a
 * sound. place and leave keep occupant lists, the character's station link, appearance and Lua
 * hooks in a fixed order. entertain and endEntertain start and stop the entertainer's work on the
 * first occupant.
 */
#include "game/world/stations/station.h"

#include <cmath>

#include "game/world/characters/character.h"
#include "game/world/characters/stationary_character.h"
#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/tasks/entertain_task.h"
#include "game/world/tasks/place_in_station_task.h"
#include "game/world/tasks/start_send_to_station_task.h"
#include "game/world/tasks/task.h"
#include "game/world/tasks/walk_to_station_task.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_group.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"
#include "script/lua_safe.h"

using namespace Kesh;

namespace {

// The trophy that counts placings.
constexpr int kPlacingTrophy = 14;
// The blink of a refused selection: white to red and back, three times.
constexpr int kBlinkHalf = 120, kBlinkPulses = 3;
// The order of the "station" appearance part.
constexpr uint32_t kInsideOrder = 32;

const Color kStationWhite(1, 1, 1, 1);
const Color kStationRed(1, 1, 0, 0);

// Pointer identity; -1 when absent.
template <typename List>
int indexOfCharacter(const List& list, const Character* character) {
    for (int i = 0; i < list.size(); ++i)
        if (list[i].get() == character) return i;
    return -1;
}

}  // namespace

Station::Station() {
    setLuaClass("Station");
    setAcceptingTasks(false);
    setClickable(true);
    setFlag(ColorChildren, true);
}

Station::~Station() = default;

void Station::setup(const LuaVar& table) {
    Object::setup(table);
    // Defaults to the station's own position; "accessPos" in the table replaces it.
    accessPos_ = getPosition();
    if (!table.isTable()) return;
    if (table.get("characterPos").isTable()) characterPos_ = pointFromLua(table.get("characterPos"));
    if (table.get("workStartSound").isString()) workStartSound_ = table.get("workStartSound").toString();
    if (table.get("accessPos").isTable()) accessPos_ = pointFromLua(table.get("accessPos"));
    if (table.get("entertainPosition").isTable()) entertainPosition_ = pointFromLua(table.get("entertainPosition"));
}

// --- characters --------------------------------------------------------------------------------

Character* Station::getOccupant(int index) const {
    // Out-of-range indices, negative ones included, give null.
    return index >= 0 && index < occupants_.size() ? occupants_[index].get() : nullptr;
}

bool Station::isOccupant(const Character* character) const { return indexOfCharacter(occupants_, character) >= 0; }

bool Station::isIncoming(const Character* character) const { return indexOfCharacter(incoming_, character) >= 0; }

bool Station::isFullFor(Character* character) const {
    // Example: with capacity 2 and total 2, a new character is refused, while one already incoming
    // or seated is not.
    return getTotalOccupants() >= maxOccupants_ && !isOccupant(character) && !isIncoming(character);
}

void Station::addIncoming(Character* character) {
    if (!character) return;
    // No duplicate check: adding twice leaves two entries, and removeIncoming removes one per
    // call.
    incoming_.pushBack(SmartPtr<Character>(character));
    onIncomingAdded(character);
}

void Station::removeIncoming(Character* character) {
    const int index = indexOfCharacter(incoming_, character);
    if (index < 0) return;
    // Keeps the character alive past the erase.
    const SmartPtr<Character> held(incoming_[index]);
    incoming_.erase(index);
}

int Station::directionField(const char* name) const {
    const LuaVar value = luaTable.isTable() ? luaTable.get(name) : LuaVar();
    // -1 when the field is missing or not a string; otherwise whatever Character::directionByName
    // returns.
    return value.isString() ? Character::directionByName(value.toString()) : -1;
}

void Station::place(Character* character) {
    // Placing a current occupant again changes nothing.
    if (!character || isOccupant(character)) return;
    // Both strong references keep the station and character alive through the Lua "onPlace" call
    // at the end.
    const SmartPtr<Station> self(this);
    const SmartPtr<Character> held(character);
    removeIncoming(character);
    occupants_.pushBack(held);
    if (!insideAppearance_.empty()) character->setAppearance("station", insideAppearance_, kInsideOrder);
    const int direction = directionField("insideDirection");
    if (direction >= 0) character->setDirection(direction);
    if (LevelProfile* profile = LevelProfile::current()) profile->checkTrophyProgress(kPlacingTrophy, true);
    character->setStation(this);
    updateArrivalState(character);
    // The script hook runs last, after the station link and arrival state are set.
    luaMember("onPlace").callMethodIfCallable(character->getLuaTable());
}

void Station::removeOccupant(Character* character) {
    const int index = indexOfCharacter(occupants_, character);
    if (index < 0) return;
    const SmartPtr<Character> held(character);
    // The appearance is removed only while insideAppearance_ is non-empty, as in place.
    if (!insideAppearance_.empty()) character->removeAppearance("station");
    occupants_.erase(index);
}

void Station::updateArrivalState(Character* character) {
    if (!character) return;
    // Only these two walking states change; any other state is left as is.
    if (character->getState() == "walking to queue")
        character->setState("waiting in queue");
    else if (character->getState() == "walking to checkout")
        character->setState("waiting at checkout");
}

bool Station::leave(Character* character) {
    // A send that the character gives up no longer counts.
    removeIncoming(character);
    if (!character || !isOccupant(character)) return false;
    const SmartPtr<Station> self(this);
    const SmartPtr<Character> held(character);
    // Back into the game layer at the place it sat (its position there is
    // the station's), then to the access place when the station has one.
    BaseLevel* level = BaseLevel::getCurrent();
    if (isCharacterPosRelative_ && level && level->getGameLayer())
        GameNode::reparentKeepingPosition(level->getGameLayer(), character);
    // Both coordinates must be positive: for example (120, 300) moves the character, while (0, 0)
    // or (-5, 40) leaves it in place.
    if (accessPos_.x > 0 && accessPos_.y > 0) character->setPosition(accessPos_);
    removeOccupant(character);
    // Subclass handling runs before the Lua "onLeave" hook, and the character's station link is
    // cleared last.
    onPatientLeft(character);
    luaMember("onLeave").callMethodIfCallable(character->getLuaTable());
    character->clearStation(this);
    return true;
}

bool Station::scriptAcceptsMe(Character* character) {
    LuaVar table = getLuaTable();
    // A truthy "acceptsMe" field is called as a method; otherwise the C++ acceptsMe decides.
    if (!table.isTable() || !table.get("acceptsMe").isTrue()) return acceptsMe(character);
    return table["acceptsMe"].callMethodWithObject(character).isTrue();
}

bool Station::canAccept(Character* character) {
    // Refusal checks in order: entertainer selected, station not used in gameplay, full for this
    // character, then locked.
    if (GameLevel* level = GameLevel::getCurrentGameLevel(); level && level->isEntertainerSelected()) return false;
    if (!isUsedInGameplay()) return false;
    if (isFullFor(character)) return false;
    BaseLevel* level = BaseLevel::getCurrent();
    // A locked station still accepts when the level always runs actor tasks.
    if (getLockable()->getLockCount() > 0 && !(level && level->getAlwaysExecuteActorTasks())) return false;
    // A detour station takes no patient whose current step allows a detour.
    if (isDetour_ && character && character->getDisease()) {
        const std::shared_ptr<TreatmentStep> step = character->getDisease()->getCurrentStep();
        if (step && step->getAllowDetour()) return false;
    }
    return true;
}

// --- sending -------------------------------------------------------------------------------------

bool Station::sendTo(Character* character) {
    if (!character) return false;
    // A non-nil answer from the hook is the result; nil or a missing hook falls back to the three
    // default tasks.
    const LuaTableRef hook = luaMember("onAddSelectedObjectToStationTask");
    if (hook.isTrue()) {
        const LuaVar answer = hook.callMethodIfCallable(character->getLuaTable());
        if (!answer.isNil()) return answer.isTrue();
    }
    // The tasks run in order: start the send, walk to the station, then place in it.
    character->addTask(std::make_shared<StartSendToStationTask>(this, false));
    character->addTask(std::make_shared<WalkToStationTask>(this));
    character->addTask(std::make_shared<PlaceInStationTask>(this));
    return true;
}

bool Station::createWorkTask(Character* selected) {
    if (!selected) return false;
    const SmartPtr<Character> held(selected);
    GameLevel* shift = GameLevel::getCurrentGameLevel();
    if (shift && shift->getEntertainer() && static_cast<Character*>(shift->getEntertainer()) == selected) {
        // An entertain position of exactly (0, 0) means none: the entertainer is deselected and
        // the click counts as handled.
        if (entertainPosition_.x == 0 && entertainPosition_.y == 0) {
            shift->deselectObject();
            return true;
        }
        selected->addTask(std::make_shared<EntertainTask>(this));
        stopFaultySelectionBlink();
        return true;
    }
    // A character waiting at checkout is refused even when the station could accept it.
    if (canAccept(selected) && selected->getState() != "waiting at checkout") {
        stopFaultySelectionBlink();
        if (sendTo(selected)) return true;
    }
    // Failure blinks the station and clears the selection; returning false makes onClick skip its
    // sounds and deselection.
    startFaultySelectionBlink();
    if (BaseLevel* level = BaseLevel::getCurrent()) level->clearSelectedObject();
    return false;
}

void Station::addHeroSetTask(Object* hero) {
    Application* app = Application::instance;
    if (!hero || !app || !app->getObjectFactory()) return;
    // Builds {class = "SetTask", positionLock = this station's table} for the factory; the hero
    // gets it only if the result is a Task.
    LuaVar setTask = LuaVar::none(getLuaState()).newTable();
    setTask.rawSetField("class", LuaVar(getLuaState(), "SetTask"));
    setTask.rawSetField("positionLock", luaTable);
    if (auto task = std::dynamic_pointer_cast<Task>(app->getObjectFactory()->createSharedFromTable(setTask)))
        hero->addTask(task);
}

bool Station::onClick() {
    BaseLevel* level = BaseLevel::getCurrent();
    Character* selected = level ? dynamic_cast<Character*>(level->getSelectedObject()) : nullptr;
    const SmartPtr<Station> self(this);
    if (!createWorkTask(selected)) return false;
    // The second sound key is the select sound with "2:sound" appended.
    if (selected && !selected->getSelectSound().empty()) playStationSound(selected->getSelectSound() + "2:sound");
    playStationSound("click_object:sound");
    if (level) level->deselectObject();
    return true;
}

bool Station::onWorkStart(WorkTask& task) {
    const bool started = Object::onWorkStart(task);
    if (!workStartSound_.empty()) playStationSound(workStartSound_);
    return started;
}

void Station::playStationSound(const utf8string& key) { playSound(key, 1, soundPan(), 1); }

bool Station::def_isInside(float x, float y) {
    // An occupant's script may make someone leave while it is asked.
    const SmartPtr<Station> self(this);
    // Iterates a copy because an occupant's script may change occupants_ during the check.
    const KeshVector<SmartPtr<Character>> occupants = occupants_;
    for (const SmartPtr<Character>& occupant : occupants)
        if (occupant->isInside(x, y)) return true;
    return Object::def_isInside(x, y);
}

// --- entertaining ----------------------------------------------------------------------------

bool Station::entertain(WorkTask& task) {
    GameLevel* shift = GameLevel::getCurrentGameLevel();
    Character* occupant = getOccupant(0);
    StationaryCharacter* entertainer = shift ? shift->getEntertainer() : nullptr;
    // Returns true without work when there is no first occupant or entertainer.
    if (!occupant || !entertainer) return true;
    const SmartPtr<StationaryCharacter> held(entertainer);
    // Duration defaults to 4000 ms; the truncated value below drives the animation timing and the
    // task length.
    const float duration = calcValue("entertainDuration", 4000);
    const LuaVar& table = entertainer->getLuaTable();
    const LuaVar cycles = table.isTable() ? table.get("entertainCycles") : LuaVar();
    const int direction = directionField("entertainDirection");
    entertainer->setDirection(direction >= 0 ? direction : 0);
    const LuaVar animation = table.isTable() ? table.get("workAnimation") : LuaVar();
    const int milliseconds = int(LuaSafe::truncateToInt(duration));
    entertainer->playAnimationNamed(animation.isString() ? animation.toString() : utf8string("entertain"),
                                    cycles.isNumber() ? int(LuaSafe::truncateToInt(cycles.toNumber())) : -1,
                                    Animation::Stay, -1.0f, false);
    entertainer->matchFrameTimeTo(milliseconds);
    task.setDuration(milliseconds);
    occupant->setEntertainer(entertainer);
    const LuaVar sound = table.isTable() ? table.get("entertainSoundId") : LuaVar();
    if (sound.isString() && !sound.toString().empty()) playStationSound(sound.toString());
    return true;
}

void Station::endEntertain(WorkTask& task) {
    (void)task;
    GameLevel* shift = GameLevel::getCurrentGameLevel();
    if (StationaryCharacter* entertainer = shift ? shift->getEntertainer() : nullptr)
        entertainer->playAnimation(entertainer->defaultAnimation());
    Character* occupant = getOccupant(0);
    if (occupant && occupant->getEntertainer()) occupant->clearEntertainer();
}

// --- feedback -----------------------------------------------------------------------------------

void Station::startFaultySelectionBlink() {
    // Any running blink is stopped first, so repeated refusals restart rather than stack.
    stopFaultySelectionBlink();
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level || !level->getAnimationRoot()) return;
    // The group is kept in faultySelectionBlink_ so stopFaultySelectionBlink can cancel all of it.
    auto group = std::dynamic_pointer_cast<ModifierGroup>(level->getAnimationRoot()->addGroup(utf8string()));
    if (!group) return;
    faultySelectionBlink_ = group;
    const ModifierPtr sound = group->add(ModifierSound::createByName("event_bad:sound", 1, 0, 1, 0));
    const ModifierPtr blink =
        sound->also(ModifierBlinkColor::create(this, kStationWhite, kStationRed, kBlinkHalf, kBlinkHalf, 0, kBlinkPulses));
    blink->add(ModifierColor::create(this, kStationWhite, kBlinkHalf, false));
}

void Station::stopFaultySelectionBlink() {
    // The member is moved out before cancelling, so a re-entrant call sees no group.
    if (const std::shared_ptr<ModifierGroup> group = std::move(faultySelectionBlink_)) {
        faultySelectionBlink_.reset();
        for (const ModifierPtr& member : group->getMembers()) {
            member->cancelDescendants();
            member->setObsolete(true);
        }
        group->removeContents();
        group->setObsolete(true);
    }
    // The colour is reset to white even when no blink was running.
    setColorRGB(kStationWhite);
}

// --- script side ----------------------------------------------------------------------------------

void Station::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Object>(state, "Station", "Object");
    if (!cls.isTable()) return;
    // Marks the class table so scripts can tell stations apart.
    cls.rawSetField("isStation", LuaVar::fromBool(state, true));
    LuaClassBinder<Station>(state, cls)
        .readOnly("occupant", std::function([](Station* s) -> Object* { return s->getOccupant(0); }))
        .method("getOccupant", std::function([](Station* s, LuaVar index) -> Object* {
                    // A non-number index reads as 0; a non-finite or huge one becomes -1 and gives
                    // null.
                    const double i = index.isNumber() ? index.toNumber() : 0;
                    return s->getOccupant(std::isfinite(i) && std::fabs(i) < 1e9 ? int(i) : -1);
                }))
        .readOnly("occupied", &Station::isOccupied)
        .readOnly("maxOccupants", &Station::getMaxOccupants)
        .method("setMaxOccupants", std::function([](Station* s, LuaVar n) {
                    // Non-number arguments are ignored; numbers are truncated to int.
                    if (n.isNumber()) s->setMaxOccupants(int(LuaSafe::truncateToInt(n.toNumber())));
                }))
        .readOnly("numOccupants", &Station::getNumOccupants)
        .readOnly("numIncoming", &Station::getNumIncoming)
        .readOnly("totalOccupants", &Station::getTotalOccupants)
        .property("characterPos", std::function([](Station* s) { return s->getCharacterPos(); }),
                  std::function([](Station* s, PointF p) { s->setCharacterPos(p); }))
        .property("accessPos", std::function([](Station* s) { return s->getAccessPos(); }),
                  std::function([](Station* s, PointF p) { s->setAccessPos(p); }))
        .readOnly("isCharacterPosRelative", &Station::isCharacterPosRelative)
        .setter("characterPosRel", &Station::setCharacterPosRelative)
        .property("insideAppearance", &Station::getInsideAppearance, &Station::setInsideAppearance)
        .property("stationIcon", &Station::getStationIcon, &Station::setStationIcon)
        .setter("isDetour", &Station::setDetour)
        .method("canPlace", std::function([](Station* s, Character* c) { return s->canAccept(c); }))
        .method("acceptsMe", std::function([](Station* s, Character* c) { return s->acceptsMe(c); }))
        .method("place", std::function([](Station* s, Character* c) { s->place(c); }))
        .method("removeOccupant", std::function([](Station* s, Character* c) { s->removeOccupant(c); }))
        .method("leave", std::function([](Station* s, Character* c) { return s->leave(c); }))
        .method("stopFaultySelectionBlink", std::function([](Station* s) { s->stopFaultySelectionBlink(); }));
}
