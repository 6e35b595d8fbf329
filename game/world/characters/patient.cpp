#include "game/world/characters/patient.h"

#include <algorithm>
#include <climits>

#include "files/data_manager.h"
#include "game/world/level/game_level.h"
#include "game/world/objects/grid_node.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/stations/disease.h"
#include "geometry/random.h"
#include "script/application.h"
#include "script/lua_binding.h"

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
    return texts.getText(prefix + utf8string::fromInt(Random::game().nextInt(0, count) + 1));
}

}  // namespace

Patient::Patient() {
    initPatient();
    setState(CharacterState::kUnassigned);
}

Patient::Patient(const Patient& source)
    : Character(source),
      hearts_(std::clamp(source.hearts_, 0, kMaxHearts)),
      shownHearts_(hearts_),
      healthDropTime_(source.healthDropTime_),
      inHospitalClothes_(source.inHospitalClothes_),
      hasNormalClothes_(source.hasNormalClothes_),
      hintGiven_(source.hintGiven_) {
    initPatient();
}

void Patient::initPatient() { setLuaClass("Patient"); }

SmartPtr<Character> Patient::clone() const { return SmartPtr<Character>(new Patient(*this)); }

// --- setup -------------------------------------------------------------------------------------

void Patient::setup(const LuaVar& table) {
    if (!table.isTable()) {
        Character::setup(table);
        return;
    }
    const LuaVar normalClothes = table.get("hasNormalClothes");
    hasNormalClothes_ = !(normalClothes.isBoolean() && !normalClothes.isTrue());
    inHospitalClothes_ = inHospitalClothes_ || !hasNormalClothes_;
    Character::setup(table);
    if (table.get("healthDropTime").isNumber()) healthDropTime_ = patientSetupInt(table.get("healthDropTime"));
    drawAge(table);
    drawNames();
    hearts_ = shownHearts_ = boundHearts(initialHearts(table));
    onHeartsChanged(hearts_, hearts_);
    replayCurrentAnimation();
    loadShortMenuCountdown();
}

void Patient::drawAge(const LuaVar& table) {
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
    firstName_ = lastName_ = utf8string();
    DataManager* texts = patientTexts();
    if (!texts) return;
    utf8string key = getBase();
    const LuaVar traits = getLuaTable().isTable() ? getLuaTable().get("traits") : LuaVar();
    if (traits.isString()) key = traits.toString();
    if (key.byteLength() >= 4 && key.startsWith("room")) key = key.byteLength() > 6 ? key.substr(6) : utf8string();
    // A type that is all prefix names nobody.
    if (key.byteLength() == 0) return;
    key = "_NAME_" + key.toUpperAscii();
    const int firstCount = countPatientTexts(*texts, "FIRST" + key);
    if (firstCount <= 0) return;
    firstName_ = drawPatientText(*texts, "FIRST" + key, firstCount);
    lastName_ = drawPatientText(*texts, "LAST" + key, countPatientTexts(*texts, "LAST" + key));
}

int Patient::initialHearts(const LuaVar& table) {
    const LuaVar hearts = table.get("hearts");
    if (hearts.isNumber()) return patientSetupInt(hearts);
    // The treatment's own gains come with its steps; until they are known
    // a patient with a disease starts at the most it can reach.
    if (getDisease()) return maxHearts();
    return 5;
}

int Patient::boundHearts(int value) const { return heartsBounded_ ? std::clamp(value, heartsMin_, heartsMax_) : value; }

void Patient::loadShortMenuCountdown() {
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level) return;
    const LuaVar duration = level->getLuaTable().isTable() ? level->getLuaTable().get("showMenuForShortTimeDuration")
                                                           : LuaVar();
    shortMenuCountdown_ = duration.isNumber() ? patientSetupInt(duration) : -1;
}

// --- hearts ------------------------------------------------------------------------------------

int Patient::maxHearts() {
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level || !level->isIntroductionReached("goldenHearts")) return kMaxHearts - 1;
    const LuaVar noGold = getLuaTable().isTable() ? getLuaTable().get("noGold") : LuaVar();
    return noGold.isTrue() ? kMaxHearts - 1 : kMaxHearts;
}

int Patient::clampHeartChange(int delta) {
    const int old = hearts_;
    const int most = maxHearts();
    if (delta == 0 || (delta < 0 && (old <= 0 || old >= kMaxHearts)) || (delta > 0 && old >= most)) return 0;
    const int applied = std::clamp(delta, -old, most - old);
    hearts_ = boundHearts(old + applied);
    onHeartsChanged(old, hearts_);
    return applied;
}

void Patient::onHeartsChanged(int oldHearts, int newHearts) {
    (void)oldHearts;
    if (newHearts == 0)
        setEmotion("h0");
    else if (newHearts >= 1 && newHearts <= 4)
        setEmotion("h1");
    else if (newHearts >= 5 && newHearts <= 7)
        setEmotion("neutral");
    else if (newHearts == 8 || newHearts == 9)
        setEmotion("h3");
    if (newHearts == 0) setState(CharacterState::kDrool);
}

bool Patient::isHealthDropping() {
    if (!dropHealth_ || hearts_ >= kMaxHearts) return false;
    const utf8string& state = getState();
    using namespace CharacterState;
    for (const utf8string* busy : {&kWalkingToCheckout, &kWalkingToQueue, &kWalkingToStation, &kWorkingInStation,
                                   &kDrool, &kLeaving, &kLeavingOnEnter})
        if (state == *busy) return false;
    return !(state == kWaitingAtCheckout && hearts_ <= 3);
}

utf8string Patient::getMoodText() { return hearts_ < 3 ? utf8string("SICK") : utf8string(); }

// --- appearance, clothes, names ----------------------------------------------------------------

void Patient::collectAppearances(const utf8string& animationName, AppearanceParts& parts) {
    Character::collectAppearances(animationName, parts);
    if (!inHospitalClothes_) parts.parts.pushBack(AppearancePart{"normal", kNormalClothesOrder});
    if (animationName == "walk" && hearts_ < 3) parts.parts.pushBack(AppearancePart{"h1", kWeakWalkOrder});
}

void Patient::setDisease(const std::shared_ptr<Disease>& disease) {
    Character::setDisease(disease);
    // The plan's steps carry no treatment names yet, so none of them is the
    // dressing room: the patient changes into hospital clothes.
    inHospitalClothes_ = true;
    replayCurrentAnimation();
}

void Patient::setInHospitalClothes(bool on) {
    inHospitalClothes_ = on || !hasNormalClothes_;
    replayCurrentAnimation();
}

utf8string Patient::getFullName() const {
    DataManager* texts = patientTexts();
    utf8string name = texts ? texts->getText("PATIENT_NAME_FMT") : utf8string();
    name.replaceAll("%f", firstName_);
    name.replaceAll("%l", lastName_);
    return name;
}

// --- clicks ------------------------------------------------------------------------------------

bool Patient::onClick() {
    BaseLevel* level = BaseLevel::getCurrent();
    if (!level) return false;
    const SmartPtr<Patient> self(this);
    level->clearSelectedObject();
    level->setSelectedObject(this);
    if (getClickableFlag()) setClickable(false);
    setSelected(true);
    return false;
}

// --- script side ------------------------------------------------------------------------------

void Patient::registerLuaClass(LuaState* state) {
    const LuaVar cls = registerDerivedLuaClass<Character>(state, "Patient", "Character");
    if (!cls.isTable()) return;
    LuaClassBinder<Patient>(state, cls)
        .readOnly("health", &Patient::getHearts)
        .readOnly("healthDropping", std::function([](Patient* p) { return p->isHealthDropping(); }))
        .property("dropHealth", &Patient::getDropHealth, &Patient::setDropHealth)
        .property("inHospitalClothes", &Patient::getInHospitalClothes, &Patient::setInHospitalClothes)
        .property("hasNormalClothes", &Patient::getHasNormalClothes, &Patient::setHasNormalClothes)
        .property("healthDropMultiplier", &Patient::getHealthDropMultiplier, &Patient::setHealthDropMultiplier)
        .setter("doesDrool", &Patient::setDoesDrool);
}

// --- life cycle --------------------------------------------------------------------------------

void Patient::onStateChanged(const utf8string& state, const utf8string& old) {
    Character::onStateChanged(state, old);
    if (state == CharacterState::kDrool) droolStarted_ = true;
}

bool Patient::isReadyForPickup() {
    if (!doesDrool_ || getState() != CharacterState::kDrool || !droolStarted_) return false;
    GameLevel* level = GameLevel::getCurrentGameLevel();
    if (level && level->isShiftClosed()) return true;
    const GridNode* cell = workTarget().getGridNode();
    return !cell || cell->occupyCount <= 0;
}
