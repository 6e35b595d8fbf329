// GameLevel's interface: the elements of the shift's bar and head-up display
// bound by name, their arrangement for the window's shape, the shift clock
// and the unlock animation of the introductions.
//
// The room stands on a canvas of 2048 x 1536 units. A window wider than
// 1.5228426 times its height gets the bar at its left side ("side_"
// pictures); a narrower one gets it along the bottom. Either way the canvas
// is scaled uniformly to the window and moved so that only the allowed
// strips at its top and bottom fall outside. The sums are in single
// precision, as the placement tables are given.

#include <cmath>

#include "files/data_manager.h"
#include "game/world/challenges/challenge_bar.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/stations/tray.h"
#include "media/particles/particle_effect.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_transform.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_state.h"
#include "sprites/label.h"
#include "sprites/modifier_frame.h"
#include "widgets/button.h"
#include "window/game_window.h"

using namespace Kesh;

namespace {

// The first node of that name anywhere below the level, when it is a T.
template <typename T>
T* guiFind(const GameLevel& level, const char* name) {
    return dynamic_cast<T*>(level.findChild(name, true));
}

std::shared_ptr<Image> guiImage(const utf8string& name) {
    Application* app = Application::instance;
    return app && app->getResourceManager() ? app->getResourceManager()->getImage(name) : nullptr;
}

DataManager* guiTexts() {
    Application* app = Application::instance;
    return app ? app->getDataManager().get() : nullptr;
}

utf8string guiGrouped(int value) { return utf8string::fromIntGrouped(value, getDigitGroupingSymbol()); }

// Position and, when given (0 and above), anchor mode.
void guiPlace(GameNode* node, float x, float y, int anchor = -1) {
    if (!node) return;
    node->setPosition(PointF(x, y));
    if (anchor < 0) return;
    if (GraphicsSettings* settings = graphicsOf(node)) settings->setAnchorMode(anchor);
}

// Every modifier of the application's animations that acts on node ends.
void guiDropModifiers(GameNode* node) {
    Application* app = Application::instance;
    if (node && app && app->getAnimTree()) app->getAnimTree()->removeModifiersOf(node);
}

// The piece of a chain: m added after `after` (on the root when none).
ModifierPtr guiChain(const ModifierPtr& after, const ModifierPtr& m) { return after ? after->add(m) : m; }

}  // namespace

int GameLevel::shiftNumberShown(bool& story) {
    LevelProfile* profile = LevelProfile::current();
    const int64_t episode = profile ? profile->getEpisode() : 1;
    const int challenge = profile ? profile->getChallengeNumber() : 0;
    story = challenge < 1;
    const int64_t number =
        story ? int64_t(profile ? profile->getStoryNumber() : 0) + 10 * (episode - 1) : challenge + 5 * (episode - 1);
    return WholeNumbers::saturated(number);
}

Sprite* GameLevel::getStarIndicator(int star) const {
    return star >= 1 && star <= 3 ? starIndicators_[star - 1].get() : nullptr;
}

Label* GameLevel::getStarScoreLabel(int star) const {
    return star >= 1 && star <= 3 ? starScoreLabels_[star - 1].get() : nullptr;
}

// --- binding the interface ---------------------------------------------------------------

void GameLevel::createGui(const LuaVar& hud, const LuaVar& bar) {
    BaseLevel::createGui(hud, bar);
    challengeBar_ = guiFind<ChallengeBar>(*this, "challenge_bar");
    if (Application* app = Application::instance; app && app->getLuaState())
        app->getGlobal("challengeBar").assignObject(challengeBar_.get());

    // The shift's number: stories count on over the episodes ten a
    // episode, challenges five.
    bool story = true;
    const int number = shiftNumberShown(story);
    if (Label* text = guiFind<Label>(*this, "episode_text")) text->setText(appText(story ? "EPISODE" : "CHALLENGE"));
    episodeLabel_ = guiFind<Label>(*this, "episode_value");
    if (episodeLabel_) episodeLabel_->setText(utf8string::fromInt(number));

    scoreLabel_ = guiFind<Label>(*this, "score_value");
    if (scoreLabel_) {
        if (Label* text = guiFind<Label>(*this, "score_text"))
            scoreLabel_->setX(text->getLeft() + text->getWidth() * text->scaleX - 12);
        scoreLabel_->setText(guiGrouped(0));
    }

    static const char* const indicators[3] = {"1star_indicator", "2star_indicator", "3star_indicator"};
    static const char* const labels[3] = {"1star_score", "2star_score", "3star_score"};
    for (int i = 0; i < 3; ++i) {
        starIndicators_[i] = guiFind<Sprite>(*this, indicators[i]);
        starScoreLabels_[i] = guiFind<Label>(*this, labels[i]);
    }
    const int thresholds[3] = {star1Score_, star2Score_, star3Score_};
    const bool singleStar = isSingleStarShift();
    for (int i = 0; i < 3; ++i) {
        if (singleStar && i > 0) {
            // Only the first star: the others leave the interface.
            if (starIndicators_[i]) starIndicators_[i]->setObsolete(true);
            if (starScoreLabels_[i]) starScoreLabels_[i]->setObsolete(true);
            starIndicators_[i] = nullptr;
            starScoreLabels_[i] = nullptr;
        } else if (starScoreLabels_[i]) {
            starScoreLabels_[i]->setText(guiGrouped(thresholds[i]));
        }
    }

    scoreBar_ = guiFind<Sprite>(*this, "score_bar");
    clockFrame_ = guiFind<Sprite>(*this, "clock_frame");
    clockPointer_ = guiFind<Sprite>(*this, "clock_pointer");
    clockPointerShadow_ = guiFind<Sprite>(*this, "clock_pointer_shadow");
}

// --- arranging the level ------------------------------------------------------------------

void GameLevel::layout() {
    BaseLevel::layout();
    Sprite* clockRed = guiFind<Sprite>(*this, "clock_frame_red");
    Sprite* clockRing = guiFind<Sprite>(*this, "clock_ring");
    Sprite* episodeText = guiFind<Sprite>(*this, "episode_text");
    Sprite* scoreText = guiFind<Sprite>(*this, "score_text");
    Sprite* shopGui = guiFind<Sprite>(*this, "shop_gui");
    Sprite* shopMode = guiFind<Sprite>(*this, "shop_mode");
    Sprite* shopText = guiFind<Sprite>(*this, "shop_text");
    Label* episodeShopText = guiFind<Label>(*this, "episode_shop_text");
    Label* episodeShopValue = guiFind<Label>(*this, "episode_shop_value");
    Label* shopMoneyText = guiFind<Label>(*this, "shop_money_text");
    Label* shopMoney = guiFind<Label>(*this, "shop_money");

    const PointF window = windowSize();
    const float W = window.x, H = window.y;
    const bool side = H > 0 && W / H > 1.5228426f;
    isGuiAtSide_ = side;
    const utf8string prefix = side ? "side_" : "";
    const bool singleStar = isSingleStarShift();
    if (episodeShopText) episodeShopText->setVisible(false);
    if (episodeShopValue) episodeShopValue->setVisible(false);

    // The pictures of the arrangement; the marker rides on the bar.
    if (bar_) {
        bar_->setImage(guiImage(prefix + "gui_bar:game"));
        bar_->addChild(scoreMarker_.get());
    }
    if (scoreBar_) scoreBar_->setImage(guiImage(prefix + "score_bar:game"));
    if (starIndicators_[0]) starIndicators_[0]->setImage(guiImage(prefix + (singleStar ? "star2:game" : "star1:game")));
    if (starIndicators_[1]) starIndicators_[1]->setImage(guiImage(prefix + "star2:game"));
    if (starIndicators_[2]) starIndicators_[2]->setImage(guiImage(prefix + "star3:game"));
    // Every tray shows the picture of the arrangement; the default tray
    // (the one an object without a queue of its own would get) is placed.
    for (const SmartPtr<Tray>& each : trays_)
        if (each) each->setSideLayout(side);
    Tray* tray = findTrayFor(nullptr);

    // The canvas' scale d and offset (xoff, e).
    const float Z = side ? 0.0f : 117.0f;
    auto levelFloat = [this](const char* key, float defaultValue) {
        return float(notes().number(luaMember(key), key, defaultValue));
    };
    const float T = levelFloat("allowedCutoffTop", 80), AB = levelFloat("allowedCutoffBottom", 190),
                FB = levelFloat("freeCutoffBottom", 140);
    const float bh = bar_ ? bar_->getHeight() : 0.0f;
    // A bar without a picture (or of no height) keeps its own scale.
    const float g = bh > 0 ? H / bh : 1.0f;
    float d = 0, xoff = 0;
    if (side) {
        if (bar_) bar_->setVisible(true);
        d = H / (1536.0f - (AB - Z + T));
        if (W >= 2048.0f * d + 309.0f * g - 64.0f * g) {
            xoff = W - 2048.0f * d;
        } else {
            xoff = 309.0f * g - 64.0f * g;
            d = (W - xoff) / 2048.0f;
        }
    } else {
        d = W * 0.00048828125f;
    }
    // Cut-off values that leave no canvas to show fall back to the width.
    if (!(d > 0) || !std::isfinite(d)) {
        d = W > 0 ? W * 0.00048828125f : 1.0f;
        xoff = 0;
    }
    const float overflow = 1536.0f * d - H;
    float e = 0;
    if ((FB - Z) * d < overflow) e = -((overflow - (FB - Z) * d) * T / ((AB - Z) - (FB - Z) + T));
    if (!std::isfinite(e)) e = 0;
    const float bottomY = (H - e) / d, topY = -e / d;

    // The interface.
    struct Spot {
        float x, y;
        int anchor;
    };
    auto at = [side](GameNode* node, Spot s, Spot b) {
        const Spot& p = side ? s : b;
        guiPlace(node, p.x, p.y, p.anchor);
    };
    at(menuButton_.get(), {179, 92, -1}, {69, -77, -1});
    if (bar_) {
        if (side) {
            guiPlace(bar_.get(), -309.0f * g / d, topY, AnchorTopLeft);
            bar_->setScale(g / d);
        } else {
            guiPlace(bar_.get(), 0, bottomY, AnchorBottomLeft);
            bar_->setScale(1.0f);
        }
    }
    // The score gauge on its track, the stars along it (at the side under
    // their middles, clear of the strip the window cuts off the bar's left).
    at(scoreBar_.get(), {106, 372, -1}, {1354, -80, -1});
    if (Sprite* track = guiFind<Sprite>(*this, "score_track"); track && scoreBar_) {
        at(track, {106, 372, -1}, {1354, -80, -1});
        track->setSize(scoreBar_->getWidth(), scoreBar_->getHeight());
    }
    for (GameNode* clock : {static_cast<GameNode*>(clockRed), static_cast<GameNode*>(clockFrame_.get()),
                            static_cast<GameNode*>(clockRing), static_cast<GameNode*>(clockPointer_.get())})
        at(clock, {388, 93, -1}, {1027, -85, -1});
    if (clockPointerShadow_ && clockPointer_)
        guiPlace(clockPointerShadow_.get(), clockPointer_->getX() + 1, clockPointer_->getY() + 4);
    at(episodeText, {178, 150, AnchorTop}, {877, -101, AnchorTop});
    at(episodeLabel_.get(), {178, 193, AnchorTop}, {877, -51, AnchorTop});
    // The score under its caption, as the day's number under its own.
    at(scoreText, {178, 261, AnchorTop}, {1200, -101, AnchorTop});
    at(scoreLabel_.get(), {178, 317, AnchorTop}, {1200, -51, AnchorTop});
    struct StarSpots {
        Spot indicatorSide, indicatorBottom, labelSide, labelBottom;
    };
    static const StarSpots singleStarSpots = {
        {126, 444, AnchorCenter}, {1860, -27, AnchorBottom}, {210, 448, AnchorLeft}, {1909, -39, AnchorBottomLeft}};
    static const StarSpots starSpots[3] = {
        {{126, 745, AnchorCenter}, {1623, -27, AnchorBottom}, {210, 749, AnchorLeft}, {1668, -39, AnchorBottomLeft}},
        {{126, 590, AnchorCenter}, {1772, -27, AnchorBottom}, {210, 594, AnchorLeft}, {1818, -39, AnchorBottomLeft}},
        {{126, 444, AnchorCenter}, {1910, -27, AnchorBottom}, {210, 448, AnchorLeft}, {1959, -39, AnchorBottomLeft}},
    };
    for (int i = 0; i < 3; ++i) {
        if (!starIndicators_[i]) continue;
        const StarSpots& spots = singleStar && i == 0 ? singleStarSpots : starSpots[i];
        at(starIndicators_[i].get(), spots.indicatorSide, spots.indicatorBottom);
        at(starScoreLabels_[i].get(), spots.labelSide, spots.labelBottom);
    }
    if (tray) {
        // Along the bottom its top edge meets the bar's.
        at(tray, {152, 809, -1}, {173, -117, -1});
        (*tray)["originalY"].assignNumber(tray->getY());
    }

    // The shop, while it is open before the shift.
    if (phase_ == kPhaseShop && shopGui) {
        const float x0 = -xoff / d;
        if (side) {
            guiPlace(shopMode, x0, topY);
            if (episodeShopText) {
                guiPlace(episodeShopText, x0 / 2, bottomY - 210, AnchorBottom);
                episodeShopText->setVisible(true);
            }
            if (episodeShopValue) {
                guiPlace(episodeShopValue, x0 / 2, bottomY - 160, AnchorBottom);
                episodeShopValue->setVisible(true);
            }
            // The money over the day, its caption over it, in the column.
            guiPlace(shopMoneyText, x0 / 2, bottomY - 330, AnchorBottom);
            guiPlace(shopMoney, x0 / 2, bottomY - 280, AnchorBottom);
            shopGui->setRotation(-1.5707964f);
            guiPlace(shopGui, -shopGui->getHeight(), topY + shopGui->getWidth());
            Button* shopContinue = guiFind<Button>(*this, "shop_continue");
            guiPlace(shopContinue, x0 / 2, bottomY - 58, AnchorCenter);
            if (shopText) {
                const float modeHeight = shopMode ? shopMode->getHeight() : 0.0f;
                guiPlace(shopText, x0 / 2, (modeHeight - 250 + topY + bottomY) / 2, AnchorCenter);
                shopText->setRotation(-1.5707964f);
            }
        } else {
            guiPlace(shopMode, 0, topY);
            if (episodeShopText) {
                guiPlace(episodeShopText, 18, bottomY - 50, AnchorLeft);
                episodeShopText->setVisible(true);
            }
            if (episodeShopValue) {
                const float right = episodeShopText ? episodeShopText->getRight() : 0.0f;
                guiPlace(episodeShopValue, right + 10, bottomY - 50, AnchorLeft);
                episodeShopValue->setVisible(true);
            }
            guiPlace(shopMoneyText, 1200, bottomY - 50, AnchorLeft);
            guiPlace(shopMoney, 1400, bottomY - 50, AnchorLeft);
            shopGui->setRotation(0);
            shopGui->setScale(1.0f);
            guiPlace(shopGui, 0, bottomY - 100);
            guiPlace(guiFind<Button>(*this, "shop_continue"), 1854, bottomY - 50, AnchorCenter);
            if (shopText) {
                shopText->setRotation(0);
                guiPlace(shopText, 880, bottomY - 50, AnchorCenter);
            }
        }
    }

    // The level itself, the HUD at the window's top and the story's prompts
    // at its bottom.
    setScale(d);
    setPosition(PointF(xoff, e));
    if (hud_) hud_->setY(topY);
    if (skipButton_) {
        skipButton_->setY(bottomY - 80);
        if (side) {
            // In the column at the left, below the tray, clear of the room
            // (whose corner holds the ward's chart on a wide window), as
            // wide as the column leaves room for.
            const float column = xoff / d, width = skipButton_->getWidth();
            const float scale = width > 0 ? std::min(1.0f, column * 0.9f / width) : 1.0f;
            skipButton_->setScale(scale);
            skipButton_->setX(-column / 2 + width * scale / 2);
        } else {
            skipButton_->setScale(1.0f);
            skipButton_->setX(2008);
        }
    }
    if (clickToContinueLabel_) guiPlace(clickToContinueLabel_.get(), 1024, bottomY - 80);

    // The bar stands still, shown unless the shift has hidden it (tag 0)
    // in the bottom arrangement.
    if (bar_) {
        guiDropModifiers(bar_.get());
        bar_->setAlpha(bar_->getTag() != 0 || side ? 1.0f : 0.0f);
    }
    placeIntroductionBadges();
}

namespace {

// The part of the side bar's picture right of its panel, which it leaves
// clear over the room (tools/resgen/shift.py).
constexpr float kSideBarClearStrip = 64.0f;

// The node's rectangle on the screen, from its (left, top) to (right, bottom)
// in its own units.
RectangleF screenRect(GameNode& node, float left, float top, float right, float bottom) {
    const PointF a = node.localToScreen(left, top), b = node.localToScreen(right, bottom);
    return RectangleF(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool shows(GameNode* node) {
    for (GameNode* n = node; n; n = n->getParent()) {
        const GraphicsSettings* look = graphicsOf(n);
        if (!n->isVisible() || n->isObsolete() || (look && look->color.a <= 0)) return false;
    }
    return node != nullptr;
}

}  // namespace

void GameLevel::addInterfacePanels(KeshVector<RectangleF>& panels) const {
    if (shows(bar_.get()) && bar_->getWidth() > 0 && bar_->getHeight() > 0) {
        const float right = bar_->getWidth() - (isGuiAtSide_ ? kSideBarClearStrip : 0.0f);
        panels.pushBack(screenRect(*bar_, 0, 0, right, bar_->getHeight()));
    }
    if (!challengeBar_ || !challengeBar_->isShown()) return;
    for (GameNode* part : {static_cast<GameNode*>(challengeBar_->getCircle()),
                           static_cast<GameNode*>(challengeBar_->getGutter()),
                           static_cast<GameNode*>(challengeBar_->getSlider())}) {
        if (!shows(part) || part->getWidth() <= 0 || part->getHeight() <= 0) continue;
        panels.pushBack(screenRect(*part, 0, 0, part->getWidth(), part->getHeight()));
    }
}

// --- the clock ------------------------------------------------------------------------------

void GameLevel::updateClock() {
    if (!clockFrame_ || !clockPointer_) return;
    const float duration = float(levelDuration_);
    const float f = std::min(levelDuration_ == 0 ? 1.0f : elapsedTime_ / duration, 1.0f);
    clockPointer_->setRotation(f * 6.2831855f);
    if (clockPointerShadow_) clockPointerShadow_->setRotation(clockPointer_->rotation);
    const float w = duration - 0.85f * duration;
    const float p = w != 0 ? (elapsedTime_ - 0.85f * duration) / w : 0.0f;
    const std::shared_ptr<ModifierRoot>& root = getAnimationRoot();
    if (w != 0 && p > 0 && p < 1) {
        // Each alpha held from 1500 ms down to 100 ms.
        const auto hold = uint32_t(int(1500.0f - 1400.0f * p));
        if (clockPulse_) {
            clockPulse_->setHolds(hold, hold);
            return;
        }
        guiDropModifiers(clockFrame_.get());
        clockPulse_ = ModifierBlink::create(clockFrame_.get(), 1.0f, 0.0f, 0, 0, hold, hold, -1);
        if (root) root->add(ModifierAlpha::create(clockFrame_.get(), 1.0f, 100))->add(clockPulse_);
        return;
    }
    if (!clockPulse_) return;
    guiDropModifiers(clockFrame_.get());
    clockPulse_.reset();
    if (root) root->add(ModifierAlpha::create(clockFrame_.get(), 1.0f, 100));
}

// --- the unlock animation ---------------------------------------------------------------------

namespace {

// The badge's time on the screen, and the pause before the next one starts.
constexpr int kUnlockShown = 1000, kUnlockNext = 600;
// The room the badge leaves below the challenge's round button.
constexpr float kUnlockBelowButton = 8.0f;

bool boundsMeet(const NodeBounds& a, const NodeBounds& b) {
    return !a.isEmpty() && !b.isEmpty() && std::min(a.right, b.right) > std::max(a.left, b.left) &&
           std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

NodeBounds shiftedBounds(NodeBounds b, float dx, float dy) {
    b.left += dx;
    b.right += dx;
    b.top += dy;
    b.bottom += dy;
    return b;
}

}  // namespace

NodeBounds GameLevel::placeUnlockBadge(Sprite& picture) {
    NodeBounds b = picture.getBoundsRelativeTo(true, nullptr);
    if (b.isEmpty()) return b;
    Application* app = Application::instance;
    const GameWindow* window = app ? app->getWindow().get() : nullptr;
    const float width = window ? window->getUnitWidth() : 1024.0f;
    const float height = window ? window->getUnitHeight() : 768.0f;
    float dx = 0, dy = 0;
    if (b.left < 0)
        dx = -b.left;
    else if (b.right > width)
        dx = width - b.right;
    if (b.top < 0)
        dy = -b.top;
    else if (b.bottom > height)
        dy = height - b.bottom;
    if (challengeBar_ && challengeBar_->isShown()) {
        NodeBounds button;
        for (GameNode* part : {static_cast<GameNode*>(challengeBar_->getCircle()),
                               static_cast<GameNode*>(challengeBar_->getGutter())}) {
            if (!part || !part->isVisible()) continue;
            const NodeBounds r = part->getBoundsRelativeTo(true, nullptr);
            if (!r.isEmpty()) button.unite(r);
        }
        if (boundsMeet(shiftedBounds(b, dx, dy), button)) dy = button.bottom + kUnlockBelowButton - b.top;
    }
    if (dx == 0 && dy == 0) return b;
    if (GameNode* parent = picture.getParent()) {
        const PointF from = parent->screenToLocal(b.left, b.top), to = parent->screenToLocal(b.left + dx, b.top + dy);
        picture.setX(picture.getX() + to.x - from.x);
        picture.setY(picture.getY() + to.y - from.y);
    }
    return shiftedBounds(b, dx, dy);
}

void GameLevel::placeIntroductionBadges() {
    std::erase_if(unlockBadges_, [](const UnlockBadge& b) {
        return !b.badge.alive() || b.badge.getUnchecked()->isObsolete() || !b.presented.alive();
    });
    for (const UnlockBadge& b : unlockBadges_) {
        Sprite* badge = b.badge.getUnchecked();
        const float scaleX = badge->scaleX, scaleY = badge->scaleY;
        badge->setPosition(introductionPoint(b.presented.getUnchecked()));
        badge->setScale(1.0f);
        placeUnlockBadge(*badge);
        badge->setScaleX(scaleX);
        badge->setScaleY(scaleY);
    }
}

ModifierPtr GameLevel::playUnlockAnimation(const PointF& point, const utf8string& textId, int amount,
                                           const ModifierPtr& after) {
    DataManager* texts = guiTexts();
    if (textId.empty() || !texts || !texts->hasText(textId)) return after;
    const ModifierPtr parent = after ? after : ModifierPtr(getAnimationRoot());
    if (!parent) return after;

    SmartPtr<Sprite> picture(new Sprite(point.x, point.y, guiImage("unlock_animaton:game")));
    picture->setName("unlock");
    picture->setAnchorMode(AnchorCenter);
    picture->setAlpha(0.0f);
    if (hudLayer_) hudLayer_->addChild(picture.get());

    SmartPtr<Label> label(new Label(0, 0));
    Application* app = Application::instance;
    if (app && app->getResourceManager()) label->setFont(app->getResourceManager()->getFont("corbel:default"));
    label->setAnchorMode(AnchorCenter);
    label->setAlign(1);
    label->setFlag(RoundPos, false);
    label->setRotation(-0.1f);
    label->setFontSize(40);
    label->setSkewX(-0.3f);
    for (auto [layer, rgb] : {std::pair{0, 0xFFFFFFu}, std::pair{1, 0xAD140Fu}}) {
        Color color = label->getLayerColor(layer);
        color.r = float((rgb >> 16) & 0xFF) / 255.0f;
        color.g = float((rgb >> 8) & 0xFF) / 255.0f;
        color.b = float(rgb & 0xFF) / 255.0f;
        label->setLayerColor(color, layer);
    }
    utf8string text = texts->getText(textId);
    text.replaceAll("%s", guiGrouped(amount));
    label->setText(text);
    label->setPosition(PointF(picture->getLocalCenterX(), picture->getLocalCenterY()));
    picture->addChild(label.get());
    // Placed at its full size, then shrunk to nothing until it pops up.
    const NodeBounds shown = hudLayer_ ? placeUnlockBadge(*picture) : NodeBounds();
    picture->setScale(0.0f);
    ModifierPtr start = parent;
    if (after && after == lastUnlockHandle_.lock() && boundsMeet(shown, lastUnlockBounds_))
        start = after->add(ModifierDelay::create(kUnlockShown - kUnlockNext));

    SmartPtr<ParticleEffect> particles(
        new ParticleEffect(ParticleEffect::findLibrary("effects:particles"), utf8string("unlocked_level_item")));
    particles->setPosition(picture->getPosition());
    particles->setAlpha(0.0f);
    if (topLayer_) topLayer_->addChild(particles.get());

    const WeakRef<ParticleEffect> weakParticles(particles.get());
    ModifierPtr step = guiChain(start, ModifierFunction::createDetached([weakParticles] {
        if (SmartPtr<ParticleEffect> effect = weakParticles.lock()) effect->play();
    }));
    const ModifierPtr popIn = ModifierScale::create(picture.get(), 1.0f, 300);
    step = step->add(ModifierFrame::create(picture.get(), 100.0f, -1, Forward));
    step->also(ModifierAlpha::create(picture.get(), 1.0f, 200));
    step->also(popIn);
    step = popIn->add(ModifierDelay::create(400));
    step = step->add(ModifierAlpha::create(particles.get(), 1.0f, 150));
    const ModifierPtr shrink = step->add(ModifierScale::create(picture.get(), 0.0f, 150));
    shrink->also(ModifierAlpha::create(picture.get(), 0.0f, 150));
    step = shrink->add(makeModifierObsolete(picture.get()));
    step = step->add(ModifierAlpha::create(particles.get(), 0.0f, 600));
    step->add(makeModifierObsolete(particles.get()));
    const ModifierPtr handle = start->add(ModifierDelay::create(kUnlockNext));
    lastUnlockHandle_ = handle;
    lastUnlockBadge_ = picture;
    lastUnlockBounds_ = shown;
    return handle;
}
