#include "game/world/stations/work_station.h"

#include "game/world/characters/character.h"
#include "game/world/characters/reset_treatment_chain_task.h"
#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/objects/object_controller.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/tasks/work_task.h"
#include "script/lua_binding.h"

using namespace Kesh;

namespace {

// The step the character's disease is at; null without one.
std::shared_ptr<TreatmentStep> workStationStepOf(Character* character) {
    const std::shared_ptr<Disease> disease = character ? character->getDisease() : nullptr;
    return disease ? disease->getCurrentStep() : nullptr;
}

// Whether the work's actor is the shift's entertainer.
bool isEntertainersWork(WorkTask& task) {
    GameLevel* shift = GameLevel::getCurrentGameLevel();
    Object* actor = task.getActor();
    return shift && actor && actor == static_cast<Object*>(shift->getEntertainer());
}

}  // namespace

WorkStation::WorkStation() { setLuaClass("WorkStation"); }

void WorkStation::registerLuaClass(LuaState* state) { registerDerivedLuaClass<Station>(state, "WorkStation", "Station"); }

void WorkStation::setup(const LuaVar& table) {
    Station::setup(table);
    const LuaVar treatments = table.isTable() ? table.get("treatments") : LuaVar();
    if (!treatments.isTable()) return;
    for (const auto& entry : treatments)
        if (entry.value.isString()) addTreatment(entry.value.toString());
}

void WorkStation::addTreatment(const utf8string& name) {
    if (!treatments_.contains(name)) treatments_.pushBack(name);
}

bool WorkStation::canPerformStep(const TreatmentStep& step) {
    if (step.getType() != TreatmentStep::Product) return offersTreatment(step.getName());
    const KeshVector<std::shared_ptr<Product>>& wanted = step.getWantedProducts();
    return wanted.empty() || offersTreatment(wanted[0]->treatment);
}

bool WorkStation::canTreat(const Disease* disease) {
    const std::shared_ptr<TreatmentStep> step = disease ? disease->getCurrentStep() : nullptr;
    return step && canPerformStep(*step);
}

bool WorkStation::acceptsMe(Character* character) { return character && canTreat(character->getDisease().get()); }

bool WorkStation::canAccept(Character* character) {
    return Station::canAccept(character) && scriptAcceptsMe(character);
}

bool WorkStation::onClick() {
    Character* occupant = getOccupant(0);
    GameLevel* shift = GameLevel::getCurrentGameLevel();
    if (!occupant || canTreat(occupant->getDisease().get()) || (shift && shift->isEntertainerSelected()))
        return Station::onClick();
    const SmartPtr<Character> held(occupant);
    if (BaseLevel* level = BaseLevel::getCurrent(); level && level->getHero())
        level->getHero()->addTask(std::make_shared<ResetTreatmentChainTask>());
    ObjectController* group = occupant->getController();
    return group && group->onClick();
}

void WorkStation::updateArrivalState(Character* character) {
    Station::updateArrivalState(character);
    if (!character) return;
    const SmartPtr<Character> held(character);
    character->setPosition(getCharacterPos());
    BaseLevel* level = BaseLevel::getCurrent();
    if (level && level->getGameLayer()) level->getGameLayer()->addChild(character);
    if (isCharacterPosRelative()) GameNode::reparentKeepingPosition(this, character);
    showStepRequestOf(character);
    // What follows her (her shadow, her overhead and hearts bar) follows
    // her into the station's space: the reparenting moved her before she
    // had her new parent.
    character->updateShadowPosition();
}

void WorkStation::showStepRequestOf(Character* patient) {
    const std::shared_ptr<TreatmentStep> step = workStationStepOf(patient);
    if (!step) return;
    BaseLevel* level = BaseLevel::getCurrent();
    const int quick = level && level->isIntroductionReached("quickBonusses")
                          ? WholeNumbers::fromNumber(calcValue("quickTreatmentDuration", 0))
                          : 0;
    const char* kind = step->getType() == TreatmentStep::Minigame  ? "minigame"
                       : step->getType() == TreatmentStep::Gesture ? "gesture"
                                                                   : "fill";
    patient->showStepRequest(*step, quick, kind);
}

bool WorkStation::canPlace(Object* character) {
    auto* arriving = dynamic_cast<Character*>(character);
    return arriving && (isOccupant(arriving) || isIncoming(arriving) || canAccept(arriving));
}

bool WorkStation::place(Object* character) {
    if (!canPlace(character)) return false;
    place(static_cast<Character*>(character));
    return true;
}

bool WorkStation::default_onWorkUpdate(WorkTask& task, int dt) {
    (void)dt;
    if (isEntertainersWork(task)) return false;
    const std::shared_ptr<TreatmentStep> step = workStationStepOf(getOccupant(0));
    const PointF& at = getClockPos();
    if (step && step->getShowWorkClock() && !(at.x == 0 && at.y == 0) && !getClock()) showClock(task.getTimer());
    return false;
}

void WorkStation::onWorkCancel(WorkTask& task) {
    Station::onWorkCancel(task);
    removeClock();
}

void WorkStation::onWorkFinish(WorkTask& task) {
    Station::onWorkFinish(task);
    if (isEntertainersWork(task)) return;
    removeClock();
    Character* occupant = getOccupant(0);
    const std::shared_ptr<Disease>& disease = occupant ? occupant->getDisease() : nullptr;
    if (disease && !disease->allStepsDone()) finishStep(occupant);
}

void WorkStation::finishStep(Character* patient) {
    const std::shared_ptr<Disease> disease = patient ? patient->getDisease() : nullptr;
    if (!disease) return;
    disease->setCurrentStepIndex(disease->getCurrentStepIndex() + 1);
    if (GameLevel* shift = GameLevel::getCurrentGameLevel()) shift->setTreatmentChain(shift->getTreatmentChain() + 1);
}
