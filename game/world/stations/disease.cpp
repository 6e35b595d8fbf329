/*
 * Builds and tracks a patient's treatment plan. setup turns a Lua list into TreatmentStep objects,
 * either from the level's "treatments" descriptions or as product orders built by productOrder;
 * makeStep creates both kinds through the application's object factory. noteStep checks each entry
 * against the level and records one-time notes for unknown treatments, malformed minigames, or
 * treatments no station offers. The current index walks through the steps; allStepsDone and
 * getCurrentStep read it, and maxHeartsGain sums the hearts of the steps that some station can
 * perform.
 */
#include "game/world/stations/disease.h"

#include <algorithm>
#include <cstdint>

#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_notes.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/stations/work_station.h"
#include "script/application.h"
#include "script/lua_binding.h"

using namespace Kesh;

Disease::Disease() { setLuaClass("Disease"); }

Disease::Disease(const Disease& source)
    : LuaObject(), BaseObject(), steps_(source.steps_), currentStep_(source.currentStep_) {
    setLuaClass("Disease");
}

void Disease::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<LuaObject>(state, "Disease", "LuaObject");
    if (!cls.isTable()) return;
    LuaClassBinder<Disease>(state, cls).readOnly("currentStep", std::function([](Disease* d) -> LuaObject* {
                                                     // Null when the index has passed the last step.
                                                     return d->getCurrentStep().get();
                                                 }));
}

void Disease::addStep(const std::shared_ptr<TreatmentStep>& step) {
    // Null steps are dropped, so a step added here is never null.
    if (step) steps_.pushBack(step);
}

void Disease::setStepCount(int count) {
    while (steps_.size() < count) steps_.pushBack(std::make_shared<TreatmentStep>());
}

std::shared_ptr<TreatmentStep> Disease::getCurrentStep() const {
    // Any index at or past the end, including one from setCurrentStepIndex beyond the size, gives
    // null.
    return currentStep_ < steps_.size() ? steps_[currentStep_] : nullptr;
}

bool Disease::hasStepAt(const utf8string& name) const {
    for (const std::shared_ptr<TreatmentStep>& step : steps_)
        if (step->getName() == name) return true;
    return false;
}

// --- building the steps --------------------------------------------------------------------------

std::shared_ptr<TreatmentStep> Disease::makeStep(const LuaVar& description) {
    Application* app = Application::instance;
    // Without an application or factory no step is made.
    if (!app || !app->getObjectFactory()) return nullptr;
    // The cast yields null when the factory makes something that is not a TreatmentStep.
    return std::dynamic_pointer_cast<TreatmentStep>(app->getObjectFactory()->createSharedFromTable(description));
}

LuaVar Disease::productOrder(const LuaVar& order, const LuaVar& treatments) {
    LuaState* lua = order.getState();
    LuaVar step = order.newTable();
    step.rawSetField("type", LuaVar(lua, "product"));
    step.rawSetField("class", LuaVar(lua, "TreatmentStep"));
    LuaVar products = step.newTable();
    step.rawSetField("products", products);
    // A plain name orders exactly that product.
    if (order.isString()) {
        products.append(order);
    } else if (order.isTable() && order.isArray()) {
        for (const auto& entry : order) {
            // Each entry is looked up by its string form in the level's treatments.
            const LuaVar treatment = treatments.isTable() ? treatments.get(entry.value.asString()) : LuaVar();
            const LuaVar listed = treatment.isTable() ? treatment.get("products") : LuaVar();
            LuaVar product = products.appendNewTable();
            if (treatment.isTrue() && listed.isTrue()) {
                product.rawSetField("treatment", entry.value);
                // The treatment's first listed product is ordered; a "products" value that is true
                // but not a table leaves the name nil.
                product.rawSetField("name", listed.isTable() ? listed.get(1) : LuaVar());
            } else {
                product.rawSetField("name", entry.value);
            }
        }
    }
    return step;
}

void Disease::noteStep(BaseLevel* level, const LuaVar& step, const LuaVar& described) {
    // Only a shift level describes treatments; a product's name has its '#'.
    if (!level || !step.isString() || !level->getLuaTable().get("treatments").isTable()) return;
    const utf8string name = step.toString();
    if (!described.isTrue()) {
        // Names containing '#' are product names, so no note is written for them.
        if (name.bytes().find('#') != std::string::npos) return;
        level->notes().noteOnce("treatment " + name.bytes(),
                                "a patient comes for the treatment \"" + name +
                                    "\", which the level's \"treatments\" does not describe; she asks for it as a "
                                    "product");
        return;
    }
    // A minigame step names its game; any other value makes plain work.
    const LuaVar minigame = described.isTable() ? described.get("minigame") : LuaVar();
    // A minigame that is not a string, or is an empty string, is noted; a missing minigame is
    // plain work and not noted.
    if ((!minigame.isNil() && !minigame.isString()) || (minigame.isString() && minigame.toString().empty()))
        level->notes().noteOnce("treatment minigame " + name.bytes(),
                                "the treatment \"" + name + "\" has the minigame " + LevelNotes::describe(minigame) +
                                    ", not the name of one; it is plain work");
    // While the shift plays, every station of the room is there: one must
    // offer the treatment.
    auto* shift = dynamic_cast<GameLevel*>(level);
    GameNode* layer = level->getGameLayer();
    // Before the start animation phase, or outside a shift level, the stations are not yet
    // checked.
    if (!shift || shift->getPhase() < GameLevel::kPhaseStartAnimation || !layer) return;
    for (GameNode* child = layer->getFirstChild(); child; child = child->getNextSibling())
        if (auto* station = dynamic_cast<WorkStation*>(child); station && station->offersTreatment(name)) return;
    level->notes().noteOnce("treatment station " + name.bytes(),
                            "a patient comes for the treatment \"" + name +
                                "\", which no station of the room offers; nobody can treat her for it");
    return;
}

void Disease::setup(const LuaVar& table) {
    LuaObject::setup(table);
    if (!table.isTable()) return;
    LuaVar list = table.get("steps");
    if (list.isTable()) {
        const LuaVar step = table.get("step");
        // A fractional index is truncated; setCurrentStepIndex raises negatives to 0.
        if (step.isNumber()) setCurrentStepIndex(WholeNumbers::fromNumber(step.toNumber()));
    } else {
        // Without a "steps" table, the table's own entries are the steps.
        list = table;
    }
    BaseLevel* level = BaseLevel::getCurrent();
    const LuaVar treatments = level && level->getLuaTable().isTable() ? level->getLuaTable().get("treatments") : LuaVar();
    for (const auto& entry : list) {
        const LuaVar& value = entry.value;
        const LuaVar described =
            value.isString() && treatments.isTable() ? treatments.get(value.toString()) : LuaVar();
        noteStep(level, value, described);
        if (described.isTrue()) {
            // A description without a class gets TreatmentStep, so the factory has a class to
            // build.
            if (described.isTable() && !described.get("class").isTrue())
                described.rawSetField("class", LuaVar(described.getState(), "TreatmentStep"));
            const std::shared_ptr<TreatmentStep> step = makeStep(described);
            // A step that names itself nothing takes the list entry's name.
            if (step && step->getName().empty()) step->setName(value.toString());
            addStep(step);
            continue;
        }
        // Anything the level does not describe becomes a product step, which may be null if the
        // factory fails; addStep drops it then.
        addStep(makeStep(productOrder(value, treatments)));
    }
}

// --- hearts -------------------------------------------------------------------------------------

int Disease::maxHeartsGain() {
    BaseLevel* level = BaseLevel::getCurrent();
    int quick = 0, extra = 0;
    // Quick bonuses apply only after the level introduces them; the difficulty value defaults to
    // 1.
    if (level && level->isIntroductionReached("quickBonusses")) {
        extra = 1;
        quick = level->wholeDifficultyValue("quickTreatmentBonus", 1.0f);
    }
    const LevelProfile* profile = LevelProfile::current();
    const bool firstShift = profile && profile->getEpisode() == 1 && profile->getShift() == 1;
    int64_t sum = 0;
    for (const std::shared_ptr<TreatmentStep>& step : steps_) {
        // Steps that no station can perform add nothing.
        if (!step->findStation()) continue;
        switch (step->getType()) {
            case TreatmentStep::Minigame: sum += int64_t(firstShift ? 2 : 3) + quick; break;
            case TreatmentStep::Gesture: sum += int64_t(1) + quick + extra; break;
            case TreatmentStep::AutoTreatment: sum += 1; break;
            default: sum += int64_t(1) + quick; break;
        }
    }
    // Example: a minigame and a work step with q = 1 outside the first shift give 4 + 2 = 6; the
    // cap keeps any sum at 8 or below.
    return WholeNumbers::saturated(std::min<int64_t>(sum, kMostHeartsGain));
}
