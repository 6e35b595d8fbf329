/*
 * Loads a treatment step from its Lua table, finds the stations on the current level that can
 * perform it, hands over delivered products, and plays the step's animations and sounds. Setup
 * reads each key through small readers that accept only the expected Lua type, so any other value
 * leaves the field's default from the class. A product moves from wanted_ to delivered_ only
 * through takeProduct, and the level's "orderDelivered" trigger fires before that move. The
 * animation methods share playFitted, which starts the named animation and, when its frame time is
 * negative, stretches it to a given duration.
 */
#include "game/world/stations/treatment_step.h"

#include "game/sprites/sprite_ext.h"
#include "game/world/characters/character.h"
#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/stations/station.h"
#include "graphics/image.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"

using namespace Kesh;

// The order matches the Type enum, so kTypeNames[Product] is "product". The final null ends the
// list for toEnumIndex, and getTypeName indexes the array directly, so type_ must stay within
// 0..4.
const char* const TreatmentStep::kTypeNames[] = {"work", "minigame", "product", "gesture", "autotreatment", nullptr};

namespace {

// The step's animation keys: prefix ("animation", "patientAnimation" ...)
// alone names it, with "Cycles", "FrameTime" and "WhenFinished" its values.
void readStepAnimation(const LuaVar& table, const char* prefix, TreatmentStep::StepAnimation& animation) {
    const utf8string key(prefix);
    const LuaVar name = table.get(key);
    if (name.isString()) animation.name = name.toString();
    const LuaVar cycles = table.get(key + "Cycles");
    if (cycles.isNumber()) animation.cycles = WholeNumbers::fromNumber(cycles.toNumber());
    const LuaVar frameTime = table.get(key + "FrameTime");
    if (frameTime.isNumber()) animation.frameTime = float(frameTime.toNumber());
    const LuaVar whenFinished = table.get(key + "WhenFinished");
    // A name that is not in Animation::kWhenFinishedNames gives -1 and keeps the field's default.
    // A found index is cast straight to the enum, so the enum must follow that list's order.
    const int index = whenFinished.isString() ? whenFinished.toEnumIndex(Animation::kWhenFinishedNames) : -1;
    if (index >= 0) animation.whenFinished = Animation::WhenFinished(index);
}

// Like the other readers, a value of another Lua type is ignored rather than converted, so a
// string "5" under a number key leaves the field as it was.
void readStepInt(const LuaVar& table, const char* key, int& out) {
    const LuaVar value = table.get(key);
    if (value.isNumber()) out = WholeNumbers::fromNumber(value.toNumber());
}

void readStepBool(const LuaVar& table, const char* key, bool& out) {
    const LuaVar value = table.get(key);
    if (value.isBoolean()) out = value.toBool();
}

void readStepString(const LuaVar& table, const char* key, utf8string& out) {
    const LuaVar value = table.get(key);
    if (value.isString()) out = value.toString();
}

}  // namespace

std::shared_ptr<Product> Product::load(const LuaVar& value) {
    auto product = std::make_shared<Product>();
    // A plain string fills both fields, e.g. "bandage" gives name "bandage" and treatment
    // "bandage".
    if (value.isString()) {
        product->name = product->treatment = value.toString();
        return product;
    }
    // A value that is neither a string nor a table, such as nil or a boolean, yields a product
    // whose name and treatment are both empty.
    const LuaVar name = value.isTable() ? value.get("name") : LuaVar();
    const LuaVar treatment = value.isTable() ? value.get("treatment") : LuaVar();
    if (name.isString() || name.isNumber()) product->name = name.toString();
    // Read after the name so that a missing or non-string treatment falls back to the name just
    // read, e.g. {name = "tea"} gives treatment "tea".
    product->treatment = treatment.isString() ? treatment.toString() : product->name;
    return product;
}

void setDirectionByName(Character* character, const utf8string& name) {
    if (!character) return;
    // Unknown names give a negative direction, so the current facing stays.
    const int direction = Character::directionByName(name);
    if (direction >= 0) character->setDirection(direction);
}

TreatmentStep::TreatmentStep() { setLuaClass("TreatmentStep"); }

void TreatmentStep::registerLuaClass(LuaState* state) {
    // A non-table result means the class was not registered, and then no properties are bound.
    const LuaVar cls = registerDerivedLuaClass<LuaObject>(state, "TreatmentStep", "LuaObject");
    if (!cls.isTable()) return;
    LuaClassBinder<TreatmentStep>(state, cls)
        .readOnly("type", std::function([](TreatmentStep* s) { return utf8string(s->getTypeName()); }))
        .readOnly("name", &TreatmentStep::getName)
        .readOnly("minigame", &TreatmentStep::getMinigame)
        .readOnly("workIcon", &TreatmentStep::getWorkIcon)
        .readOnly("duration", &TreatmentStep::getDuration)
        .readOnly("treatmentDuration", &TreatmentStep::getTreatmentDuration)
        .readOnly("allowDetour", &TreatmentStep::getAllowDetour)
        .readOnly("showWorkClock", &TreatmentStep::getShowWorkClock)
        .readOnly("showTreatmentClock", &TreatmentStep::getShowTreatmentClock);
}

void TreatmentStep::setup(const LuaVar& table) {
    // The base setup runs even when the value is not a table; only the step's own fields need a
    // table.
    LuaObject::setup(table);
    if (!table.isTable()) return;
    readStepString(table, "name", name_);
    readStepString(table, "workIcon", workIcon_);
    readStepAnimation(table, "animation", workAnimation_);
    readStepAnimation(table, "patientAnimation", patientAnimation_);
    readStepAnimation(table, "treatmentAnimation", treatmentAnimation_);
    readStepBool(table, "allowDetour", allowDetour_);
    readStepInt(table, "duration", duration_);
    readStepInt(table, "treatmentDuration", treatmentDuration_);
    readStepBool(table, "showWorkClock", showWorkClock_);
    readStepBool(table, "showTreatmentClock", showTreatmentClock_);
    readStepString(table, "animationDirection", animationDirection_);
    // workPosGiven_ records that a position was given, because (0, 0) is a valid point and cannot
    // mean "none". WorkStation::workTarget relies on hasWorkPos to choose between this point and
    // the station's own target.
    const LuaVar workPos = table.get("workPos");
    if (workPos.isTable()) {
        workPos_ = pointFromLua(workPos);
        workPosGiven_ = true;
    }
    const LuaVar minigame = table.get("minigame");
    if (minigame.isString()) minigame_ = minigame.toString();
    // A non-empty minigame decides the type, so "type" is not read at all; an empty minigame
    // string falls through to "type".
    if (!minigame_.empty()) {
        type_ = Minigame;
    } else {
        const LuaVar type = table.get("type");
        const int index = type.isString() ? type.toEnumIndex(kTypeNames) : -1;
        if (index >= 0) type_ = Type(index);
    }
    // Checked last, so it overrides both: a table with "minigame" and a truthy "gestures" becomes
    // a Gesture step.
    if (table.get("gestures").isTrue()) type_ = Gesture;
    const LuaVar products = table.get("products");
    // Entries are appended to any products already wanted, so calling setup twice would want each
    // product twice.
    if (products.isTable())
        for (const auto& entry : products) wanted_.pushBack(::Product::load(entry.value));
}

// --- stations ------------------------------------------------------------------------------------

namespace {

// Calls visit with each station among the current level's game layer's
// direct children that can perform the step, until it answers true.
template <typename Visit>
void visitStationsFor(TreatmentStep& step, Visit visit) {
    // Only direct children of the game layer are visited; a station nested deeper is never found.
    BaseLevel* level = BaseLevel::getCurrent();
    GameNode* layer = level ? level->getGameLayer() : nullptr;
    if (!layer) return;
    for (GameNode* child = layer->getFirstChild(); child; child = child->getNextSibling()) {
        auto* station = dynamic_cast<Station*>(child);
        if (station && station->canPerformStep(step) && visit(station)) return;
    }
}

}  // namespace

void TreatmentStep::findStations(KeshVector<Station*>& out) {
    // Returning false keeps the walk going, so every matching station is appended. out is not
    // cleared first.
    visitStationsFor(*this, [&out](Station* station) {
        out.pushBack(station);
        return false;
    });
}

Station* TreatmentStep::findStation() {
    Station* found = nullptr;
    // Returning true stops the walk at the first match in child order.
    visitStationsFor(*this, [&found](Station* station) {
        found = station;
        return true;
    });
    return found;
}

// --- products ------------------------------------------------------------------------------------

std::shared_ptr<Product> TreatmentStep::takeProduct(const utf8string& deliveredName) {
    // A delivered name carrying bracket groups can still match a wanted product named without
    // them.
    const utf8string stripped = GameLevel::stripBracketedParts(deliveredName);
    for (int i = 0; i < wanted_.size(); ++i) {
        const std::shared_ptr<::Product> product = wanted_[i];
        if (!(product->name == deliveredName) && !(product->name == stripped)) continue;
        if (BaseLevel* level = BaseLevel::getCurrent()) {
            LuaState* lua = level->getLuaState();
            // The trigger fires while the product is still wanted, and only if "fireTrigger" is
            // callable.
            level->luaMember("fireTrigger")
                .callMethodIfCallableWith({LuaVar(lua, "orderDelivered"), LuaVar(lua, deliveredName),
                                           LuaVar(lua, product->name)});
        }
        delivered_.pushBack(product);
        // Only the first match is taken, so two equal wanted products need two deliveries.
        wanted_.erase(i);
        return product;
    }
    return nullptr;
}

// --- animations ----------------------------------------------------------------------------------

void TreatmentStep::playFitted(SpriteExt* sprite, const StepAnimation& animation, int durationMs) {
    if (!sprite) return;
    // With an empty name the sprite's running animation stays, but its frame time may still be
    // fitted below.
    if (!animation.name.empty())
        sprite->playAnimationNamed(animation.name, animation.cycles, animation.whenFinished, animation.frameTime, false);
    const int frames = sprite->getImage() ? sprite->getImage()->getFrameCount() : 0;
    // Fitting needs a negative frame time, positive cycles and an image with frames. For example,
    // 1200 ms over 6 frames and 2 cycles gives 100 ms per frame.
    if (animation.frameTime < 0 && animation.cycles > 0 && frames > 0)
        sprite->currentAnimation().setFrameTime(float(durationMs) / (float(frames) * float(animation.cycles)));
}

void TreatmentStep::playStepSound(SpriteExt* sprite, const char* key) {
    // The sound is looked up in the step's Lua table at play time, so scripts can change it after
    // setup.
    const LuaVar sound = luaTable.isTable() ? luaTable.get(key) : LuaVar();
    if (sound.isString() && !sound.toString().empty()) playPannedSample(sprite, sound.toString());
}

void TreatmentStep::playWorkAnimation(SpriteExt* worker) {
    playFitted(worker, workAnimation_, duration_);
    // The facing applies only when a direction was given and the worker is a Character; for any
    // other sprite the cast gives null and nothing turns.
    if (!animationDirection_.empty()) setDirectionByName(dynamic_cast<Character*>(worker), animationDirection_);
}

void TreatmentStep::playPatientAnimation(SpriteExt* patient) { playFitted(patient, patientAnimation_, duration_); }

void TreatmentStep::playTreatmentAnimation(SpriteExt* sprite, int durationMs) {
    playFitted(sprite, treatmentAnimation_, durationMs);
    playStepSound(sprite, "startCureSound");
}

void TreatmentStep::finishTreatmentAnimation(SpriteExt* sprite) {
    // The default animation is restored only when the step changed it, so a sprite without a
    // treatment animation keeps its own.
    if (sprite && !treatmentAnimation_.name.empty()) sprite->playAnimation(sprite->defaultAnimation());
    playStepSound(sprite, "finishCureSound");
}
