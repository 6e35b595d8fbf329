// The object's stock: the count the game logic uses and the count the
// player sees, their limits, the callbacks and the challenge's hook, and
// the counter sprite that shows the displayed count as an image frame.

#include <algorithm>

#include "game/world/challenges/challenge.h"
#include "game/world/challenges/challenge_manager.h"
#include "game/world/level/game_level.h"
#include "game/world/objects/object.h"
#include "geometry/anchor.h"
#include "script/lua_safe.h"

using namespace Kesh;

int Object::maxStock() { return int(LuaSafe::truncateToInt(calcValue("initialMaxStock", 0))); }

void Object::applyStockLimits() { stock_.limitTo(maxStock()); }

void Object::notifyStockChange() { luaMember("onStockChange").callMethodIfCallable(); }

void Object::notifyDisplayStockChange() { luaMember("onDisplayStockChange").callMethodIfCallable(); }

void Object::showStockFrame() {
    if (stockSprite_) stockSprite_->setFrame(stock_.displayValue);
}

void Object::incStock(int n) {
    applyStockLimits();
    stock_.add(n);
    notifyStockChange();
    tellChallengeOfStock(n);
}

void Object::decStock(int n) {
    stock_.add(-int64_t(n));
    notifyStockChange();
    // The change as the challenge hears it: -n, kept within the int range.
    tellChallengeOfStock(n == INT_MIN ? INT_MAX : -n);
}

void Object::incDisplayStock(int n) {
    applyStockLimits();
    stock_.addDisplay(n);
    showStockFrame();
    notifyDisplayStockChange();
    updateAppearance();
}

void Object::decDisplayStock(int n) {
    stock_.addDisplay(-int64_t(n));
    showStockFrame();
    notifyDisplayStockChange();
    updateAppearance();
}

void Object::setStock(int v) {
    stock_.set(v);
    showStockFrame();
    updateAppearance();
}

void Object::resetStock() {
    stock_.set(stock_.maxValue);
    if (stockSprite_) {
        stockSprite_->setFrame(stock_.displayValue);
        if (stock_.maxValue == 0) {
            stockSprite_->setObsolete(true);
            stockSprite_ = nullptr;
        }
    }
    notifyStockChange();
    notifyDisplayStockChange();
    updateAppearance();
}

void Object::stockAndDisplay(int v) {
    const int64_t difference = int64_t(v) - stock_.value;
    // A difference beyond the int range moves the counts as far as an int
    // goes; the clamping takes them the rest of the way.
    const int d = int(std::clamp<int64_t>(difference, INT_MIN, INT_MAX));
    incStock(d);
    incDisplayStock(d);
}

void Object::setStockPos(const PointF& position) {
    if (!stockSprite_) {
        stockSprite_ = createEmpty();
        stockSprite_->setSection("game");
        stockSprite_->setBase("stock_count");
        stockSprite_->setAnchorMode(AnchorCenter);
        stockSprite_->setRetainFrame(true);
        addChild(stockSprite_.get());
    }
    stockSprite_->setPosition(position);
    stockSprite_->setFrame(std::min(stock_.displayValue, stockSprite_->getFrameCount() - 1));
}

void Object::tellChallengeOfStock(int n) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    const std::shared_ptr<ChallengeManager> manager = level ? level->getChallengeManager() : nullptr;
    // The challenge stays alive while it hears of the change.
    const std::shared_ptr<Challenge> challenge = manager ? manager->getChallenge() : nullptr;
    if (challenge) challenge->onStockChanged(getName(), stock_.value, n);
}
