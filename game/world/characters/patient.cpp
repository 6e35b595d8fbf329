/*
 * Builds a patient from its setup table and keeps its hearts, clothes, age, names and script
 * fields. It keeps two counts: hearts_ is the real count, which clampHeartChange moves, and
 * shownHearts_ is what the bar shows, which changeShownHearts moves. addHearts applies a change
 * and then adds its effects, and onHeartsChanged turns each new count into an emotion, a trail
 * and, at zero, the drool state. The drop timer gets its duration from resetHealthDropTimer;
 * updateHealthDrop advances it, scaled by dropMultiplier, takes a heart each time it runs out, and
 * has showDrain draw the drain on the last heart. Each constructor must run initPatient before it
 * uses a timer, and setup sets the hearts before it resets the timer and places the bar.
 */
#include "game/world/characters/patient.h"

#include <algorithm>
#include <climits>

#include "files/data_manager.h"
#include "game/sprites/pop_effects.h"
#include "game/sprites/timer.h"
#include "game/world/challenges/challenge.h"
#include "game/world/characters/health_sprite.h"
#include "game/world/characters/request_balloon.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/objects/grid_node.h"
#include "game/world/stations/disease.h"
#include "geometry/random.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "window/game_window.h"

using namespace Kesh;

namespace {

// The order values of the patient's own appearance parts.
constexpr uint32_t kNormalClothesOrder = 0x1000;
constexpr uint32_t kWeakWalkOrder = 8;

// A setup number as a whole number: truncated, saturated, NaN as 0.
int patientSetupInt(const LuaVar& value) { return WholeNumbers::fromNumber(value.toNumber()); }

// The texts of the application, when there are any.
DataManager* patientTexts() {
    Application* app = Application::instance;
    return app ? app->getDataManager().get() : nullptr;
}

// How many of the texts prefix + "1", prefix + "2" ... exist in a row.
int countPatientTexts(const DataManager& texts, const utf8string& prefix) {
    int count = 0;
    while (count < INT_MAX && texts.hasText(prefix + utf8string::fromInt(count + 1))) ++count;
    return count;
}

// One of the texts prefix + "1" ... prefix + count, drawn; empty for none.
utf8string drawPatientText(const DataManager& texts, const utf8string& prefix, int count) {
    if (count <= 0) return utf8string();
    // nextInt takes its upper bound exclusive, so with count 3 it draws 0..2 and the text read is
    // prefix + "1" to prefix + "3".
    return texts.getText(prefix + utf8string::fromInt(Random::game().nextInt(0, count) + 1));
}

// The lost heart's text: red, a darker red and a dark shade.
const Color kHeartLossInk[3] = {Color(1, 1, 0, 0), Color(1, 0.5f, 0, 0), Color(1, 0.25f, 0, 0)};
constexpr float kHeartLossScale = 0.5f;

// The width of the screen in units.
float patientScreenWidth() {
    Application* app = Application::instance;
    // With no application or window, 1024 units are used.
    return app && app->getWindow() ? app->getWindow()->getUnitWidth() : 1024.0f;
}

}  // namespace

// initPatient makes the quick-assign timer, which stays inactive until it is started.
Patient::Patient() {
    initPatient();
    quickAssignTimer_->setActive(false);
    setState(CharacterState::kUnassigned);
    createHealthSprite();
}

// hearts_ is declared before shownHearts_, so shownHearts_ copies the already clamped count. The
// drop timer is a new Timer copied from the source's, so the two patients do not share one.
Patient::Patient(const Patient& source)
    : Character(source),
      hearts_(std::clamp(source.hearts_, 0, kMaxHearts)),
      shownHearts_(hearts_),
      healthDropTime_(source.healthDropTime_),
      heartDropTimer_(std::make_shared<Timer>(*source.heartDropTimer_)),
      inHospitalClothes_(source.inHospitalClothes_),
      hasNormalClothes_(source.hasNormalClothes_),
      hintGiven_(source.hintGiven_) {
    initPatient();
}

Patient::~Patient() = default;

void Patient::initPatient() {
    setLuaClass("Patient");
    // A copy already holds its drop timer, so only a default-built patient gets a new one here.
    // The quick-assign timer is always made anew.
    if (!heartDropTimer_) heartDropTimer_ = std::make_shared<Timer>(0, true);
    quickAssignTimer_ = std::make_shared<Timer>(0, false);
}

void Patient::createHealthSprite() {
    // A bar made earlier is marked obsolete before it is replaced.
    if (healthSprite_) healthSprite_->setObsolete(true);
    healthSprite_ = new HealthSprite(HealthSprite::kPatientSpacing);
    healthSprite_->setName("health");
    // The bar goes into the game layer only when a level is current, and it stays hidden until it
    // is shown.
    if (BaseLevel* level = BaseLevel::getCurrent()) level->addToGameLayer(SmartPtr<SpriteExt>(healthSprite_.get()));
    healthSprite_->setVisible(false);
}

void Patient::setObsolete(bool value) {
    Character::setObsolete(value);
    // Only becoming obsolete takes the bar and the trail along with the patient.
    if (!value) return;
    if (healthSprite_) healthSprite_->setObsolete(true);
    if (heartTrail_) heartTrail_->setObsolete(true);
}

SmartPtr<Character> Patient::clone() const { return SmartPtr<Character>(new Patient(*this)); }

// --- setup -------------------------------------------------------------------------------------

void Patient::setup(const LuaVar& table) {
    if (!table.isTable()) {
        Character::setup(table);
        return;
    }
    const LuaVar normalClothes = table.get("hasNormalClothes");
    // Only the boolean false means no clothes of its own; a missing field, a number or a string
    // all count as true.
    hasNormalClothes_ = !(normalClothes.isBoolean() && !normalClothes.isTrue());
    // Without clothes of its own the patient is put in hospital clothes. Nothing here ever takes
    // them off again.
    inHospitalClothes_ = inHospitalClothes_ || !hasNormalClothes_;
    Character::setup(table);
    // A field that is not a number leaves the current drop time as it is.
    if (table.get("healthDropTime").isNumber()) healthDropTime_ = patientSetupInt(table.get("healthDropTime"));
    drawAge(table);
    drawNames();
    hearts_ = shownHearts_ = boundHearts(initialHearts(table));
    // Old and new are the same count, so this sets the emotion without showing a trail; zero
    // hearts still enters the drool state.
    onHeartsChanged(hearts_, hearts_);
    replayCurrentAnimation();
    // The timer is reset after the hearts are set.
    resetHealthDropTimer();
    if (healthSprite_) {
        healthSprite_->setHearts(shownHearts_, true);
        // Over the patient's head, its anchor point turned upwards.
        const PointF anchorAt(0, -anchor.point.y);
        healthSprite_->setAnchorPosition(anchorAt.x, anchorAt.y);
        // The point is converted from the patient's coordinates into those of the bar's parent.
        healthSprite_->setPosition(GameNode::convertPoint(anchorAt, this, healthSprite_->getParent()));
    }
    loadShortMenuCountdown();
}

void Patient::drawAge(const LuaVar& table) {
    // Without "minAge" the age is 0.
    age_ = 0;
    if (!table.get("minAge").isNumber()) return;
    const int lower = patientSetupInt(table.get("minAge"));
    const int upper = table.get("maxAge").isNumber() ? patientSetupInt(table.get("maxAge")) : lower;
    if (upper <= lower) {
        age_ = lower;
        return;
    }
    // lower..upper, both included, without stepping past the int range.
    age_ = upper < INT_MAX ? Random::game().nextInt(lower, upper + 1) : Random::game().nextInt(lower - 1, upper) + 1;
}

void Patient::drawNames() {
    // The names are cleared first, so any early return leaves both empty.
    firstName_ = lastName_ = utf8string();
    DataManager* texts = patientTexts();
    if (!texts) return;
    utf8string key = getBase();
    const LuaVar traits = getLuaTable().isTable() ? getLuaTable().get("traits") : LuaVar();
    if (traits.isString()) key = traits.toString();
    // A key starting with "room" drops its first six bytes; one of six bytes or fewer becomes
    // empty.
    if (key.byteLength() >= 4 && key.startsWith("room")) key = key.byteLength() > 6 ? key.substr(6) : utf8string();
    // A type that is all prefix names nobody.
    if (key.byteLength() == 0) return;
    // For the type "cold" the key becomes "_NAME_COLD", which gives the texts "FIRST_NAME_COLD1"
    // and onward.
    key = "_NAME_" + key.toUpperAscii();
    const int firstCount = countPatientTexts(*texts, "FIRST" + key);
    // With no first names, the last names are not looked up at all.
    if (firstCount <= 0) return;
    firstName_ = drawPatientText(*texts, "FIRST" + key, firstCount);
    lastName_ = drawPatientText(*texts, "LAST" + key, countPatientTexts(*texts, "LAST" + key));
}

int Patient::initialHearts(const LuaVar& table) {
    const LuaVar hearts = table.get("hearts");
    // A script's "hearts" wins even when it is out of range; setup bounds it afterwards.
    if (hearts.isNumber()) return patientSetupInt(hearts);
    // With a treatment: the most it can reach less what the treatment gives.
    if (const std::shared_ptr<Disease> disease = getDisease()) return maxHearts() - disease->maxHeartsGain();
    return 5;
}

// Clamps only while heartsBounded_ is set. With the default bounds 0 to 9, 12 becomes 9 and -1
// becomes 0.
int Patient::boundHearts(int value) const { return heartsBounded_ ? std::clamp(value, heartsMin_, heartsMax_) : value; }

void Patient::loadShortMenuCountdown() {
    BaseLevel* level = BaseLevel::getCurrent();
    // With no level, the countdown keeps its value.
    if (!level) return;
    const LuaVar duration = level->getLuaTable().isTable() ? level->getLuaTable().get("showMenuForShortTimeDuration")
                                                           : LuaVar();
    // Without a level value the default is -1.
    shortMenuCountdown_ = WholeNumbers::fromNumber(level->notes().number(duration, "showMenuForShortTimeDuration", -1));
}

// --- hearts ------------------------------------------------------------------------------------

int Patient::maxHearts() {
    BaseLevel* level = BaseLevel::getCurrent();
    // Until "goldenHearts" has been introduced, gains stop at 8.
    if (!level || !level->isIntroductionReached("goldenHearts")) return kMaxHearts - 1;
    const LuaVar noGold = getLuaTable().isTable() ? getLuaTable().get("noGold") : LuaVar();
    return noGold.isTrue() ? kMaxHearts - 1 : kMaxHearts;
}

int Patient::clampHeartChange(int delta) {
    const int old = hearts_;
    const int most = maxHearts();
    // A refused change returns 0 and touches nothing, not even the timer. A loss at 9 or more is
    // refused, so the golden heart is never lost through here.
    if (delta == 0 || (delta < 0 && (old <= 0 || old >= kMaxHearts)) || (delta > 0 && old >= most)) return 0;
    // With 2 hearts and -5, the change applied is -2 and the count becomes 0. With 7 hearts, a
    // most of 8 and +3, the change applied is +1.
    const int applied = std::clamp(delta, -old, most - old);
    hearts_ = boundHearts(old + applied);
    // Every change that is applied restarts the time toward the next loss.
    resetHealthDropTimer();
    onHeartsChanged(old, hearts_);
    return applied;
}

int Patient::addHearts(int delta) {
    // The effects follow the change applied, not the one asked for.
    const int applied = clampHeartChange(delta);
    const PointF at = getFloaterPosition();
    if (applied < 0) {
        BaseLevel* level = BaseLevel::getCurrent();
        if (level && level->getFloaterLayer()) {
            const SmartPtr<Sprite> pop = createIconTextEffect(
                SpriteExt::imageIfListed("health_remove_heart:game"), utf8string::format("%d", applied), at.x, at.y,
                level->getFloaterLayer(), kHeartLossInk[0], kHeartLossInk[1], kHeartLossInk[2], 0,
                level->getLevelAnimationRoot());
            // A small pop, about as high as the hearts bar: the pops of
            // patients side by side keep apart, and one over another still
            // showing (hers, or a neighbour's) goes up above it.
            if (pop) {
                pop->setScale(kHeartLossScale);
                stackIconTextEffect(pop.get());
            }
        }
        // A loss reaches the bar at once. A gain does not move shownHearts_ here; its hearts fly
        // in instead.
        changeShownHearts(applied);
        playSound("lose_heart:sound", 1, soundPan(at.x, patientScreenWidth()), 1);
    }
    // One flight per heart gained, numbered from 0. The loop does not run for a loss.
    for (int i = 0; i < applied; ++i)
        if (healthSprite_) healthSprite_->flyHeartIn(at, i, applied >= 2, this);
    return applied;
}

void Patient::changeShownHearts(int delta) {
    if (delta == 0) return;
    const int before = shownHearts_;
    // The sum is taken in 64 bits and saturated, so even a huge delta cannot overflow. The golden
    // sound plays only when the count crosses from below 9 to 9 or more.
    shownHearts_ = boundHearts(int(std::clamp<int64_t>(int64_t(before) + delta, INT_MIN, INT_MAX)));
    if (delta > 0 && before < kMaxHearts && shownHearts_ >= kMaxHearts)
        playSound("golden_heart:sound", 1, soundPan(), 1);
    if (healthSprite_) healthSprite_->setHearts(shownHearts_, true);
}

void Patient::showHeartTrail(bool gained) {
    clearHeartTrail();
    lastTrailImage_ = gained ? "health_add_heart_back:game" : "health_remove_heart_back:game";
    // hearts_ already holds the new count, so a gain that reaches 9 picks the gold particle.
    lastTrailParticle_ = !gained ? "lost_heart_trail" : hearts_ < kMaxHearts ? "got_heart_trail" : "got_gold_heart_trail";
    // Without a bar no trail is shown, but its picture and particle are still recorded.
    if (healthSprite_) heartTrail_ = healthSprite_->showTrail(lastTrailImage_, lastTrailParticle_, this);
}

void Patient::clearHeartTrail() {
    if (heartTrail_) heartTrail_->setObsolete(true);
    heartTrail_ = nullptr;
}

void Patient::onHeartsChanged(int oldHearts, int newHearts) {
    (void)oldHearts;
    // A count outside 0 to 9, possible only while unbounded, leaves the emotion as it was.
    if (newHearts == 0)
        setEmotion("h0");
    else if (newHearts >= 1 && newHearts <= 4)
        setEmotion("h1");
    else if (newHearts >= 5 && newHearts <= 7)
        setEmotion("neutral");
    else if (newHearts == 8 || newHearts == 9)
        setEmotion("h3");
    // A trail appears only when the count actually changed.
    if (newHearts != oldHearts) showHeartTrail(newHearts > oldHearts);
    if (newHearts == 0) setState(CharacterState::kDrool);
}

bool Patient::waitsForTheShift() {
    const GameLevel* level = GameLevel::getCurrentGameLevel();
    return level && level->isBeforeShift();
}

bool Patient::isHealthDropping() {
    // A patient at the golden heart never loses hearts.
    if (!dropHealth_ || hearts_ >= kMaxHearts) return false;
    const utf8string& state = getState();
    using namespace CharacterState;
    for (const utf8string* busy : {&kWalkingToCheckout, &kWalkingToQueue, &kWalkingToStation, &kWorkingInStation,
                                   &kDrool, &kLeaving, &kLeavingOnEnter})
        if (state == *busy) return false;
    // At the checkout, hearts drop only while there are more than 3.
    if (state == kWaitingAtCheckout && hearts_ <= 3) return false;
    if (waitsForTheShift()) return false;
    BaseLevel* level = BaseLevel::getCurrent();
    // With no level, hearts drop; while a story runs, they do not.
    return !level || level->getStoryDepth() <= 0;
}

void Patient::resetHealthDropTimer() {
    BaseLevel* level = BaseLevel::getCurrent();
    int64_t base = 0;
    // The level's base time needs both a level and a current profile; otherwise it is 0.
    if (level && LevelProfile::current())
        base = level->wholeDifficultyValue("heartDropTime", 0);
    int own = WholeNumbers::fromNumber(calcValue("healthDropTime", float(healthDropTime_)));
    // A time below 0 would stop the hearts from dropping at all.
    if (base < 0) {
        // base can only be below 0 when a level supplied it, so level is non-null here.
        level->notes().noteOnce("heartDropTime", "the value \"heartDropTime\" is " + utf8string::fromInt(int(base)) +
                                                     ", below 0; 0 is used");
        base = 0;
    }
    if (own < 0) {
        if (level)
            level->notes().noteOnce("healthDropTime " + getName().bytes(),
                                    "the \"healthDropTime\" of \"" + getName() + "\" is " + utf8string::fromInt(own) +
                                        ", below 0; 0 is used");
        own = 0;
    }
    heartDropTimer_->reset();
    // The sum is taken in 64 bits and saturated. For example, a base of 4000 and an own time of
    // 1000 give 5000 ms.
    heartDropTimer_->setDuration(WholeNumbers::saturated(base + own));
}

float Patient::dropMultiplier() {
    float station = 1.0f;
    if (Station* at = getStation()) station = applyValueModifiers("healthDropMultiplier", 1.0f, at);
    // A factor that is no number or below 0 stops the time; the step is
    // saturated.
    const double m = double(healthDropMultiplier_) * double(station);
    // NaN fails the comparison and gives 0. For example, 1.5 times a station factor of 2 gives 3,
    // and -1 gives 0.
    return m > 0 ? float(std::min(m, double(INT_MAX))) : 0.0f;
}

void Patient::updateHealthDrop(int dt) {
    BaseLevel* level = BaseLevel::getCurrent();
    // While a story runs the timer stands still.
    if (level && level->getStoryDepth() > 0) return;
    // The SmartPtr holds the patient for the rest of the step, across addHearts and its effects.
    const SmartPtr<Patient> hold(this);
    // A frame of 16 ms at a factor of 1.5 advances the timer by 24 ms.
    const int step = WholeNumbers::fromNumber(std::nearbyint(double(dt) * double(dropMultiplier())));
    if (heartDropTimer_->update(step)) {
        addHearts(-1);
        // Only a request balloon is shown again, and only within a level, after the short menu's
        // time has been reloaded.
        if (auto* balloon = dynamic_cast<RequestBalloon*>(getOverhead()); balloon && level) {
            loadShortMenuCountdown();
            balloon->setRequestShown(true);
        }
    }
    showDrain();
    const int duration = heartDropTimer_->getDuration();
    // For example, a duration of 5000 and a time of 4200 leave 800. With a warning value of 1000,
    // the warning starts.
    const int left = duration < 0 ? 0 : duration - std::min(heartDropTimer_->time(), duration);
    const int warning = WholeNumbers::fromNumber(calcValue("healthDropWarning", 0));
    if (left < warning && healthSprite_) healthSprite_->startWarning();
}

void Patient::showDrain() {
    if (!healthSprite_) return;
    const int64_t elapsed = heartDropTimer_->time();
    const int64_t duration = heartDropTimer_->getDuration();
    float fraction = 0;
    // The last heart starts to drain only after 2000 ms. With a duration of 6000 and 4000 ms
    // elapsed, it is half drained; a duration of exactly 2000 drains it fully at once.
    if (elapsed > 2000) fraction = duration == 2000 ? 1.0f : float(double(elapsed - 2000) / double(duration - 2000));
    // An endless interval (a negative duration) never empties the heart.
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (HeartSprite* last = healthSprite_->lastShownIcon()) last->setDrainFraction(fraction);
}

void Patient::clearEntertainer() {
    Character::clearEntertainer();
    // The heart comes through addHearts, with all its effects.
    addHearts(1);
    if (LevelProfile* profile = LevelProfile::current()) profile->addPatientEntertained();
    // The challenge is told only when there is a game level with a challenge manager.
    if (const std::shared_ptr<Challenge> challenge =
            GameLevel::getCurrentGameLevel() && GameLevel::getCurrentGameLevel()->getChallengeManager()
                ? GameLevel::getCurrentGameLevel()->currentChallenge()
                : nullptr) {
        challenge->onPatientEntertained(this);
        challenge->onEntertainedAt(getStation());
    }
}

// A patient with fewer than 3 hearts shows "SICK"; otherwise the text is empty.
utf8string Patient::getMoodText() { return hearts_ < 3 ? utf8string("SICK") : utf8string(); }

// --- appearance, clothes, names ----------------------------------------------------------------

void Patient::collectAppearances(const utf8string& animationName, AppearanceParts& parts) {
    Character::collectAppearances(animationName, parts);
    if (!inHospitalClothes_) parts.parts.pushBack(AppearancePart{"normal", kNormalClothesOrder});
    if (animationName == "walk" && hearts_ < 3) parts.parts.pushBack(AppearancePart{"h1", kWeakWalkOrder});
}

void Patient::setDisease(const std::shared_ptr<Disease>& disease) {
    Character::setDisease(disease);
    // A patient whose treatment goes through the dressing room changes there.
    if (disease && disease->hasStepAt("dressing_room")) return;
    inHospitalClothes_ = true;
    replayCurrentAnimation();
}

void Patient::setInHospitalClothes(bool on) {
    // Asking for false does nothing for a patient without clothes of its own.
    inHospitalClothes_ = on || !hasNormalClothes_;
    replayCurrentAnimation();
}

utf8string Patient::getFullName() const {
    DataManager* texts = patientTexts();
    // With no texts the name is empty. With the format "%f %l", a first name "A" and a last name
    // "B" give "A B".
    utf8string name = texts ? texts->getText("PATIENT_NAME_FMT") : utf8string();
    name.replaceAll("%f", firstName_);
    name.replaceAll("%l", lastName_);
    return name;
}

// --- script side ------------------------------------------------------------------------------

void Patient::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Character>(state, "Patient", "Character");
    // If the base class registration gives no table, none of the fields below are bound.
    if (!cls.isTable()) return;
    LuaClassBinder<Patient>(state, cls)
        .readOnly("health", &Patient::getHearts)
        .readOnly("healthDropping", std::function([](Patient* p) { return p->isHealthDropping(); }))
        .readOnly("quickAssignTime", std::function([](Patient* p) { return p->getQuickAssignTimer().time(); }))
        .property("dropHealth", &Patient::getDropHealth, &Patient::setDropHealth)
        .property("inHospitalClothes", &Patient::getInHospitalClothes, &Patient::setInHospitalClothes)
        .property("hasNormalClothes", &Patient::getHasNormalClothes, &Patient::setHasNormalClothes)
        .property("healthDropMultiplier", &Patient::getHealthDropMultiplier, &Patient::setHealthDropMultiplier)
        .setter("doesDrool", &Patient::setDoesDrool)
        .setter("healthIconActive", &Patient::setHealthIconActive)
        .method("setHealthIconActive", std::function([](Patient* p, bool active) { p->setHealthIconActive(active); }));
}

// --- life cycle --------------------------------------------------------------------------------

bool Patient::isReadyForPickup() {
    // All three are needed: drooling allowed, the drool state, and the flag set.
    if (!doesDrool_ || getState() != CharacterState::kDrool || !droolStarted_) return false;
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // Once the shift has closed, the patient is ready whatever its cell holds.
    if (level && level->isShiftClosed()) return true;
    const GridNode* cell = workTarget().getGridNode();
    // A work target with no grid node counts as a free cell.
    return !cell || cell->occupyCount <= 0;
}
