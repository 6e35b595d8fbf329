// The patient's life cycle: the frame's work, the reactions to the states
// it enters, the automatic walk to the checkout, the quick-assign bonus,
// clicks and the links to its station.

#include <algorithm>

#include "game/world/characters/health_sprite.h"
#include "game/world/characters/patient.h"
#include "game/world/characters/request_balloon.h"
#include "game/world/challenges/challenge.h"
#include "game/world/level/game_level.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/objects/object_controller.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/queue.h"
#include "game/world/stations/queue_station.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/tasks/exit_task.h"
#include "game/world/tasks/place_in_station_task.h"
#include "game/world/tasks/task_system.h"
#include "game/sprites/timer.h"

using namespace Kesh;
using namespace CharacterState;

namespace {

// The shift's challenge, when the current level is a shift level with one.
std::shared_ptr<Challenge> patientChallenge() {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    return level && level->getChallengeManager() ? level->currentChallenge() : nullptr;
}

// Whether the current level's Lua field is true.
bool patientLevelFlag(const char* name) {
    BaseLevel* level = BaseLevel::getCurrent();
    return level && level->getLuaTable().isTable() && level->getLuaTable().get(name).isTrue();
}

}  // namespace

// --- the frame ---------------------------------------------------------------------------------

void Patient::tick(int dt) {
    // The local reference keeps the patient alive until tick returns, even when work below
    // releases other references to it (onLeaving, for one, can mark it obsolete).
    const SmartPtr<Patient> hold(this);
    Character::tick(dt);
    // An obsolete patient does no more of the frame's work.
    if (isObsolete()) return;
    tickLifeCycle();
    tickShortMenu(dt);
    if (isHealthDropping()) updateHealthDrop(dt);
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level) return;
    // The health bar fades along with the level's story fade value.
    if (healthSprite_) healthSprite_->setAlpha(level->BaseLevel::storyFadeValue());
    // The quick-assign timer stands still during a story, an open minigame or the wait for the
    // shift, so those pauses do not use up the bonus window.
    if (level->getStoryDepth() <= 0 && level->getOpenMinigames() <= 0 && !waitsForTheShift())
        quickAssignTimer_->update(dt);
}

void Patient::tickLifeCycle() {
    const utf8string& state = getState();
    // An unassigned patient with no step left heads for the checkout. One with steps left but no
    // station tries the waiting queue. When that fails, it walks out only if its disease is still
    // at step 0; otherwise it stays unassigned and tries again next frame.
    if (state == kUnassigned) {
        if (!hasStepLeft()) {
            autoCheckout();
        } else if (!getStation()) {
            if (enterWaitingQueue())
                setState(kWalkingToQueue);
            else if (getDisease()->getCurrentStepIndex() == 0)
                // The room is full before its treatment began.
                setState(kLeavingOnEnter);
        }
    } else if (state == kLeavingOnEnter && hasStepLeft() && getDisease()->getCurrentStep()->findStation()) {
        // A place that frees up turns a patient walking out back, when the
        // entrance it enters (its own "enter_queue") has a place too:
        // otherwise it would walk to no place at all.
        GameLevel* level = GameLevel::getCurrentGameLevel();
        Station* entrance = level ? level->getEnterQueue() : nullptr;
        Queue* queue = entrance ? entrance->getQueue() : nullptr;
        // Turning back needs a free position both in the level's enter queue and at the patient's
        // own entrance.
        if (!queue || !queue->findFreePosition() || !entranceHasPlace()) return;
        // The pending tasks, the walk out among them, are cancelled before the patient turns back.
        if (TaskSystem* tasks = getTaskSystem()) tasks->cancelTasksFor(this, false);
        // With its tasks cancelled, a patient that still cannot join must be given a new exit
        // walk, or it would stand still.
        if (!enterWaitingQueue()) {
            addTask(std::make_shared<ExitTask>());
            return;
        }
        setState(kWalkingToQueue);
    }
}

void Patient::tickShortMenu(int dt) {
    auto* balloon = dynamic_cast<RequestBalloon*>(getOverhead());
    if (!balloon || !balloon->isRequestShown() || shortMenuCountdown_ <= 0 || waitsForTheShift()) return;
    // std::min keeps the countdown from going below zero. For example, 50 left and dt 80 subtracts
    // 50, giving 0, so the request hides at once.
    shortMenuCountdown_ -= std::min(dt, shortMenuCountdown_);
    if (shortMenuCountdown_ > 0) {
        // While time remains, the request is shown again each frame; this also clears any question
        // mark.
        balloon->setRequestShown(true);
        return;
    }
    // At zero, the request gives way to a question mark and the countdown reloads. Since
    // isRequestShown is then false, counting stops until the request shows again.
    balloon->setRequestShown(false);
    loadShortMenuCountdown();
}

void Patient::autoCheckout() {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // Nothing happens unless the level's Lua "autoCheckout" field is true and a checkout desk with
    // room for this patient exists.
    if (!level || !patientLevelFlag("autoCheckout")) return;
    Station* desk = level->getCheckout();
    if (!desk || desk->isFullFor(this)) return;
    // Keeps the desk alive while the calls below run.
    const SmartPtr<Station> holdDesk(desk);
    // The desk registers the patient as incoming before it leaves its old station.
    desk->addIncoming(this);
    Object* selected = level->getSelectedObject();
    if (selected == this || selected == desk) level->deselectObject();
    removeOverhead(false);
    // The state is set before the station is left, so onStateChanged has already made the group
    // unclickable and reset the health drop.
    setState(kWalkingToCheckout);
    if (Station* station = getStation()) station->leave(this);
    enterQueue(desk->getQueue());
    addTask(std::make_shared<PlaceInStationTask>(desk));
}

// --- the waiting queue -------------------------------------------------------------------------

QueueStation* Patient::findEntranceStation() {
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level) return nullptr;
    // The patient's Lua "enter_queue" string names its entrance; without it the default name
    // "enter_queue" is searched. A node that is not a QueueStation yields null.
    const LuaVar name = getLuaTable().isTable() ? getLuaTable().get("enter_queue") : LuaVar();
    return dynamic_cast<QueueStation*>(
        level->findChild(name.isString() ? name.toString() : utf8string("enter_queue"), true));
}

bool Patient::entranceHasPlace() {
    QueueStation* station = findEntranceStation();
    // An entrance station in use counts as having no place.
    Queue* queue = station && !station->isInUse() ? station->getQueue() : nullptr;
    return queue && queue->findFreePosition();
}

bool Patient::enterWaitingQueue() {
    QueueStation* station = findEntranceStation();
    // Unlike entranceHasPlace, this joins the queue; the result is whether enterQueue succeeded.
    return station && !station->isInUse() && enterQueue(station->getQueue());
}

bool Patient::hasStepLeft() const {
    const std::shared_ptr<Disease> disease = getDisease();
    // A patient without a disease has no step left.
    return disease && !disease->allStepsDone();
}

// --- the reactions to the states ---------------------------------------------------------------

void Patient::onStateChanged(const utf8string& state, const utf8string& old) {
    Character::onStateChanged(state, old);
    if (healthSprite_) {
        // Every state change ends a running health warning.
        healthSprite_->stopWarning();
        // In the checkout desk's queue the bars of neighbouring places
        // stand close: each is drawn narrower.
        healthSprite_->setSpacing(state == kWaitingAtCheckout ? HealthSprite::kQueueSpacing
                                                               : HealthSprite::kPatientSpacing);
    }
    // Fetched once for all branches; it is null when the level has no challenge.
    const std::shared_ptr<Challenge> challenge = patientChallenge();
    if (state == kUnassigned) {
        onUnassigned();
    } else if (state == kWalkingToQueue) {
        playSound("new_patient:sound", 1, 0, 1);
        resetHealthDropTimer();
        // Walking patients take no clicks; they become clickable again once they wait in the queue
        // or at the desk.
        setGroupClickable(false);
        if (challenge) challenge->onPatientArrived(this);
    } else if (state == kWaitingInQueue) {
        if (challenge) challenge->onPatientEnteredQueue(this);
        setGroupClickable(true);
        onWaitingInQueue();
    } else if (state == kWalkingToCheckout) {
        setGroupClickable(false);
        resetHealthDropTimer();
    } else if (state == kWaitingAtCheckout) {
        if (challenge) challenge->onPatientWaitingAtCheckout(this);
        setGroupClickable(true);
        resetHealthDropTimer();
    } else if (state == kWalkingToStation) {
        // Reaching this state means the patient was assigned; the bonus is paid if the timer
        // started on arrival is still running.
        checkQuickAssignBonus();
        setGroupClickable(false);
    } else if (state == kDrool) {
        showHealthSprite(false);
        // droolStarted_ makes the level note the patient for pickup only once, even if drool is
        // entered again.
        if (!droolStarted_)
            if (GameLevel* level = GameLevel::getCurrentGameLevel()) level->notePatientWaitingForPickup(this);
        droolStarted_ = true;
        removeOverhead(true);
        setGroupClickable(false);
        // The station also stops taking clicks while the patient drools.
        if (Station* station = getStation()) station->setClickable(false);
    } else if (state == kLeaving || state == kLeavingOnEnter) {
        // kLeaving counts as served and kLeavingOnEnter as not.
        if (challenge) challenge->onPatientLeft(this, state == kLeaving);
        onLeaving(state == kLeaving);
    }
}

void Patient::onUnassigned() {
    if (!getStation()) {
        setGroupClickable(false);
        return;
    }
    createStationOverhead(0);
    // With auto checkout on and no step left, tickLifeCycle walks the patient to the desk. So it
    // is offered neither for clicks nor for the bonus.
    if (patientLevelFlag("autoCheckout") && !hasStepLeft()) {
        setGroupClickable(false);
        return;
    }
    setGroupClickable(true);
    startQuickAssignTimer();
}

void Patient::onWaitingInQueue() {
    if (!hasStepLeft()) return;
    showHealthSprite(true);
    // The request overhead appears only when a station for the current step exists.
    if (getDisease()->getCurrentStep()->findStation()) createStationOverhead(0);
    startQuickAssignTimer();
    resetHealthDropTimer();
}

void Patient::onLeaving(bool served) {
    showHealthSprite(false);
    removeOverhead(true);
    setGroupClickable(false);
    BaseLevel* level = BaseLevel::getCurrent();
    if (level && level->getSelectedObject() == this) level->deselectObject();
    if (Station* station = getStation()) station->leave(this);
    QueueStation* entrance = findEntranceStation();
    // An unserved patient whose free entrance has its don't-walk-to-exit setting vanishes on the
    // spot; all others walk out.
    if (!served && entrance && !entrance->isInUse() && entrance->getDontWalkToExit())
        setObsolete(true);
    else
        addTask(std::make_shared<ExitTask>());
}

void Patient::setGroupClickable(bool clickable) {
    // Clickability is set on the patient's controller group; without a controller nothing changes.
    if (ObjectController* group = getController()) group->setClickable(clickable);
}

void Patient::showHealthSprite(bool visible) {
    if (healthSprite_) healthSprite_->setVisible(visible);
}

void Patient::setHealthIconActive(bool active) { showHealthSprite(active); }

// --- the quick-assign bonus --------------------------------------------------------------------

void Patient::startQuickAssignTimer() {
    BaseLevel* level = BaseLevel::getCurrent();
    // The bonus window comes from the difficulty value "quickAssignBonusDuration", with 3000 as
    // the fallback, and also when there is no level.
    quickAssignTimer_->setDuration(level ? level->wholeDifficultyValue("quickAssignBonusDuration", 3000) : 3000);
    quickAssignTimer_->reset();
    quickAssignTimer_->setActive(true);
}

void Patient::checkQuickAssignBonus() {
    BaseLevel* level = BaseLevel::getCurrent();
    // A bonus needs the "quickBonusses" introduction reached and a timer that is active and not
    // yet expired.
    if (!level || !level->isIntroductionReached("quickBonusses") || !quickAssignTimer_->isActive() ||
        quickAssignTimer_->expired())
        return;
    const PointF at = getOverheadPosition() + getPosition();
    // The heart count is calcValue "quickAssignBonus" (default 1) turned into a whole number.
    const int hearts = WholeNumbers::fromNumber(calcValue("quickAssignBonus", 1));
    if (GameLevel* shift = GameLevel::getCurrentGameLevel()) {
        // A null target converts to screen coordinates for the hearts' flight to the GUI.
        const PointF screen = GameNode::convertPoint(at, getParent(), nullptr);
        shift->flyHeartsToGui(screen.x, screen.y, hearts, false);
    }
    if (const std::shared_ptr<Challenge> challenge = patientChallenge()) challenge->onQuickAssignBonus(this, hearts);
    const PointF floater = GameNode::convertPoint(at, getParent(), level->getFloaterLayer());
    Station* station = getStation();
    level->createGenericFloater("QUICK_ASSIGN_BONUS", floater.x, floater.y,
                                station ? station->getName() : utf8string());
    // The timer is switched off, so each start of the timer pays at most one bonus.
    quickAssignTimer_->setActive(false);
}

// --- clicks ------------------------------------------------------------------------------------

bool Patient::onClick() {
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level) return false;
    // Keeps the patient alive while the click is handled.
    const SmartPtr<Patient> self(this);
    GameLevel* shift = GameLevel::getCurrentGameLevel();
    Station* station = getStation();
    Object* desk = shift ? shift->getCheckout() : nullptr;
    // With the entertainer selected, the click goes to the patient's station, or to the desk when
    // there is none, and is reported as handled.
    if (shift && shift->isEntertainerSelected()) {
        // The entertainer goes to the patient's station.
        if (Object* target = station ? station : desk) target->onClick();
        return true;
    }
    // A patient waiting at the checkout is never selected itself. Its click goes to its station's
    // group, or to the desk.
    if (getState() == kWaitingAtCheckout) {
        if (ObjectController* group = station ? station->getController() : nullptr)
            group->onClick();
        else if (desk)
            desk->onClick();
        return false;
    }
    level->clearSelectedObject();
    level->setSelectedObject(this);
    // A selected patient stops taking clicks of its own.
    if (getClickableFlag()) setClickable(false);
    setSelected(true);
    return false;
}

void Patient::setSelected(bool selected) {
    // An unchanged selection returns early, so the select sound plays only on a real change to
    // selected.
    if (selected == isSelected()) return;
    Character::setSelected(selected);
    if (selected && !getSelectSound().empty()) playSound(getSelectSound() + "1:sound", 1, soundPan(), 1);
}

bool Patient::def_isInside(float x, float y) {
    Station* station = getStation();
    // While the station takes no clicks, a hit on the station's sprite counts as a hit on the
    // patient. The SpriteExt qualification uses the plain sprite test, not the station's own.
    if (station && !station->getClickableFlag() && station->SpriteExt::def_isInside(x, y)) return true;
    return Character::def_isInside(x, y);
}

PointF Patient::getFloaterPosition() {
    if (Station* station = getStation()) return station->getFloaterPosition();
    return Character::getFloaterPosition();
}

void Patient::updateOverheadPosition() {
    Character::updateOverheadPosition();
    if (!healthSprite_) return;
    // The bar stands at the overhead point.
    const PointF at = getOverheadPosition();
    healthSprite_->setAnchorPosition(at.x, at.y);
    healthSprite_->setPosition(GameNode::convertPoint(at, this, healthSprite_->getParent()));
    if (!heartTrail_) return;
    // The trail stays behind the patient, at the bar.
    heartTrail_->setPosition(healthSprite_->getPosition());
    // One floor below the patient, the trail is drawn behind it.
    heartTrail_->setWorldFloor(getWorldFloor() - 1);
}

void Patient::removeOverhead(bool popOut) {
    Character::removeOverhead(popOut);
    // Every removal of the overhead reloads the countdown, so the next request gets the full time.
    loadShortMenuCountdown();
}

// --- station and queue -------------------------------------------------------------------------

Character::WalkSpeedValues Patient::readWalkSpeed() {
    float multiplier = calcValue("patientWalkSpeedMultiplier", 1.0f);
    // 0 or below would stop every patient where she stands.
    if (!(multiplier > 0)) {
        if (BaseLevel* level = BaseLevel::getCurrent())
            level->notes().noteOnce("patientWalkSpeedMultiplier",
                                    "the value \"patientWalkSpeedMultiplier\" is " + LevelNotes::describe(multiplier) +
                                        ", not above 0; the default 1 is used");
        multiplier = 1.0f;
    }
    WalkSpeedValues values = Character::readWalkSpeed();
    values.multiplier = multiplier;
    return values;
}

bool Patient::collapseQueue() {
    // The base collapse runs first. A patient walking to the checkout is then waiting there. A
    // leaving patient always reports true.
    const bool collapsed = Character::collapseQueue();
    if (getState() == kWalkingToCheckout) {
        setState(kWaitingAtCheckout);
        return collapsed;
    }
    return getState() == kLeaving || collapsed;
}

void Patient::setStation(Station* station) {
    Character::setStation(station);
    resetHealthDropTimer();
    // The challenge is told of every assignment, including a null station.
    if (const std::shared_ptr<Challenge> challenge = patientChallenge()) challenge->onPatientAssigned(station);
}

void Patient::clearStation(Station* station) {
    (void)station;
    // The entertainer is let go without the heart of an entertainment.
    Character::setStation(nullptr);
    Character::clearEntertainer();
    resetHealthDropTimer();
}
