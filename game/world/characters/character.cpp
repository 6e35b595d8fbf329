#include "game/world/characters/character.h"

#include <cmath>

#include "game/sprites/level_services.h"
#include "game/world/challenges/challenge.h"
#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/queue.h"
#include "game/world/stations/queue_position.h"
#include "game/world/stations/queue_station.h"
#include "game/world/stations/station.h"
#include "game/world/tasks/queue_task.h"
#include "geometry/anchor.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "script/script_stamp.h"

using namespace Kesh;

// The index is the facing: 0 down, 1 left, 2 up, 3 right. directionFromDelta,
// directionTowardViewMiddle, writeSetup, collectAppearances and the Lua getter all rely on this
// order.
const char* const Character::kDirectionNames[4] = {"down", "left", "up", "right"};

namespace {

// The order values of the character's own appearance parts.
constexpr uint32_t kEmotionOrder = 8;
constexpr uint32_t kDirectionOrder = 16;
constexpr uint32_t kSelectedOrder = 0x40000008u;

// A facing from a script value: a number truncated, or a name; -1 for
// anything else and for numbers out of 0 to 3 (NaN included).
int directionFromLua(const LuaVar& value) {
    if (value.isNumber()) {
        const double number = value.toNumber();
        // 3.7 gives 3. 4.0, -0.5 and NaN give -1, since NaN fails both comparisons.
        return number >= 0 && number < 4 ? int(number) : -1;
    }
    return value.isString() ? Character::directionByName(value.toString()) : -1;
}

// A copy of a treatment plan (sharing its steps) at the same step.
std::shared_ptr<Disease> copyDisease(const std::shared_ptr<Disease>& source) {
    if (!source) return nullptr;
    return std::make_shared<Disease>(*source);
}

}  // namespace

utf8string Character::getTraits() const {
    const LuaVar traits = getLuaTable().isTable() ? getLuaTable().get("traits") : LuaVar();
    return traits.isString() ? traits.toString() : utf8string();
}

int Character::directionByName(const utf8string& name) {
    for (int i = 0; i < 4; ++i)
        if (name == kDirectionNames[i]) return i;
    return -1;
}

int Character::directionTowardViewMiddle(float x) { return x <= BaseLevel::windowSize().x * 0.5f ? 3 : 1; }

int Character::directionFromDelta(float dx, float dy) {
    // Ties go vertical: dx 5 and dy -5 give 2 (up), and no movement gives 0 (down).
    if (std::fabs(dx) > std::fabs(dy)) return dx >= 0 ? 3 : 1;
    return dy >= 0 ? 0 : 2;
}

// The request timer is made anew here and in the copy constructor, so a clone never shares the
// source's countdown.
Character::Character() : requestTimer_(std::make_shared<Timer>(0, true)) {
    initCharacter();
    setAllowAutoHorizontalFlip(true);
    // The emotion part starts empty at order 8; setEmotion later sets it at order 0.
    setAppearance("emo", "", kEmotionOrder);
}

Character::Character(const Character& source)
    : Object(source),
      state_(source.state_),
      queuePosition_(source.queuePosition_),
      verticalWalkMultiplier_(source.verticalWalkMultiplier_),
      station_(source.station_),
      selectSound_(source.selectSound_),
      doWalkToLock_(source.doWalkToLock_),
      needsToExitForLevelEnd_(source.needsToExitForLevelEnd_),
      direction_(source.direction_),
      requestTimer_(std::make_shared<Timer>(0, true)) {
    // A separate Disease is made so that advancing the clone's steps leaves the source's plan at
    // its step.
    setDisease(copyDisease(source.getDisease()));
    initCharacter();
}

Character::~Character() = default;

void Character::initCharacter() {
    // Both constructors call this, so a copy gets the same Lua class name and floater height as a
    // new character.
    setLuaClass("Character");
    setFloaterPositionY(-130);
}

SmartPtr<Character> Character::clone() const { return SmartPtr<Character>(new Character(*this)); }

// --- setup -------------------------------------------------------------------------------------

void Character::setup(const LuaVar& table) {
    LuaState* lua = table.getState();
    // Without a Lua state no type tables are read, and only the setup table's own values apply.
    const LuaVar types = lua ? LuaVar(lua->getGlobal("characterTypes")) : LuaVar();
    LuaVar merged = table;
    if (table.isTable()) {
        const LuaVar traits = table.get("traits");
        if (traits.isString()) {
            if (types.isTable() && types.get(traits.toString()).isTable())
                merged.copyInto(types.get(traits.toString()), 1, false);
            table.rawSetField("base", traits);
            table.rawSetField("section", traits);
        }
        // A nil or false direction is skipped. A value that is neither a facing name nor a number
        // from 0 to 3 leaves the facing as it was.
        const int direction = table.get("direction").isTrue() ? directionFromLua(table.get("direction")) : -1;
        if (direction >= 0) setDirection(direction);
        if (types.isTable() && types.get("default").isTable()) merged.copyInto(types.get("default"), 1, false);
    }
    // Object::setup runs after the merges, so it reads the type's and the default's values along
    // with the table's own.
    Object::setup(table);
    if (!table.isTable()) return;

    LuaVar todo = table.get("todo");
    if (todo.isTable()) {
        // A plain list of steps is wrapped as a table whose "steps" is that list, so either form
        // becomes a Disease setup.
        if (todo.isArray()) {
            LuaVar wrapper = todo.newTable();
            wrapper.rawSetField("steps", todo);
            todo = wrapper;
        }
        // Without a "class" the plan is created as a Disease. The factory result is cast, so a
        // class that is not a Disease gives a null plan.
        if (!todo.get("class").isTrue()) todo.rawSetField("class", LuaVar(lua, "Disease"));
        Application* app = Application::instance;
        if (app && app->getObjectFactory())
            setDisease(std::dynamic_pointer_cast<Disease>(app->getObjectFactory()->createSharedFromTable(todo)));
    }
    float multiplier = 0;
    // Only a numeric value replaces the multiplier. A missing or non-number one keeps the current
    // value, which is 1 for a new character.
    if (table.get("verticalWalkMultiplier").isNumber() && table.getFloat("verticalWalkMultiplier", multiplier))
        verticalWalkMultiplier_ = multiplier;
    copyValueTables();
}

LuaVar Character::writeSetup(LuaVar table) {
    LuaVar written = Object::writeSetup(table);
    // Only a facing from 0 to 3 is written, and as its name, which directionFromLua reads back.
    if (written.isTable() && direction_ >= 0 && direction_ < 4)
        written.rawSetField("direction", LuaVar(written.getState(), kDirectionNames[direction_]));
    return written;
}

// --- the sprite's operations ---------------------------------------------------------------

void Character::onFloorChanged(int) {
    AnchorPoint anchor;
    anchor.mode = AnchorCustom;
    // The anchor is the bottom centre lowered by the floor: width 100, height 200 and floor 10
    // give (50, 210).
    anchor.point = PointF(getWidth() * 0.5f, getFloor() + getHeight());
    setAnchor(anchor);
}

void Character::onCreate() {
    // The anchor is placed before the shadow and obstruction cells are worked out from it.
    onFloorChanged(0);
    updateShadowPosition();
    calcSpriteObstructs();
    updateShadow();
    updateOverheadPosition();
    updateShadowPosition();
}

void Character::collectAppearances(const utf8string& animationName, AppearanceParts& parts) {
    Object::collectAppearances(animationName, parts);
    if (direction_ >= 0 && direction_ < 4) parts.parts.pushBack(AppearancePart{kDirectionNames[direction_], kDirectionOrder});
    if (isSelected()) parts.parts.pushBack(AppearancePart{"sel", kSelectedOrder});
}

void Character::setSelected(bool selected) {
    // An unchanged selection returns early, so the animation is not replayed for nothing.
    if (selected == isSelected()) return;
    Object::setSelected(selected);
    replayCurrentAnimation();
}

bool Character::isShadowShown() {
    if (!getShadowVisible() || !isVisible()) return false;
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level || !level->getLuaTable().isTable()) return true;
    const LuaVar config = level->getLuaTable().get("appearanceConfig");
    if (!config.isTable()) return true;
    // An entry counts only when it is a table whose "noShadow" is true.
    auto saysNoShadow = [&config](const utf8string& name) {
        const LuaVar entry = config.get(name);
        return entry.isTable() && entry.get("noShadow").isTrue();
    };
    if (saysNoShadow(currentAnimation().getName())) return false;
    AppearanceParts parts;
    // The parts include the facing and "sel", so config entries named after them can hide the
    // shadow as well.
    collectAppearances(currentAnimation().getName(), parts);
    for (const AppearancePart& part : parts.parts)
        if (saysNoShadow(part.value)) return false;
    return true;
}

void Character::updateShadow() {
    Object::updateShadow();
    if (SpriteExt* shadow = getShadowSprite()) {
        shadow->setAnchorMode(4);
        shadow->setPivotMode(4);
        shadow->setVisible(isShadowShown());
    }
}

void Character::updateShadowPosition() {
    Object::updateShadowPosition();
    if (SpriteExt* shadow = getShadowSprite()) shadow->setVisible(isShadowShown());
}

// --- values ------------------------------------------------------------------------------------

float Character::applyValueModifiers(const utf8string& name, float value, Object* object) {
    // Without an object or its Lua table the value passes through unchanged.
    if (!object || !object->getLuaTable().isTable()) return value;
    const LuaVar& table = object->getLuaTable();
    const LuaVar multipliers = table.get("valueMultipliers");
    if (multipliers.isTable() && multipliers.get(name).isNumber()) value *= float(multipliers.get(name).toNumber());
    const LuaVar adders = table.get("valueAdders");
    // The multiplier comes before the adder: 10 with a multiplier of 2 and an adder of 3 gives 23,
    // not 26.
    if (adders.isTable() && adders.get(name).isNumber()) value += float(adders.get(name).toNumber());
    return value;
}

float Character::calcValue(const utf8string& name, float defaultValue) {
    float value = Object::calcValue(name, defaultValue);
    // The station's modifiers apply on top of the value the object part calculated.
    if (Station* station = getStation()) value = applyValueModifiers(name, value, station);
    const std::shared_ptr<QueuePosition> position = getQueuePosition();
    if (!position) return value;
    const Target& target = position->getTarget();
    // The chair it sits on is its station too: its modifiers count once.
    Object* seat = target.getKind() == TargetKind::sprite || target.getKind() == TargetKind::object
                       ? Object::fromNode(target.getNode())
                       : nullptr;
    if (seat && seat != getStation()) value = applyValueModifiers(name, value, seat);
    BaseLevel* level = BaseLevel::getCurrent();
    GameNode* layer = level ? level->getGameLayer() : nullptr;
    if (!layer) return value;
    // The game layer's children are searched in order. Only the first queue station whose queue
    // holds this position applies, and the search stops there.
    for (GameNode* child = layer->getFirstChild(); child; child = child->getNextSibling()) {
        // Only objects can be stations: the others need no cast.
        Object* object = Object::fromNode(child);
        auto* queueStation = object ? dynamic_cast<QueueStation*>(object) : nullptr;
        Queue* queue = queueStation ? queueStation->getQueue() : nullptr;
        if (queue && queue->findPosition(position.get())) return applyValueModifiers(name, value, queueStation);
    }
    return value;
}

Target Character::workTarget() {
    // The fallbacks come in order: the station, then the object under the queue position, then the
    // character's own work position as a point.
    if (Station* station = getStation()) return station->workTarget();
    if (const std::shared_ptr<QueuePosition> position = getQueuePosition())
        if (Object* object = position->getObject()) return object->workTarget();
    const PointF at = getWorkPosition();
    return Target(at.x, at.y);
}

// --- the character's own operations ----------------------------------------------------------

void Character::setDisease(const std::shared_ptr<Disease>& disease) { Object::setDisease(disease); }

// Only the exact text "neutral" removes the part. An empty text is set like any other emotion.
void Character::setEmotion(const utf8string& emotion) {
    if (emotion == "neutral")
        removeAppearance("emo");
    else
        setAppearance("emo", emotion, 0);
}

void Character::setDirection(int direction) {
    // An unchanged or out-of-range facing returns before any replay.
    if (direction == direction_ || direction < 0 || direction > 3) return;
    direction_ = direction;
    const int frames = getFrameCount();
    // The step is kept as a fraction of the animation. Frame 3 of 7 frames is 0.5, which becomes
    // frame 5 of an 11-frame walk.
    const float phase = frames > 1 ? float(getFrame()) / float(frames - 1) : 0.0f;
    replayCurrentAnimation();
    // Only walk animations keep the step; any other animation starts over with the replay.
    if (currentAnimation().getName().contains("walk"))
        setFrame(int(float(getFrameCount() - 1) * phase));
}

Character::WalkSpeedValues Character::readWalkSpeed() {
    // While a lock is held (a scripted animation), "animationWalkSpeed" is read instead.
    const char* name = getLockable()->getLockCount() > 0 ? "animationWalkSpeed" : "walkSpeed";
    WalkSpeedValues values;
    values.speed = calcValue(name, 600);
    // The negated test also catches NaN. The note is made once per value name, and
    // walkSpeedFacing's clamp is what turns the speed into 1.
    if (!(values.speed >= 1.0f))
        if (BaseLevel* level = BaseLevel::getCurrent())
            level->notes().noteOnce(std::string("walk ") + name, "the walk speed \"" + utf8string(name) + "\" of \"" +
                                                                    getName() + "\" is " +
                                                                    LevelNotes::describe(values.speed) + "; 1 is used");
    return values;
}

const Character::WalkSpeedValues& Character::currentWalkSpeed() {
    KeptWalkSpeed& kept = keptWalkSpeed_;
    const void* level = LevelServices::current();
    const Station* station = getStation();
    const bool locked = getLockable()->getLockCount() > 0;
    // The cached values are reused only when no script is running and no queue position is held.
    const bool keepable = ScriptStamp::idle() && queuePosition_.expired();
    // A change of script stamp, level, station or lock forces a fresh read.
    if (keepable && kept.known && kept.stamp == ScriptStamp::now() && kept.level == level && kept.station == station &&
        kept.locked == locked)
        return kept.values;
    {
        // The level's "getDifficultyValue" is taken as a reading of the
        // values: what it answers depends on them alone.
        ScriptStamp::Still still;
        kept.values = readWalkSpeed();
    }
    // A read made while it cannot be kept is stored but marked unknown, so the next call reads
    // again.
    kept.known = keepable;
    kept.locked = locked;
    kept.stamp = keepable ? ScriptStamp::keep() : ScriptStamp::now();
    kept.level = level;
    kept.station = station;
    return kept.values;
}

bool Character::collapseQueue() {
    // leaveQueuePosition clears this flag, so the queue collapses at most once per stay in a
    // position.
    if (queueCollapsed_) return false;
    queueCollapsed_ = true;
    if (const std::shared_ptr<QueuePosition> position = getQueuePosition())
        if (Queue* queue = position->getQueue()) queue->collapse();
    // The result is false whether or not a collapse happened.
    return false;
}

void Character::setState(const utf8string& state) {
    const utf8string old = state_;
    state_ = state;
    // An empty state is stored without telling the challenge or touching the idle timer.
    if (!state_.empty()) onStateChanged(state_, old);
}

void Character::onStateChanged(const utf8string& state, const utf8string& old) {
    if (GameLevel* level = GameLevel::getCurrentGameLevel())
        if (const std::shared_ptr<Challenge> challenge = level->currentChallenge())
            challenge->onCharacterStateChanged(this, state, old);
    if (state.empty() || state == "unassigned" || state == "waiting at checkout")
        resetIdleTimer();
    else
        stopIdleTimer();
}

// --- queue and station ----------------------------------------------------------------------

bool Character::enterQueue(Queue* queue) {
    if (!queue) return false;
    // The hold keeps a reference to the character while the queue collapses and the task is added.
    const SmartPtr<Character> hold(this);
    queue->collapse();
    const std::shared_ptr<QueuePosition> position = queue->findFreePosition();
    // When no place is free, the character's position and tasks stay as they were.
    if (!position) return false;
    setQueuePosition(position);
    addTask(std::make_shared<QueueTask>());
    return true;
}

void Character::setQueuePosition(const std::shared_ptr<QueuePosition>& position) {
    const std::shared_ptr<QueuePosition> held = getQueuePosition();
    // A null or already held position is ignored, so passing null never drops the current place.
    if (!position || position == held) return;
    // The weak pointer is reset before the old position is cleared, so the character no longer
    // reports that position when it is cleared.
    queuePosition_.reset();
    // Only a position whose occupant is still this character is cleared.
    if (held && held->getCharacter() == this) held->clearOccupant();
    queuePosition_ = position;
    position->setOccupant(this);
}

void Character::leaveQueuePosition() {
    // Leaving resets the flag so that collapseQueue works again for the next stay.
    queueCollapsed_ = false;
    const std::shared_ptr<QueuePosition> held = getQueuePosition();
    queuePosition_.reset();
    if (held && held->getCharacter() == this) held->clearOccupant();
}

void Character::leaveStation() {
    if (Station* station = getStation()) station->leave(this);
}

void Character::clearStation(Station*) {
    // Leaving any station also drops the entertainer, whatever station is passed.
    station_ = nullptr;
    clearEntertainer();
}

// --- script side ------------------------------------------------------------------------------

LuaVar Character::getDirectionForLua() {
    LuaState* lua = getLuaState();
    // An out-of-range facing reads as nil in Lua.
    if (direction_ < 0 || direction_ > 3) return LuaVar::none(lua).nilValue();
    return LuaVar(lua, kDirectionNames[direction_]);
}

void Character::setDirectionFromLua(const LuaVar& value) {
    const int direction = directionFromLua(value);
    if (direction >= 0) setDirection(direction);
}

void Character::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Object>(state, "Character", "Object");
    // Nothing is bound when the base registration gives no class table.
    if (!cls.isTable()) return;
    LuaClassBinder<Character>(state, cls)
        .property("emotion", std::function([](Character* c) { return c->getAppearance("emo"); }),
                  std::function([](Character* c, utf8string v) { c->setEmotion(v); }))
        .property("skinTone", &Character::getSkinTone, &Character::setSkinTone)
        .property("direction", &Character::getDirectionForLua, &Character::setDirectionFromLua)
        .property("state", &Character::getState, &Character::setState)
        .readOnly("station", std::function([](Character* c) { return static_cast<Object*>(c->getStation()); }))
        .setter("selectSound", &Character::setSelectSound)
        .property("doWalkToLock", &Character::getDoWalkToLock, &Character::setDoWalkToLock)
        .property("needsToExitForLevelEnd", &Character::getNeedsToExitForLevelEnd,
                  &Character::setNeedsToExitForLevelEnd)
        .method("getState", std::function([](Character* c) { return c->getState(); }))
        .method("setState", std::function([](Character* c, utf8string state) { c->setState(state); }))
        .method("enterQueue", std::function([](Character* c, Queue* queue) { return c && c->enterQueue(queue); }))
        // The pop option ("never", "always", "if_new") changes nothing.
        .method("createStationOverhead", std::function([](Character* c, LuaVar) { c->createStationOverhead(0); }));
}
