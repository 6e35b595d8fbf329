/*
 * Runs the heroine's work on a patient's current treatment step at a station, followed by a timed
 * cure. When work starts, onWorkStart checks the occupant and resets the state. Each frame,
 * default_onWorkUpdate waits for the patient and then hands over to updateStep, which delivers
 * tray products, opens a minigame or gesture dialog, or shows the work clock. onWorkFinish
 * restores animations, extends the level's treatment chain and calls startCure. tick then drives
 * updateCure until finishCure advances the disease, and either asks for the next step or releases
 * the patient. Methods that call scripts hold SmartPtrs to the station and the patient, because
 * those scripts may remove either one.
 */
#include "game/world/stations/work_station.h"

#include <cmath>

#include "game/sprites/timer.h"
#include "game/world/challenges/challenge.h"
#include "game/world/characters/character.h"
#include "game/world/characters/patient.h"
#include "game/world/characters/reset_treatment_chain_task.h"
#include "game/world/characters/stationary_character.h"
#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/objects/object_controller.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/step_dialog.h"
#include "game/world/stations/tray.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/tasks/call_task.h"
#include "game/world/tasks/task_system.h"
#include "game/world/tasks/walk_to_task.h"
#include "modifiers/modifier_blink.h"
#include "scenes/dialog.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"

using namespace Kesh;

namespace {

// The step the character's disease is at; null without one.
std::shared_ptr<TreatmentStep> workStationStepOf(Character* character) {
    // Any missing link (no character, no disease, no step) gives null.
    const std::shared_ptr<Disease> disease = character ? character->getDisease() : nullptr;
    return disease ? disease->getCurrentStep() : nullptr;
}

// The shift's challenge, when the level has a challenge manager.
std::shared_ptr<Challenge> workStationChallenge() {
    GameLevel* shift = GameLevel::getCurrentGameLevel();
    // currentChallenge is asked only when the level has a challenge manager.
    return shift && shift->getChallengeManager() ? shift->currentChallenge() : nullptr;
}

// Whether the work's actor is the shift's entertainer.
bool isEntertainersWork(WorkTask& task) {
    GameLevel* shift = GameLevel::getCurrentGameLevel();
    Object* actor = task.getActor();
    // Compares against the entertainer as an Object pointer; without a level or an actor the
    // answer is false.
    return shift && actor && actor == static_cast<Object*>(shift->getEntertainer());
}

// Whether the character is a patient out of hearts: she drools for good,
// and no work takes her.
bool outOfHearts(Character* character) {
    auto* patient = dynamic_cast<Patient*>(character);
    // Only Patients count; any other character is never out of hearts.
    return patient && patient->getHearts() <= 0;
}

// The level's heroine, when she is a character.
Character* workStationHero() {
    BaseLevel* level = BaseLevel::getCurrent();
    return level ? dynamic_cast<Character*>(level->getHero()) : nullptr;
}

// A tuned whole number of the level (its default without a level).
int levelWholeValue(const char* name, float defaultValue) {
    BaseLevel* level = BaseLevel::getCurrent();
    // The level's difficulty value under that name, made whole; with no level, the default is
    // used.
    return WholeNumbers::fromNumber(level ? level->getDifficultyValue(name, nullptr, defaultValue) : defaultValue);
}

// The request balloon's red flash when nothing on the tray is wanted.
constexpr int kRequestFlash = 200, kRequestFlashes = 3;
const Color kRequestWhite(1, 1, 1, 1);
const Color kRequestRed(1, 1, 0, 0);

}  // namespace

// The timer is made here and never replaced, so tick and startCure use it without a null check.
WorkStation::WorkStation() : treatmentTimer_(std::make_shared<Timer>(0, false)) { setLuaClass("WorkStation"); }

WorkStation::~WorkStation() {
    // minigame_ is emptied before the dialog leaves the current scene and is marked obsolete.
    if (const SmartPtr<Dialog> dialog = std::move(minigame_)) {
        Application* app = Application::instance;
        SceneManager* scenes = app ? app->getSceneManager().get() : nullptr;
        if (Scene* scene = scenes ? scenes->getCurrentScene() : nullptr) scene->removeDialog(dialog.get());
        dialog->setObsolete(true);
    }
}

void WorkStation::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Station>(state, "WorkStation", "Station");
    if (!cls.isTable()) return;
    LuaClassBinder<WorkStation>(state, cls)
        .property("autoStart", &WorkStation::getAutoStart, &WorkStation::setAutoStart)
        .readOnly("waitingForPatient", &WorkStation::isWaitingForPatient)
        .setter("needsPatient", &WorkStation::setNeedsPatient)
        .method("isHeroAtWorkTarget", std::function([](WorkStation* s) { return s->isHeroAtWorkTarget(); }));
}

void WorkStation::setup(const LuaVar& table) {
    Station::setup(table);
    if (!table.isTable()) return;
    // The facing given to the heroine when a gesture dialog opens and when work starts.
    if (table.get("workDirection").isString()) workDirection_ = table.get("workDirection").toString();
    // Reads treatment1, treatment2, and so on, up to the first missing or non-string one; a gap
    // such as treatment1 then treatment3 stops after treatment1.
    for (int i = 1;; ++i) {
        const LuaVar name = table.get(utf8string::format("treatment%d", i));
        if (!name.isString()) break;
        addTreatment(name.toString());
    }
    const LuaVar treatments = table.get("treatments");
    if (!treatments.isTable()) return;
    // Non-string entries are skipped, and names already added through treatmentN are not added
    // twice.
    for (const auto& entry : treatments)
        if (entry.value.isString()) addTreatment(entry.value.toString());
}

// --- treatments ---------------------------------------------------------------------------------

void WorkStation::addTreatment(const utf8string& name) {
    // Keeps the first-seen order and drops duplicates.
    if (!treatments_.contains(name)) treatments_.pushBack(name);
}

bool WorkStation::canPerformStep(const TreatmentStep& step) {
    // Non-product steps match by the step's name; product steps match by their first wanted
    // product's treatment.
    if (step.getType() != TreatmentStep::Product) return offersTreatment(step.getName());
    const KeshVector<std::shared_ptr<Product>>& wanted = step.getWantedProducts();
    // A product step with nothing left to want is accepted by any station. Only wanted[0] is
    // checked, so a step that mixes treatments goes by its first product.
    return wanted.empty() || offersTreatment(wanted[0]->treatment);
}

bool WorkStation::canTreat(const Disease* disease) {
    const std::shared_ptr<TreatmentStep> step = disease ? disease->getCurrentStep() : nullptr;
    return step && canPerformStep(*step);
}

bool WorkStation::acceptsMe(Character* character) { return character && canTreat(character->getDisease().get()); }

bool WorkStation::canAccept(Character* character) {
    // Both the base rules and the station's script must accept her.
    return Station::canAccept(character) && scriptAcceptsMe(character);
}

// --- where the work is done ---------------------------------------------------------------------

Target WorkStation::workTarget() {
    // The step of occupant 0 may move the work position; otherwise the station's own target is
    // used.
    const std::shared_ptr<TreatmentStep> step = workStationStepOf(getOccupant(0));
    if (step && step->hasWorkPos()) return Target(step->getWorkPos().x, step->getWorkPos().y);
    return Station::workTarget();
}

bool WorkStation::isHeroAtWorkTarget() {
    BaseLevel* level = BaseLevel::getCurrent();
    Object* hero = level ? level->getHero() : nullptr;
    if (!hero) return false;
    const PointF at = workTarget().getPosition();
    // Allows a 0.001 tolerance for float positions; the CallTask in createWorkTask puts her
    // exactly on the target.
    return std::fabs(hero->getX() - at.x) <= 0.001f && std::fabs(hero->getY() - at.y) <= 0.001f;
}

// --- receiving and releasing --------------------------------------------------------------------

bool WorkStation::canPlace(Object* character) {
    auto* arriving = dynamic_cast<Character*>(character);
    // With needsPatient_ false nobody is placed. An occupant or incoming character is accepted
    // again without asking canAccept.
    return needsPatient_ && arriving && (isOccupant(arriving) || isIncoming(arriving) || canAccept(arriving));
}

bool WorkStation::place(Object* character) {
    if (!canPlace(character)) return false;
    // Holds the station and the character alive across the calls below.
    const SmartPtr<WorkStation> self(this);
    const SmartPtr<Character> arriving(static_cast<Character*>(character));
    if (ObjectController* group = arriving->getController()) group->setClickable(false);
    arriving->setState(CharacterState::kWaitingInStation);
    place(arriving.get());
    const LuaVar sound = luaTable.isTable() ? luaTable.get("occupantEnterSound") : LuaVar();
    // The sound plays only when "occupantEnterSound" is a non-empty string.
    if (sound.isString() && !sound.toString().empty()) playStationSound(sound.toString());
    return true;
}

void WorkStation::updateArrivalState(Character* character) {
    Station::updateArrivalState(character);
    if (!character) return;
    const SmartPtr<WorkStation> self(this);
    const SmartPtr<Character> held(character);
    // A patient's health drop timer starts over when she arrives.
    if (auto* patient = dynamic_cast<Patient*>(character)) patient->resetHealthDropTimer();
    character->removeOverhead(true);
    character->setPosition(getCharacterPos());
    BaseLevel* level = BaseLevel::getCurrent();
    // She is added to the game layer before being reparented, so reparentKeepingPosition converts
    // from layer coordinates.
    if (level && level->getGameLayer()) level->getGameLayer()->addChild(character);
    if (isCharacterPosRelative()) GameNode::reparentKeepingPosition(this, character);
    onPatientEntered(character);
    // What follows her (her shadow, her overhead and hearts bar) follows
    // her into the station's space: the reparenting moved her before she
    // had her new parent.
    character->updateShadowPosition();
}

void WorkStation::tellStatusObjects(const char* name) {
    const LuaVar objects = luaTable.isTable() ? luaTable.get("statusObjects") : LuaVar();
    if (!objects.isTable()) return;
    // A copy: the calls may change the list.
    KeshVector<LuaVar> values;
    for (const auto& entry : objects)
        if (entry.value.isTable()) values.pushBack(entry.value);
    // Each listed table's function of that name is called with the station's table, when it is
    // callable.
    for (LuaVar& value : values) value[name].callMethodIfCallable(luaTable);
}

void WorkStation::onPatientEntered(Character* patient) {
    if (!patient) return;
    // The status objects' scripts may take the patient away, or the station.
    const SmartPtr<WorkStation> self(this);
    const SmartPtr<Character> held(patient);
    // Status objects are told even if she then turns out not to be an occupant.
    tellStatusObjects("status_onPatientEntered");
    // Reset on each entry; rewardHearts adds this many hearts when the cure finishes.
    heartReward_ = 1;
    // The status scripts may have taken her away.
    if (!isOccupant(patient)) return;
    // With autoStart the patient gets a PatientInStationTask and no request balloon is shown.
    if (autoStart_) {
        patient->addTask(std::make_shared<PatientInStationTask>(this));
        return;
    }
    const std::shared_ptr<TreatmentStep> step = workStationStepOf(patient);
    if (!step) return;
    BaseLevel* level = BaseLevel::getCurrent();
    // The quick treatment duration applies only after the "quickBonusses" introduction; otherwise
    // it is 0.
    const int quick = level && level->isIntroductionReached("quickBonusses")
                          ? WholeNumbers::fromNumber(calcValue("quickTreatmentDuration", 0))
                          : 0;
    // Picks the request's kind: "minigame", "gesture", or "fill" for every other step type.
    const char* kind = step->getType() == TreatmentStep::Minigame  ? "minigame"
                       : step->getType() == TreatmentStep::Gesture ? "gesture"
                                                                   : "fill";
    patient->showStepRequest(*step, quick, kind);
}

void WorkStation::onPatientLeft(Character* character) {
    const SmartPtr<WorkStation> self(this);
    tellStatusObjects("status_onPatientLeft");
    setClickable(true);
    // Waiting patients are refreshed, skipping the one who left.
    onIncomingAdded(character);
}

void WorkStation::onIncomingAdded(Character* character) {
    BaseLevel* level = BaseLevel::getCurrent();
    GameNode* layer = level ? level->getGameLayer() : nullptr;
    if (!layer) return;
    KeshVector<SmartPtr<Character>> waiting;
    for (GameNode* child = layer->getFirstChild(); child; child = child->getNextSibling()) {
        auto* patient = dynamic_cast<Patient*>(child);
        // The given character is skipped, as are obsolete nodes and non-patients.
        if (!patient || patient == character || child->isObsolete()) continue;
        // Only unassigned patients, or those "waiting in queue", that still have a current step
        // get a station overhead.
        if ((patient->getState() == CharacterState::kUnassigned || patient->getState() == "waiting in queue") &&
            workStationStepOf(patient))
            waiting.pushBack(SmartPtr<Character>(patient));
    }
    // Collected first and handled afterwards, so creating overheads does not disturb the walk over
    // the layer's children.
    for (const SmartPtr<Character>& patient : waiting) patient->createStationOverhead(0);
}

// --- clicks ----------------------------------------------------------------------------------------

bool WorkStation::onClick() {
    Character* occupant = getOccupant(0);
    GameLevel* shift = GameLevel::getCurrentGameLevel();
    // The base click handling applies with no occupant, with an occupant this station can treat,
    // or when the entertainer is selected.
    if (!occupant || canTreat(occupant->getDisease().get()) || (shift && shift->isEntertainerSelected()))
        return Station::onClick();
    const SmartPtr<Character> held(occupant);
    if (BaseLevel* level = BaseLevel::getCurrent(); level && level->getHero())
        level->getHero()->addTask(std::make_shared<ResetTreatmentChainTask>());
    ObjectController* group = occupant->getController();
    return group && group->onClick();
}

bool WorkStation::createWorkTask(Character* selected) {
    BaseLevel* level = BaseLevel::getCurrent();
    Object* hero = level ? level->getHero() : nullptr;
    // When the base made a task, a chain reset is queued behind it.
    if (Station::createWorkTask(selected)) {
        if (hero) hero->addTask(std::make_shared<ResetTreatmentChainTask>());
        return true;
    }
    // The fallback is only for a click without a selected character, without autoStart, and with a
    // heroine.
    if (autoStart_ || selected || !hero) return false;
    const SmartPtr<WorkStation> self(this);
    const SmartPtr<Object> heroine(hero);
    addHeroSetTask(heroine.get());
    // With a patient present, the heroine works at the station at once.
    if (getTotalOccupants() > 0) {
        heroine->addTask(std::make_shared<WorkTask>(this, Target::ofNode(this)));
        stopFaultySelectionBlink();
        return true;
    }
    // With the station empty, she resets the chain and walks there, then the CallTask puts her
    // exactly on the work target. The tasks run in the order they are added.
    heroine->addTask(std::make_shared<ResetTreatmentChainTask>());
    heroine->addTask(std::make_shared<WalkToTask>(Target::ofNode(this), false, WalkToTask::kNoDirection));
    const WeakRef<WorkStation> station(this);
    const WeakRef<Object> walker(hero);
    // Weak references, because the station or the heroine may be gone by the time the call runs.
    heroine->addTask(std::make_shared<CallTask>([station, walker] {
        if (station.alive() && walker.alive())
            walker.getUnchecked()->setPosition(station.getUnchecked()->workTarget().getPosition());
    }));
    return true;
}

// --- the work cycle ---------------------------------------------------------------------------------

void WorkStation::setMinigame(Dialog* dialog) { minigame_ = dialog; }
Dialog* WorkStation::getMinigame() const { return minigame_.get(); }
void WorkStation::setGestureDialog(Dialog* dialog) { gestureDialog_ = dialog; }
Dialog* WorkStation::getGestureDialog() const { return gestureDialog_.get(); }

// Only the references are dropped; the dialogs are not taken out of the scene here.
void WorkStation::releaseDialogs() {
    minigame_ = nullptr;
    gestureDialog_ = nullptr;
}

bool WorkStation::onWorkStart(WorkTask& task) {
    // A patient out of hearts blocks the work.
    if (outOfHearts(getOccupant(0))) return false;
    // The entertainer's work skips every patient check below.
    if (isEntertainersWork(task)) return Station::onWorkStart(task);
    GameLevel* shift = GameLevel::getCurrentGameLevel();
    Character* occupant = getOccupant(0);
    // A cure in progress or an occupant this station cannot treat refuses the work and sets the
    // treatment chain to 0.
    if (treatmentTimer_->isActive() || (occupant && !canTreat(occupant->getDisease().get()))) {
        if (shift) shift->setTreatmentChain(0);
        return false;
    }
    // Stations that need a patient wait for one during the update.
    waitingForPatient_ = needsPatient_;
    releaseDialogs();
    // Set to -1 here; startWork sets the real duration once the step begins.
    task.setDuration(-1);
    if (Station::onWorkStart(task)) return true;
    // The level is read again after the base call, and the chain is reset when the base refuses.
    if ((shift = GameLevel::getCurrentGameLevel())) shift->setTreatmentChain(0);
    return false;
}

bool WorkStation::default_onWorkUpdate(WorkTask& task, int dt) {
    (void)dt;
    if (isEntertainersWork(task)) return false;
    const SmartPtr<WorkStation> self(this);
    if (waitingForPatient_) {
        Character* occupant = getOccupant(0);
        // There is no occupant and nobody on the way: waiting stops and the update goes on.
        if (!occupant && getNumIncoming() == 0) {
            waitingForPatient_ = false;
        } else if (!occupant) {
            // Someone is on the way but not here yet, so the heroine got there first; this is
            // counted once she arrives.
            heroArrivedFirst_ = true;
        } else {
            const SmartPtr<Character> patient(occupant);
            // One who ran out of hearts since the work began is left
            // drooling, for the shift's end to see her gone.
            if (!canTreat(patient->getDisease().get()) || outOfHearts(patient.get())) return true;
            patient->setState(CharacterState::kWorkingInStation);
            const std::shared_ptr<TreatmentStep> step = workStationStepOf(patient.get());
            // Steps with products do not start here; updateStep starts them after delivery.
            if (step && !step->hasProducts()) startStep(task);
            waitingForPatient_ = false;
        }
        // Still waiting, so false keeps the work running.
        if (waitingForPatient_) return false;
    }
    if (heroArrivedFirst_) {
        if (LevelProfile* profile = LevelProfile::current()) profile->addFirstAtWorkStation();
        heroArrivedFirst_ = false;
    }
    Character* occupant = getOccupant(0);
    // Without an occupant the work ends.
    if (!occupant) return true;
    const SmartPtr<Character> patient(occupant);
    return updateStep(task, patient.get());
}

bool WorkStation::updateStep(WorkTask& task, Character* patient) {
    std::shared_ptr<TreatmentStep> step = workStationStepOf(patient);
    if (step && step->hasProducts() && !step->getWantedProducts().empty()) {
        // Steps that still want products try a delivery from the actor's tray first.
        const bool delivered = deliverProducts(task);
        // The delivery's scripts may have taken her away.
        if (!isOccupant(patient)) return true;
        if (!delivered) {
            // Nothing matched: the request balloon flashes red, she waits again, and the work
            // ends.
            flashRequestRed(patient);
            patient->setState(CharacterState::kWaitingInStation);
            return true;
        }
        // A partial delivery shows the request again for the products still wanted and ends the
        // work.
        if (!step->getWantedProducts().empty()) {
            if (!autoStart_) setClickable(true);
            if (ObjectController* group = patient->getController()) group->setClickable(false);
            onPatientEntered(patient);
            patient->setState(CharacterState::kWaitingInStation);
            return true;
        }
        startStep(task);
        if (!isOccupant(patient)) return true;
        // The step is read again, because startStep's callbacks may have changed it.
        step = workStationStepOf(patient);
    }
    patient->removeOverhead(true);
    if (ObjectController* group = patient->getController()) group->setClickable(false);
    if (ObjectController* group = getController()) group->setClickable(false);
    if (step && step->getType() == TreatmentStep::Minigame) return updateMinigame(task, *step, patient);
    if (step && step->getType() == TreatmentStep::Gesture) return updateGestures(task, *step);
    // A station that needs patients and is not yet full ends the work here without a clock.
    if (needsPatient_ && getTotalOccupants() < getMaxOccupants()) return true;
    const PointF& at = getClockPos();
    // The clock shows only when the step asks for it, a clock position other than (0, 0) is set,
    // and no clock is up yet.
    if (step && step->getShowWorkClock() && !(at.x == 0 && at.y == 0) && !getClock()) showClock(task.getTimer());
    return false;
}

namespace {

// The scene the step's dialogs open in.
Scene* workStationScene() {
    Application* app = Application::instance;
    SceneManager* scenes = app ? app->getSceneManager().get() : nullptr;
    return scenes ? scenes->getCurrentScene() : nullptr;
}

// The dialog's reaction to its end is given once: its Lua
// "startedHeroAnimation" marks it.
bool reactOnceToTheEnd(Dialog* dialog, StepDialog* play) {
    // True only on the first frame after the play is over; the Lua flag makes later frames return
    // false.
    if (!play || !play->isStepPlayOver() || dialog->luaMember("startedHeroAnimation").isTrue()) return false;
    dialog->luaMember("startedHeroAnimation") = true;
    return true;
}

}  // namespace

bool WorkStation::updateMinigame(WorkTask& task, const TreatmentStep& step, Character* patient) {
    // The dialog is made once and receives the step's "variation" and the patient's table as
    // parameters.
    if (!minigame_) {
        LuaState* lua = getLuaState();
        LuaVar parameters = LuaVar::none(lua).newTable();
        const LuaVar variation = step.getLuaTable().isTable() ? step.getLuaTable().get("variation") : LuaVar();
        parameters.rawSetField("variationChoices", variation);
        parameters.rawSetField("patient", patient->getLuaTable());
        if (Scene* scene = workStationScene()) {
            const SmartPtr<Dialog> made = StepDialog::makeMinigame(step.getMinigame(), parameters);
            if (auto* play = dynamic_cast<StepDialog*>(made.get())) {
                play->linkStation(this);
                minigame_ = made;
                scene->addDialog(made);
            } else if (made) {
                scene->removeDialog(made.get());
            }
        }
    }
    // A minigame not made ends the work as if the step was done.
    if (!minigame_) return true;
    const SmartPtr<Dialog> game = minigame_;
    auto* play = dynamic_cast<StepDialog*>(game.get());
    // Not over yet, or already handled: the work continues.
    if (!reactOnceToTheEnd(game.get(), play)) return false;
    // With hearts won, startWork with afterDialog true sets the work timer.
    if (play->getStepHearts() > 0) {
        startWork(task, true);
        return false;
    }
    // Lost: the heroine's script reacts and ends the work; without one her
    // work ends here, as for a minigame not made.
    const SmartPtr<Character> heroine(workStationHero());
    if (!heroine || !LuaVar(heroine->luaMember("doWrongAnimation")).isCallable()) return true;
    heroine->luaMember("doWrongAnimation").callMethodIfCallable(task.getLuaTable());
    return false;
}

bool WorkStation::updateGestures(WorkTask& task, const TreatmentStep& step) {
    if (!gestureDialog_) {
        // The heroine turns to workDirection before the dialog opens.
        if (Character* hero = workStationHero()) setDirectionByName(hero, workDirection_);
        Application* app = Application::instance;
        Scene* scene = workStationScene();
        if (scene && app && app->getObjectFactory()) {
            LuaState* lua = getLuaState();
            LuaVar setup = LuaVar::none(lua).newTable();
            setup.rawSetField("class", LuaVar(lua, "Gestures"));
            const LuaVar own = step.getLuaTable();
            // Only these four keys are copied from the step's table; missing ones become nil.
            for (const char* key : {"gestures", "stepCompleteSound", "actionSound", "actionSoundInterval"})
                setup.rawSetField(key, own.isTable() ? own.get(key) : LuaVar());
            const SmartPtr<Dialog> made = app->getObjectFactory()->createFromTable<Dialog>(setup);
            if (auto* play = dynamic_cast<StepDialog*>(made.get())) {
                play->linkStation(this);
                made->luaMember("playDefaultOnFinish") = true;
                // Non-modal, so the level keeps running under the dialog.
                made->setModal(false);
                gestureDialog_ = made;
                scene->addDialog(made);
            }
        }
    }
    if (!gestureDialog_) return true;
    const SmartPtr<Dialog> gestures = gestureDialog_;
    // Any end of the gesture play starts the work timer; unlike the minigame, won hearts are not
    // checked.
    if (reactOnceToTheEnd(gestures.get(), dynamic_cast<StepDialog*>(gestures.get()))) startWork(task, true);
    return false;
}

void WorkStation::flashRequestRed(Character* patient) {
    GameNode* balloon = patient->getOverhead();
    BaseLevel* level = BaseLevel::getCurrent();
    // No flash without an overhead balloon or the level's animation root.
    if (!balloon || !level || !level->getAnimationRoot()) return;
    level->getAnimationRoot()->add(ModifierBlinkColor::create(balloon, kRequestWhite, kRequestRed, kRequestFlash,
                                                              kRequestFlash, 0, kRequestFlashes));
}

bool WorkStation::deliverProducts(WorkTask& task) {
    const SmartPtr<Character> patient(getOccupant(0));
    const std::shared_ptr<TreatmentStep> step = workStationStepOf(patient.get());
    if (!step || !step->hasProducts()) return false;
    const SmartPtr<Object> actor(task.getActor());
    GameLevel* shift = GameLevel::getCurrentGameLevel();
    // The tray is the one the level finds for the work's actor.
    const SmartPtr<Tray> tray(shift ? shift->findTrayFor(actor.get()) : nullptr);
    KeshVector<SmartPtr<Sprite>> matched;
    KeshVector<std::shared_ptr<Product>> requirements;
    if (tray) {
        // A copy: the scripts told of each delivery may change the tray;
        // only what is still on it is taken.
        const KeshVector<SmartPtr<Sprite>> onTray = tray->getProducts();
        for (const SmartPtr<Sprite>& product : onTray) {
            // Products that a delivery script already took off the tray are skipped.
            if (!product || !tray->getProducts().contains(product)) continue;
            // Each tray product fills at most one wanted product, so two equal wanted products
            // need two on the tray.
            if (const std::shared_ptr<Product> requirement = step->takeProduct(product->getName())) {
                matched.pushBack(product);
                requirements.pushBack(requirement);
            }
        }
    }
    if (matched.empty()) {
        TaskSystem* tasks = shift ? shift->getTaskSystem() : nullptr;
        // The patient's wrong animation plays only when the actor has no other tasks queued.
        if (patient && tasks && !tasks->hasAnyTaskFor(actor.get()))
            patient->luaMember("doWrongAnimation").callMethodIfCallable(task.getLuaTable());
        return false;
    }
    KeshVector<SmartPtr<Sprite>> leaving;
    // Checked again, because takeProduct's trigger scripts may have changed the tray.
    for (const SmartPtr<Sprite>& product : matched)
        if (tray->getProducts().contains(product)) leaving.pushBack(product);
    // Matched products leave the tray toward the patient's overhead, or with no target when she
    // has none.
    tray->removeProductsToTarget(leaving, patient ? patient->getOverhead() : nullptr);
    auto* treated = dynamic_cast<Patient*>(patient.get());
    if (const std::shared_ptr<Challenge> challenge = workStationChallenge()) {
        const utf8string type = patient ? patient->getTraits() : utf8string();
        // The challenge hears of each product delivered with the patient's traits, then once that
        // all are done.
        for (const std::shared_ptr<Product>& requirement : requirements)
            challenge->onPatientTrait(treated, type, requirement->name);
        challenge->onPatientTraitsDone(treated);
    }
    return true;
}

void WorkStation::startStep(WorkTask& task) {
    const SmartPtr<Character> patient(getOccupant(0));
    // The quick bonus is weighed before the work timer starts; the challenge then hears that the
    // treatment started.
    applyQuickTreatmentBonus(patient.get());
    startWork(task, false);
    if (const std::shared_ptr<Challenge> challenge = workStationChallenge())
        challenge->onTreatmentStarted(dynamic_cast<Patient*>(patient.get()));
}

void WorkStation::startWork(WorkTask& task, bool afterDialog) {
    const SmartPtr<Character> patient(getOccupant(0));
    const std::shared_ptr<TreatmentStep> step = workStationStepOf(patient.get());
    int duration = 0;
    if (step) {
        // Every occupant plays the patient animation, not only the first.
        for (int i = 0; i < getNumOccupants(); ++i) step->playPatientAnimation(getOccupant(i));
        // The heroine is turned and animated only when the station does not start on its own.
        if (!autoStart_) {
            if (Character* hero = workStationHero()) {
                setDirectionByName(hero, workDirection_);
                step->playWorkAnimation(hero);
            }
        }
        duration = step->getDuration();
    }
    if (!afterDialog) {
        if (step) step->playStepSound(patient.get(), "workSound");
        // The dialog of the step decides when its work ends.
        if (step && (step->getType() == TreatmentStep::Minigame || step->getType() == TreatmentStep::Gesture)) return;
    }
    // The step's duration, passed through the tuned "workDuration". A negative result leaves the
    // duration set in onWorkStart.
    const int work = WholeNumbers::fromNumber(calcValue("workDuration", float(duration)));
    if (work >= 0) {
        task.getTimer()->reset();
        task.setDuration(work);
    }
    // Played both on the first start and after a dialog.
    if (step) step->playStepSound(patient.get(), "startTreatmentSound");
}

void WorkStation::onWorkFinish(WorkTask& task) {
    Station::onWorkFinish(task);
    // The entertainer's work ends with the base handling only.
    if (isEntertainersWork(task)) return;
    const SmartPtr<WorkStation> self(this);
    removeClock();
    releaseDialogs();
    const SmartPtr<Character> patient(getOccupant(0));
    const std::shared_ptr<TreatmentStep> step = workStationStepOf(patient.get());
    // A step that still wants products gets no cure yet.
    if (step && !step->getWantedProducts().empty()) return;
    if (step) {
        // Default animations are restored only where the step had set its own.
        if (!autoStart_ && !step->getWorkAnimation().name.empty())
            if (Character* hero = workStationHero()) hero->playAnimation(hero->defaultAnimation());
        if (!step->getPatientAnimation().name.empty())
            for (int i = 0; i < getNumOccupants(); ++i)
                if (Character* occupant = getOccupant(i)) occupant->playAnimation(occupant->defaultAnimation());
        // Each finished step adds one to the level's treatment chain.
        extendTreatmentChain();
    }
    if (luaTable.isTable() && luaTable.get("defaultAnimationOnFinish").isTrue())
        for (int i = 0; i < getNumOccupants(); ++i)
            if (Character* occupant = getOccupant(i)) occupant->playAnimation(occupant->defaultAnimation());
    const LuaVar direction = luaTable.isTable() ? luaTable.get("directionOnFinish") : LuaVar();
    if (direction.isString())
        for (int i = 0; i < getNumOccupants(); ++i) setDirectionByName(getOccupant(i), direction.toString());
    // The cure starts only if she is still here and this station can treat her current step.
    if (patient && isOccupant(patient.get()) && canTreat(patient->getDisease().get())) startCure();
}

void WorkStation::onWorkCancel(WorkTask& task) {
    Station::onWorkCancel(task);
    removeClock();
}

// --- the treatment --------------------------------------------------------------------------------

void WorkStation::tick(int dt) {
    Station::tick(dt);
    if (treatmentTimer_->isActive()) updateCure(dt);
}

void WorkStation::startCure() {
    // Activated first, so the update in tick runs from now on.
    treatmentTimer_->setActive(true);
    Character* patient = getOccupant(0);
    if (const std::shared_ptr<TreatmentStep> step = workStationStepOf(patient)) {
        treatmentTimer_->reset();
        // The tuned multiplier times the step's treatment duration, e.g. 1.5 × 4000 ms gives 6000
        // ms.
        const double duration =
            double(calcValue("treatmentDropTimeMultiplier", 1.0f)) * double(step->getTreatmentDuration());
        treatmentTimer_->setDuration(WholeNumbers::fromNumber(duration));
        step->playTreatmentAnimation(patient, treatmentTimer_->getDuration());
    }
    // A duration of 0 or less finishes the cure at once, and "onCureStart" is not called.
    if (treatmentTimer_->getDuration() > 0)
        luaMember("onCureStart").callMethodIfCallable(LuaVar::fromNumber(getLuaState(), treatmentTimer_->getDuration()));
    else
        finishCure();
}

void WorkStation::updateCure(int dt) {
    const std::shared_ptr<TreatmentStep> step = workStationStepOf(getOccupant(0));
    // A missing step, meaning the patient left or her disease ended, also finishes the cure.
    if (!step || treatmentTimer_->expired()) {
        finishCure();
        return;
    }
    const PointF& at = getClockPos();
    // The clock is shown before the timer advances, under the same clock-position rule as the work
    // clock.
    if (step->getShowTreatmentClock() && !(at.x == 0 && at.y == 0) && !getClock()) showClock(treatmentTimer_);
    treatmentTimer_->update(dt);
}

void WorkStation::finishCure() {
    // The scripts may take the patient away, or the station.
    const SmartPtr<WorkStation> self(this);
    // The script runs before the patient is looked up, since it may change the occupant.
    luaMember("onCureFinish").callMethodIfCallable();
    const SmartPtr<Character> patient(getOccupant(0));
    const std::shared_ptr<TreatmentStep> step = workStationStepOf(patient.get());
    if (step) step->finishTreatmentAnimation(patient.get());
    removeClock();
    treatmentTimer_->setActive(false);
    if (!patient) return;
    auto* treated = dynamic_cast<Patient*>(patient.get());
    if (const std::shared_ptr<Challenge> challenge = workStationChallenge()) challenge->onTreatmentFinished(treated);
    const std::shared_ptr<Disease> disease = patient->getDisease();
    bool cured = false;
    if (disease) {
        // Moves the disease to its next step; allStepsDone then decides whether she is cured.
        disease->setCurrentStepIndex(disease->getCurrentStepIndex() + 1);
        cured = disease->allStepsDone();
    }
    // More steps that this station can treat: she stays and her next request is shown. Otherwise
    // she is released as unassigned.
    if (disease && !cured && canTreat(disease.get())) {
        setClickable(!autoStart_);
        if (ObjectController* group = patient->getController()) group->setClickable(false);
        patient->setState(CharacterState::kWaitingInStation);
        onPatientEntered(patient.get());
    } else {
        patient->setController(nullptr);
        if (ObjectController* group = patient->getController()) group->setHighlightState(0);
        patient->setState(CharacterState::kUnassigned);
    }
    // Hearts are given whether she stays or is released.
    rewardHearts(patient.get(), step.get());
    if (const std::shared_ptr<Challenge> challenge = workStationChallenge()) {
        // When cured, the challenge hears the cure before the step done.
        if (cured) challenge->onPatientCured(treated, getName());
        if (disease) challenge->onTreatmentStepDone(treated, getName());
    }
}

// --- rewards ------------------------------------------------------------------------------------

void WorkStation::rewardHearts(Character* patient, const TreatmentStep* step) {
    // Minigame and gesture steps give no heartReward_.
    if (step && (step->getType() == TreatmentStep::Minigame || step->getType() == TreatmentStep::Gesture)) return;
    if (auto* treated = dynamic_cast<Patient*>(patient)) treated->addHearts(heartReward_);
}

void WorkStation::applyQuickTreatmentBonus(Character* patient) {
    if (autoStart_ || !patient) return;
    const std::shared_ptr<Challenge> challenge = workStationChallenge();
    // An expired request timer means no bonus; only the challenge is told.
    if (patient->getRequestTimer()->expired()) {
        if (challenge) challenge->onTreatmentWithoutQuickBonus(dynamic_cast<Patient*>(patient));
        return;
    }
    const int hearts = levelWholeValue("quickTreatmentBonus", 1);
    const PointF at = getOverheadPosition() + getPosition();
    // The hearts go to occupant 0, whichever patient's timer was checked.
    if (auto* first = dynamic_cast<Patient*>(getOccupant(0))) {
        first->addHearts(hearts);
        if (challenge) challenge->onQuickTreatmentBonus(first, hearts);
    }
    if (BaseLevel* level = BaseLevel::getCurrent()) {
        const PointF floater = GameNode::convertPoint(at, getParent(), level->getFloaterLayer());
        level->createGenericFloater("DOUBLE_HEART_BONUS", floater.x, floater.y, getName());
    }
    if (LevelProfile* profile = LevelProfile::current()) profile->addQuickTreatmentBonus();
    // The challenge is fetched again, since the callbacks above may have changed it.
    if (const std::shared_ptr<Challenge> after = workStationChallenge()) after->onQuickTreatmentBonusDone();
}

void WorkStation::extendTreatmentChain() {
    GameLevel* shift = GameLevel::getCurrentGameLevel();
    if (!shift) return;
    // Saturated, so a chain already at the int maximum stays there.
    const int chain = WholeNumbers::saturated(int64_t(shift->getTreatmentChain()) + 1);
    shift->setTreatmentChain(chain);
    if (const std::shared_ptr<Challenge> challenge = workStationChallenge()) challenge->onTreatmentCombo(chain);
    const int start = levelWholeValue("treatmentChainStart", 2);
    // Below the start no bonus is given. With start 2 and bonus 1, chain 2 gives 1 heart and chain
    // 4 gives 3 hearts.
    if (chain < start) return;
    const int bonus = levelWholeValue("treatmentChainBonus", 1);
    // Each factor within the int range: the product stays within 64 bits.
    const int hearts = WholeNumbers::saturated(int64_t(WholeNumbers::saturated(int64_t(chain) - start + 1)) * bonus);
    const PointF at = getOverheadPosition() + getPosition();
    // Converted with no target node for flyHeartsToGui, and separately into the floater layer
    // below.
    const PointF screen = GameNode::convertPoint(at, getParent(), nullptr);
    shift->flyHeartsToGui(screen.x, screen.y, hearts, false);
    const PointF floater = GameNode::convertPoint(at, getParent(), shift->getFloaterLayer());
    LuaState* lua = getLuaState();
    // The floater is described by a table: the station's name, text "TREATMENT_CHAIN_BONUS", its
    // position and centered alignment.
    LuaVar setup = LuaVar::none(lua).newTable();
    setup.rawSetField("name", LuaVar(lua, getName()));
    setup.rawSetField("textId", LuaVar(lua, "TREATMENT_CHAIN_BONUS"));
    setup.rawSetField("x", LuaVar::fromNumber(lua, floater.x));
    setup.rawSetField("y", LuaVar::fromNumber(lua, floater.y));
    setup.rawSetField("align", LuaVar(lua, "center"));
    shift->createFloater(setup);
}
