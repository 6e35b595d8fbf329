// Character: the station balloon and its step counter, the step request
// with its quick-treatment offer, the countdown of that offer, and where
// the overhead hangs.

#include <cstdio>
#include <set>
#include <string>

#include "game/sprites/level_services.h"
#include "game/world/characters/character.h"
#include "game/world/characters/request_balloon.h"
#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/station.h"
#include "game/world/stations/tray.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/tasks/task_system.h"

using namespace Kesh;

namespace {

// The countdown's blinking: its last second, lit for the first half of
// every 250 ms.
constexpr int kBlinkZoneMs = 1000;
constexpr int kBlinkPeriodMs = 250;
constexpr int kBlinkLitMs = 125;

// The trophy for a product carried on the tray that a patient asked for.
constexpr int kCarriedProductTrophy = 6;

// Whether the player chose the upgraded variation of the station's group;
// never without a profile or a running level.
bool isStationUpgraded(Station* station) {
    LevelProfile* profile = LevelProfile::current();
    if (!profile || !BaseLevel::getCurrent()) return false;
    return profile->getUpgradeSelection(station->getUpgradeGroup()) == "upgrade";
}

// A station balloon whose picture the resource list lacks stays empty:
// named on stderr, once a name.
void reportMissingStationIcon(const utf8string& image) {
    static std::set<std::string> reported;
    if (!reported.insert(image.bytes()).second) return;
    std::fprintf(stderr,
                 "station balloon: no picture \"%s\" in the resource list (the station's \"stationIcon\" in the "
                 "room's icon section); the balloon shows none\n",
                 image.c_str());
}

// A centred sprite showing the image of that name.
SmartPtr<Sprite> centredSprite(const utf8string& image) {
    SmartPtr<Sprite> sprite(new Sprite(0, 0, SpriteExt::imageIfListed(image)));
    sprite->setAnchorMode(AnchorCenter);
    return sprite;
}

// The station to show for the current step: among those that can perform
// it, one that can take the character now before one that cannot, then
// an upgraded one, then the first.
Station* chooseStepStation(Character* character, TreatmentStep& step, bool& upgraded) {
    KeshVector<Station*> stations;
    step.findStations(stations);
    Station* choice = nullptr;
    bool choiceAccepts = false;
    for (Station* station : stations) {
        if (!station || !station->scriptAcceptsMe(character) || station->getStationIcon().empty()) continue;
        const bool accepts = station->canAccept(character), isUpgraded = isStationUpgraded(station);
        const bool better = !choice || (!choiceAccepts && accepts) || (choiceAccepts == accepts && !upgraded && isUpgraded);
        if (!better) continue;
        choice = station;
        choiceAccepts = accepts;
        upgraded = isUpgraded;
    }
    return choice;
}

// Whether a product of that name lies on the heroine's tray.
bool isOnHeroTray(const utf8string& name) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    Tray* tray = level ? level->findTrayFor(nullptr) : nullptr;
    if (!tray) return false;
    for (const SmartPtr<Sprite>& product : tray->getProducts())
        if (product && product->getName() == name) return true;
    return false;
}

// The product-carried trophy for a step that asks for products: a wanted
// product on the heroine's tray sets the player's flag; then the trophy is
// checked. Nothing without a profile or a shift level.
void checkCarriedProduct(TreatmentStep& step) {
    if (step.getWantedProducts().empty() && step.getDeliveredProducts().empty()) return;
    LevelProfile* profile = LevelProfile::current();
    if (!profile || !GameLevel::getCurrentGameLevel() || profile->hasCarriedProduct()) return;
    for (const std::shared_ptr<Product>& product : step.getWantedProducts())
        if (product && isOnHeroTray(product->name)) profile->setCarriedProduct();
    profile->checkTrophyProgress(kCarriedProductTrophy, true);
}

}  // namespace

// --- the station balloon ------------------------------------------------------------------------

utf8string Character::stationOverheadImage() {
    const std::shared_ptr<Disease> disease = getDisease();
    if (!disease) return utf8string();
    Station* choice = nullptr;
    bool upgraded = false;
    if (const std::shared_ptr<TreatmentStep> step = disease->getCurrentStep()) {
        choice = chooseStepStation(this, *step, upgraded);
    } else if (GameLevel* level = GameLevel::getCurrentGameLevel()) {
        choice = level->getCheckout();
    }
    if (!choice) return utf8string();
    BaseLevel* level = BaseLevel::getCurrent();
    return choice->getStationIcon() + (upgraded ? "_upgrade:" : ":") +
           (level ? level->getIconSection() : utf8string());
}

void Character::createStationOverhead(int) {
    const SmartPtr<Character> hold(this);
    const utf8string image = stationOverheadImage();
    if (image.empty()) return;
    const std::shared_ptr<Image> picture = SpriteExt::imageIfListed(image);
    if (!picture) reportMissingStationIcon(image);
    SmartPtr<RequestBalloon> balloon(new RequestBalloon(1, 9999));
    balloon->addSlot()->setImage(picture);
    balloon->update(1);
    installRequestBalloon(balloon);
    updateTreatmentCounter();
}

void Character::installRequestBalloon(const SmartPtr<RequestBalloon>& balloon) {
    setOverhead(balloon, nullptr, PointF(), utf8string(), PopIfNew);
}

void Character::updateTreatmentCounter() {
    if (!treatmentCounter_) treatmentCounter_ = centredSprite("treatment_count:game");
    treatmentCounter_->setAnchorMode(AnchorCenter);
    const std::shared_ptr<Disease> disease = getDisease();
    BaseLevel* level = BaseLevel::getCurrent();
    const bool shown = disease && !disease->allStepsDone() &&
                       (!level || level->isIntroductionReached("treatmentCounter"));
    treatmentCounter_->setVisible(shown);
    if (!shown) return;
    if (auto* overhead = dynamic_cast<Sprite*>(getOverhead())) {
        overhead->addChild(treatmentCounter_.get());
        treatmentCounter_->setPosition(PointF(overhead->getWidth() - overhead->anchor.point.x - 5,
                                              15 - overhead->anchor.point.y));
    }
    const int frames = treatmentCounter_->getFrameCount();
    const int following = disease->getStepCount() - disease->getCurrentStepIndex() - 1;
    treatmentCounter_->setFrame(following % (frames > 0 ? frames : 1));
}

// --- the step request ---------------------------------------------------------------------------

void Character::showStepRequest(TreatmentStep& step, int quickDurationMs, const utf8string& timerStyle) {
    const SmartPtr<Character> hold(this);
    checkCarriedProduct(step);
    if (!step.getWantedProducts().empty() || !step.getWorkIcon().empty()) {
        SmartPtr<RequestBalloon> balloon(new RequestBalloon(2, 9999));
        balloon->clearSlots();
        balloon->fillFromStep(step);
        balloon->update(1);
        installRequestBalloon(balloon);
        if (quickDurationMs <= 0) {
            requestTimer_->setDuration(0);
            requestTimer_->setActive(false);
        } else {
            balloon->setTimerDisplay("_" + timerStyle);
            requestTimer_->setDuration(quickDurationMs);
            requestTimer_->reset();
            requestTimer_->setActive(true);
            requestTimerLit_ = true;
            quickBonusIcon_ = centredSprite("double_heart:game");
            balloon->addChild(quickBonusIcon_.get());
            quickBonusIcon_->setPosition(
                PointF(balloon->getWidth() * 0.5f - balloon->anchor.point.x, -balloon->anchor.point.y - 1));
        }
    }
    updateTreatmentCounter();
}

// --- the countdown ------------------------------------------------------------------------------

void Character::tick(int dt) {
    Object::tick(dt);
    tickRequestTimer(dt);
}

void Character::tickRequestTimer(int dt) {
    Timer& timer = *requestTimer_;
    if (!timer.isActive() || timer.expired()) return;
    // A counted animation pauses the offer; a looping one (a patient's idle
    // or waiting loop) does not, or the offer would never run out.
    if (currentAnimation().getCycles() > 0) return;
    if (TaskSystem* tasks = getTaskSystem(); tasks && tasks->isActorInAnimation(this)) return;
    if (BaseLevel* level = BaseLevel::getCurrent(); level && (!level->canPlay() || level->getOpenMinigames() > 0))
        return;
    auto* balloon = dynamic_cast<RequestBalloon*>(getOverhead());
    if (timer.update(dt)) {
        // The offer has run out.
        if (balloon) balloon->removeTimerDisplay();
        if (quickBonusIcon_) quickBonusIcon_->setObsolete(true);
        quickBonusIcon_ = nullptr;
        return;
    }
    const int duration = timer.getDuration();
    const int left = duration < 0 ? 0 : duration - timer.time();
    requestTimerLit_ = (duration >= 0 && left > kBlinkZoneMs) || left % kBlinkPeriodMs < kBlinkLitMs;
    if (balloon) balloon->updateTimerDisplay(timer.clampedFraction(), requestTimerLit_);
}

// --- the overhead -------------------------------------------------------------------------------

PointF Character::getOverheadPosition() {
    Station* station = getStation();
    if (station) {
        const PointF& set = station->getOverheadPositionSetting();
        if (set.x != 0 || set.y != 0) return GameNode::convertPoint(station->getOverheadPosition(), station, this);
    }
    return Object::getOverheadPosition();
}

void Character::removeOverhead(bool popOut) {
    Object::removeOverhead(popOut);
    requestTimer_->setActive(false);
    quickBonusIcon_ = nullptr;
}
