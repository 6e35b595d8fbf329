/*
 * Runs the checkout desk. It accepts patients whose treatment plan is finished, queues them, and
 * during a hero work stint checks them out one at a time, paying hearts plus combo and gold
 * bonuses. onWorkStart resets the stint's counters and counts the patients already queued.
 * default_onWorkUpdate is then polled with elapsed time: it waits out nextCheckoutTimer_, picks a
 * waiting patient and hands it to checkOut, which scores through scorePatient and restarts the
 * timer. endCombo settles the combo whenever the stint stops or the hero is wanted elsewhere, and
 * onWorkFinish restores animations and clears the timer.
 */
#include "game/world/stations/checkout_desk.h"

#include <algorithm>

#include "game/sprites/sprite_ext.h"
#include "game/world/challenges/challenge.h"
#include "game/world/characters/character.h"
#include "game/world/characters/patient.h"
#include "game/world/characters/reset_treatment_chain_task.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/queue_position.h"
#include "game/world/tasks/place_in_station_task.h"
#include "game/world/tasks/start_send_to_station_task.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/work_task.h"
#include "graphics/image.h"
#include "script/application.h"
#include "script/lua_binding.h"

using namespace Kesh;

namespace {

// The trophy that counts arrivals at the checkout.
constexpr int kCheckoutTrophy = 14;
// Hearts from which a patient is golden.
constexpr int kGoldenHearts = 9;
// The most combo bonus a patient adds.
constexpr int kMostComboBonus = 2;

// The patient's hearts; a character of another kind as its script face
// tells them ("health").
int checkoutHearts(Character* patient) {
    // A real Patient reports its hearts directly. Any other character falls back to its script's
    // "health" number, truncated, and counts 0 without a Lua table or a numeric value.
    if (auto* real = dynamic_cast<Patient*>(patient)) return real->getHearts();
    if (!patient->getLuaTable().isTable()) return 0;
    const LuaVar health = patient->luaMember("health");
    return health.isNumber() ? WholeNumbers::fromNumber(health.toNumber()) : 0;
}

// The checkout's floater table: "checkout" at the point with the text id
// and its format filled with the number, grouped.
LuaVar checkoutFloater(LuaState* lua, int tag, const char* textId, const char* format, const PointF& at, int number) {
    LuaVar floater = LuaVar::none(lua).newTable();
    floater.rawSetField("name", LuaVar(lua, "checkout"));
    floater.rawSetField("tag", LuaVar::fromNumber(lua, tag));
    floater.rawSetField("textId", LuaVar(lua, textId));
    floater.rawSetField("x", LuaVar::fromNumber(lua, at.x));
    floater.rawSetField("y", LuaVar::fromNumber(lua, at.y));
    floater.rawSetField("align", LuaVar(lua, "center"));
    // The number is grouped with the platform's digit grouping symbol before it fills the format,
    // so 2 stays "2" while thousands get separators.
    const utf8string grouped = utf8string::fromIntGrouped(number, getDigitGroupingSymbol());
    floater.rawSetField("extraText", LuaVar(lua, utf8string::formatText(format, grouped.c_str())));
    return floater;
}

// The floater tag of a stint's count.
int checkoutTag(int stint, int count) { return WholeNumbers::saturated(int64_t(stint) * 65536 + count); }

}  // namespace

CheckoutDesk::CheckoutDesk() {
    setLuaClass("CheckoutDesk");
    // Queued characters keep their own coordinates instead of following the desk.
    setCharacterPosRelative(false);
}

void CheckoutDesk::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Station>(state, "CheckoutDesk", "Station");
    // Without a class table no bindings are added and the class stays unbound.
    if (!cls.isTable()) return;
    LuaClassBinder<CheckoutDesk>(state, cls)
        .readOnly("queue", std::function([](CheckoutDesk* d) -> LuaObject* { return d->getQueue(); }))
        .method("onLevelInitialized", std::function([](CheckoutDesk* d) { d->updateQueueSize(); }));
}

void CheckoutDesk::setup(const LuaVar& table) {
    // The base setup runs first so luaTable is filled before the multipliers are read.
    QueueStation::setup(table);
    if (!luaTable.isTable()) return;
    LuaVar multipliers = luaTable.get("valueMultipliers");
    if (!multipliers.isTable()) {
        // A missing multipliers table is created and stored back on the object, so the default
        // below has somewhere to live.
        multipliers = luaTable.newTable();
        luaMember("valueMultipliers") = multipliers;
    }
    // A numeric healthDropTime given by the script is kept; only a missing or non-number value
    // gets 2.0.
    if (!multipliers.get("healthDropTime").isNumber())
        multipliers.rawSetField("healthDropTime", LuaVar::fromNumber(getLuaState(), 2.0));
}

bool CheckoutDesk::def_isInside(float x, float y) { return Object::def_isInside(x, y); }

// --- patients ----------------------------------------------------------------------------------

bool CheckoutDesk::canAccept(Character* character) {
    // A character with no disease at all is accepted, as is one whose step index has passed its
    // last step.
    if (!character || isFullFor(character)) return false;
    const std::shared_ptr<Disease>& disease = character->getDisease();
    return !disease || disease->allStepsDone();
}

bool CheckoutDesk::sendTo(Character* character) {
    // Null reports success with nothing done.
    if (!character) return true;
    const SmartPtr<Character> held(character);
    // The order matters: the send task is queued first, then the queue place, then the placing
    // task, so the character walks, waits in line and is placed in that sequence.
    character->addTask(std::make_shared<StartSendToStationTask>(this, true));
    if (Queue* queue = getQueue()) character->enterQueue(queue);
    character->addTask(std::make_shared<PlaceInStationTask>(this));
    // The hero's reset task is queued behind her current tasks, so her treatment chain ends only
    // when she reaches it.
    if (BaseLevel* level = BaseLevel::getCurrent(); level && level->getHero())
        level->getHero()->addTask(std::make_shared<ResetTreatmentChainTask>());
    return true;
}

bool CheckoutDesk::createWorkTask(Character* selected) {
    // When the base class handles the click (a selected patient), nothing more happens here;
    // otherwise the hero is given the set task and then the desk work. The method reports true in
    // every case.
    if (Station::createWorkTask(selected)) return true;
    BaseLevel* level = BaseLevel::getCurrent();
    Object* hero = level ? level->getHero() : nullptr;
    if (!hero) return true;
    addHeroSetTask(hero);
    hero->addTask(std::make_shared<WorkTask>(this, Target::ofNode(this)));
    return true;
}

bool CheckoutDesk::canPlace(Object* character) {
    // Objects that are not Characters are refused.
    auto* arriving = dynamic_cast<Character*>(character);
    return arriving && canAccept(arriving);
}

bool CheckoutDesk::place(Object* character) {
    if (!canPlace(character)) return false;
    // canPlace has already proven the object is a Character, so the static cast holds.
    Station::place(static_cast<Character*>(character));
    return true;
}

void CheckoutDesk::updateArrivalState(Character* character) {
    Station::updateArrivalState(character);
    if (!character) return;
    // Only a real Patient loses its overhead, restarts its health timer and counts toward the
    // checkout trophy; every character gets its shadow moved.
    if (auto* patient = dynamic_cast<Patient*>(character)) {
        patient->removeOverhead(true);
        patient->resetHealthDropTimer();
        if (LevelProfile* profile = LevelProfile::current()) profile->checkTrophyProgress(kCheckoutTrophy, true);
    }
    character->updateShadowPosition();
}

void CheckoutDesk::onPatientLeft(Character* character) {
    // Leaving turns clicking on the desk back on if it was off and frees the character's queue
    // position.
    if (!getClickableFlag()) setClickable(true);
    if (character) character->leaveQueuePosition();
}

void CheckoutDesk::collapseQueue() {
    if (Queue* queue = getQueue()) queue->collapse();
}

// --- the work stint ----------------------------------------------------------------------------

bool CheckoutDesk::heroIsCycling() const {
    BaseLevel* level = BaseLevel::getCurrent();
    auto* hero = level ? dynamic_cast<SpriteExt*>(level->getHero()) : nullptr;
    // Cycles must still be above 0, so a work animation that has run out no longer blocks the next
    // checkout.
    return hero && !workAnimation_.empty() && hero->currentAnimation().getName() == workAnimation_ &&
           hero->currentAnimation().getCycles() > 0;
}

void CheckoutDesk::stopHeroCycling() {
    if (!heroIsCycling()) return;
    // heroIsCycling has already confirmed a level and a SpriteExt hero.
    auto* hero = static_cast<SpriteExt*>(BaseLevel::getCurrent()->getHero());
    hero->playAnimation(hero->defaultAnimation());
}

bool CheckoutDesk::heroIsWanted(bool askScript) const {
    BaseLevel* level = BaseLevel::getCurrent();
    TaskSystem* tasks = level ? level->getTaskSystem() : nullptr;
    Object* hero = level ? level->getHero() : nullptr;
    if (!tasks || !hero) return false;
    // A scripted animation always pulls the hero away; pending flow-breaking work does so only
    // when askScript is false or the script global is exactly true.
    if (tasks->isActorInAnimation(hero)) return true;
    if (!tasks->hasFlowBreakingPendingTaskFor(hero)) return false;
    if (!askScript) return true;
    Application* app = Application::instance;
    return app && app->getLuaState() && LuaVar(app->getGlobal("doBreakAtCheckout")) == true;
}

bool CheckoutDesk::onWorkStart(WorkTask& task) {
    const bool started = Station::onWorkStart(task);
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // A checkout stint breaks the hero's chain of treatments.
    if (level) level->setTreatmentChain(0);
    task.setDuration(-1);
    // The stint number feeds the floater tags, so floaters from different stints never share a
    // tag.
    ++stintNumber_;
    comboCount_ = goldCount_ = 0;
    if (workAnimation_.empty()) workAnimation_ = "checkout";
    const std::shared_ptr<Challenge> challenge = level ? level->currentChallenge() : nullptr;
    // Decided once per stint; a challenge can forbid checkout scoring for the whole stint.
    scoreAllowed_ = !challenge || challenge->allowsCheckoutScore(this);
    remainingCheckouts_ = 0;
    // Only patients already queued now are counted, so later arrivals wait for the next stint.
    if (Queue* queue = getQueue())
        for (const auto& line : queue->getPositions())
            for (const std::shared_ptr<QueuePosition>& position : line)
                if (dynamic_cast<Patient*>(position->getCharacter())) ++remainingCheckouts_;
    return started;
}

bool CheckoutDesk::default_onWorkUpdate(WorkTask& task, int dt) {
    (void)task;
    // Holds the desk alive through the whole update.
    const SmartPtr<CheckoutDesk> self(this);
    // Saturating subtraction: a timer of 250 with dt 100 leaves 150, and the desk keeps waiting.
    nextCheckoutTimer_ = WholeNumbers::saturated(int64_t(nextCheckoutTimer_) - dt);
    if (nextCheckoutTimer_ > 0) {
        // While waiting, the stint ends only when the hero is wanted elsewhere; the combo is
        // settled before she leaves.
        if (!heroIsWanted(true)) return false;
        endCombo();
        stopHeroCycling();
        return true;
    }
    // The queue's first waiting patient of each line; the last line's wins.
    bool anyPatient = false;
    Character* waiting = nullptr;
    if (Queue* queue = getQueue()) {
        for (const auto& line : queue->getPositions()) {
            for (const std::shared_ptr<QueuePosition>& position : line) {
                auto* patient = dynamic_cast<Patient*>(position->getCharacter());
                if (!patient) continue;
                anyPatient = true;
                if (patient->getState() == "waiting at checkout") {
                    waiting = patient;
                    break;
                }
            }
        }
    }
    // An empty queue closes the combo but keeps the stint running unless the checks below end it.
    if (!anyPatient) {
        endCombo();
        stopHeroCycling();
    } else if (!waiting || heroIsCycling()) {
        collapseQueue();
    } else {
        // Every patient counted at the start has been served, so the stint ends.
        if (remainingCheckouts_ <= 0) return true;
        --remainingCheckouts_;
        checkOut(waiting);
    }
    // With nobody waiting and the hero idle, any flow-breaking work ends the stint without asking
    // the script.
    if (!waiting && !heroIsCycling() && heroIsWanted(false)) return true;
    if (GameLevel* level = GameLevel::getCurrentGameLevel(); level && level->hasShiftFinished()) return true;
    // Otherwise the stint goes on until its count of checkouts runs out.
    return remainingCheckouts_ <= 0;
}

void CheckoutDesk::checkOut(Character* patient) {
    // Holds the patient while its state and the queue change below.
    const SmartPtr<Character> held(patient);
    GameNode* parent = patient->getParent();
    // The overhead point is in the parent's space; it becomes a screen point for the flying
    // hearts.
    const PointF local = patient->getPosition() + patient->getOverheadPosition();
    const PointF at = parent ? parent->localToScreen(local.x, local.y) : local;
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // The floater stands over the patient in the floater layer's own units
    // (the hearts fly from the screen point).
    GameNode* floaters = level ? level->getFloaterLayer() : nullptr;
    // The floater needs the same point in the floater layer's units, falling back to the screen
    // point without a parent or layer.
    const PointF floaterAt = parent && floaters ? GameNode::convertPoint(local, parent, floaters) : at;
    if (scoreAllowed_) scorePatient(patient, at, floaterAt);
    if (const std::shared_ptr<Challenge> challenge = level ? level->currentChallenge() : nullptr)
        if (auto* paid = dynamic_cast<Patient*>(patient)) challenge->onPatientCheckedOut(paid);
    BaseLevel* base = BaseLevel::getCurrent();
    if (auto* hero = base ? dynamic_cast<SpriteExt*>(base->getHero()) : nullptr)
        hero->playAnimationNamed(workAnimation_, WholeNumbers::fromNumber(calcValue("workCycles", -1)), Animation::Stay,
                                 calcValue("workFrameTime", 100), false);
    playPannedSample(this, "patient_checked_out:sound");
    if (auto* screen = base ? dynamic_cast<SpriteExt*>(base->findNode("checkout_screen", true)) : nullptr) {
        // At least one frame is assumed, so the frame time below never divides by zero.
        const int frames = screen->getImage() && screen->getImage()->getFrameCount() > 0
                               ? screen->getImage()->getFrameCount()
                               : 1;
        const float duration = float(WholeNumbers::fromNumber(calcValue("workDuration", 0)));
        // Two passes over the frames fill workDuration: 1200 with 6 frames gives 100 per frame,
        // 600 per pass.
        screen->playAnimationNamed(utf8string(), 2, Animation::Default, duration / (2.0f * float(frames)), false);
    }
    patient->setState("leaving");
    // The next checkout waits this long, counted down in default_onWorkUpdate.
    nextCheckoutTimer_ = WholeNumbers::fromNumber(calcValue("nextCheckoutDuration", 0));
    collapseQueue();
}

void CheckoutDesk::scorePatient(Character* patient, const PointF& at, const PointF& floaterAt) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    if (!level) return;
    // Example: 9 hearts is golden and flies 10 hearts; 8 hearts flies 8.
    const int hearts = checkoutHearts(patient);
    const bool golden = hearts >= kGoldenHearts;
    const bool onlyBonus = LuaVar(level->luaMember("onlyBonusScore")) == true;
    // With onlyBonusScore the base hearts are skipped, but combo and gold still count.
    if (!onlyBonus) level->flyHeartsToGui(at.x, at.y, golden ? WholeNumbers::saturated(int64_t(hearts) + 1) : hearts, golden);
    if (golden) ++goldCount_;
    ++comboCount_;
    // The first patient gives min(0, 2) = 0, the second 1, the third and every later one 2.
    const int bonus = std::min(comboCount_ - 1, kMostComboBonus);
    if (bonus <= 0) return;
    // Tag example: stint 3, combo 2 gives 3 * 65536 + 2 = 196610.
    level->createFloater(checkoutFloater(getLuaState(), checkoutTag(stintNumber_, comboCount_), "CHECKOUT_COMBO",
                                         "CHECKOUT_COMBO_FMT", floaterAt, bonus));
    level->flyHeartsToGui(at.x, at.y, bonus, golden);
}

void CheckoutDesk::onWorkFinish(WorkTask& task) {
    (void)task;
    // The combo is settled before the animations are reset.
    endCombo();
    BaseLevel* level = BaseLevel::getCurrent();
    if (auto* hero = level ? dynamic_cast<SpriteExt*>(level->getHero()) : nullptr)
        hero->playAnimation(hero->defaultAnimation());
    if (auto* screen = level ? dynamic_cast<SpriteExt*>(level->findNode("checkout_screen", true)) : nullptr)
        screen->playAnimation(screen->defaultAnimation());
    collapseQueue();
    // A cleared timer lets the next stint check out at once.
    nextCheckoutTimer_ = 0;
}

void CheckoutDesk::endCombo() {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    if (const std::shared_ptr<Challenge> challenge = level ? level->currentChallenge() : nullptr)
        challenge->onCheckoutCombo(comboCount_, goldCount_);
    // Three golden patients give a bonus of 2; one or none gives nothing.
    const int goldBonus = goldCount_ - 1;
    if (goldBonus > 0 && level) {
        const PointF at = getFloaterPosition();
        const PointF floater = GameNode::convertPoint(at, getParent(), level->getFloaterLayer());
        const PointF screen = GameNode::convertPoint(at, getParent(), nullptr);
        // comboCount_ + 1 keeps this tag apart from the last combo floater's tag of the same
        // stint.
        level->createFloater(checkoutFloater(getLuaState(), checkoutTag(stintNumber_, comboCount_ + 1), "GOLD_COMBO",
                                             "GOLD_COMBO_FMT", floater, goldBonus));
        level->flyHeartsToGui(screen.x, screen.y, goldBonus, true);
    }
    // Both counts start again, so a second call within the same stint reports zeros.
    comboCount_ = goldCount_ = 0;
}
