#pragma once
// Disease: a patient's treatment plan, its ordered steps and the index of
// the current one (Lua class "Disease" on "LuaObject", created by that name
// through the game's class registry or by an object's "createDisease").
// While the index is below the number of steps the plan has a current
// step; after the last (or without steps) the patient is cured.
//
// Setup: a table whose "steps" is a table lists the steps (its "step", a
// number, is the current index, truncated, saturated and at least 0);
// otherwise the table itself is the list. Every value of the list (a pairs
// walk) becomes a step, in order, and a second setup appends:
// - a name that the current level's "treatments" holds: a step made from
//   that description through the class registry (the description gets
//   "class" = "TreatmentStep" when it names none), named after the
//   treatment when it names itself nothing;
// - anything else is a product order, a "product" step: a name orders that
//   product; a list orders one product per entry, the first product of
//   that treatment when the treatment lists "products", else a product
//   named after the entry; any other value orders nothing.
//
// Lua: "currentStep" (read; nil when cured).

#include <memory>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class BaseLevel;
class TreatmentStep;

class Disease : public Kesh::LuaObject, public Kesh::BaseObject {
public:
    // The most hearts a plan gives.
    static constexpr int kMostHeartsGain = 8;

    Disease();
    // The same steps (shared) at the same index, without a Lua table.
    Disease(const Disease& source);
    static void registerLuaClass(Kesh::LuaState* state);
    void setup(const Kesh::LuaVar& table) override;

    const Kesh::KeshVector<std::shared_ptr<TreatmentStep>>& getSteps() const { return steps_; }
    void addStep(const std::shared_ptr<TreatmentStep>& step);
    // Plain work steps until the plan has count (none are taken away).
    void setStepCount(int count);
    int getStepCount() const { return steps_.size(); }
    int getCurrentStepIndex() const { return currentStep_; }
    void setCurrentStepIndex(int index) { currentStep_ = index < 0 ? 0 : index; }
    // No treatment step left.
    bool allStepsDone() const { return currentStep_ >= steps_.size(); }
    // The step at the current index; empty when cured.
    std::shared_ptr<TreatmentStep> getCurrentStep() const;
    // One of the steps has exactly that name.
    bool hasStepAt(const Kesh::utf8string& name) const;
    // The hearts the plan can give, at most kMostHeartsGain: per step that a
    // station of the level can perform, "work" and "product" 1 + q,
    // "minigame" 3 + q (2 + q in the first shift of the first episode),
    // "gesture" 1 + q + e, "autotreatment" 1, where, once the level has
    // introduced "quickBonusses", e = 1 and q = its value
    // "quickTreatmentBonus" (1), truncated and saturated (NaN as 0).
    int maxHeartsGain();

private:
    // The step the class registry makes from the description (null when it
    // makes none or something else).
    std::shared_ptr<TreatmentStep> makeStep(const Kesh::LuaVar& description);
    // Names in the level's notes a step of the plan that is no treatment the
    // level describes (it is asked for as a product), a treatment whose
    // minigame is no name, or (while the shift plays) a treatment no
    // station of the room offers.
    static void noteStep(BaseLevel* level, const Kesh::LuaVar& step, const Kesh::LuaVar& described);
    Kesh::LuaVar productOrder(const Kesh::LuaVar& order, const Kesh::LuaVar& treatments);

    Kesh::KeshVector<std::shared_ptr<TreatmentStep>> steps_;
    int currentStep_ = 0;
};
