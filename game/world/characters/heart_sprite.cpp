/*
 * Implements one icon of the hearts bar. setState picks the picture and frame and, for the big
 * heart, attaches the drain layer and shows it whole. playBreak and playWarning hang frame
 * animations under a modifier root that the caller owns. setDrainFraction clips the drain layer as
 * a loss nears.
 */
#include "game/world/characters/heart_sprite.h"

#include <algorithm>
#include <cmath>

#include "geometry/anchor.h"
#include "modifiers/modifier.h"
#include "modifiers/modifier_delay.h"
#include "sprites/modifier_frame.h"

using namespace Kesh;

namespace {

constexpr const char* kHeartIcons = "health_hearts";
constexpr const char* kBigHeart = "health_hearts_big";
constexpr int kDrainFrame = 2;
constexpr int kBreakFrameTime = 150;
constexpr int kWarningFrameTime = 200;

}  // namespace

HeartSprite::HeartSprite(float x, float y) : SpriteExt(x, y), overlay_(new Sprite()) {
    setSection("game");
    setAnchorMode(AnchorCenter);
    overlay_->setAnchorMode(AnchorCenter);
    setState(Empty);
}

HeartSprite::~HeartSprite() = default;

void HeartSprite::setState(int kind) {
    static constexpr int kFrames[] = {0, 0, 1, 3};
    // The range check also keeps kind a valid index into kFrames.
    if (kind < Big || kind > Golden) return;
    state_ = kind;
    setBase(kind == Big ? kBigHeart : kHeartIcons);
    setFrame(kFrames[kind]);
    if (kind != Big) {
        overlay_->setVisible(false);
        return;
    }
    addChild(overlay_.get());
    // Removing the clip and zeroing the fraction shows the drain layer whole each time a heart
    // becomes big.
    overlay_->removeClipShape();
    drainFraction_ = 0;
    overlay_->setImage(findImage(utf8string(kHeartIcons) + ":game"));
    overlay_->setFrame(kDrainFrame);
    overlay_->setVisible(true);
}

void HeartSprite::playBreak(const std::shared_ptr<Modifier>& root) {
    SmartPtr<Sprite> pieces(new Sprite(0, 0, findImage("health_heart_break:game")));
    pieces->setAnchorMode(AnchorCenter);
    addChild(pieces.get());
    // Without a root nothing could animate the pieces, so they are marked obsolete at once.
    if (!root) {
        pieces->setObsolete(true);
        return;
    }
    // The frame animation runs once forward, and the chained modifier then marks the pieces
    // obsolete.
    root->add(ModifierFrame::create(pieces.get(), kBreakFrameTime, 1, Forward))->add(makeModifierObsolete(pieces.get()));
}

void HeartSprite::playWarning(const std::shared_ptr<Modifier>& root) {
    if (root) root->add(ModifierFrame::create(this, kWarningFrameTime, -1, Forward));
}

void HeartSprite::setDrainFraction(float f) {
    // A drop interval shorter than the drain's lead, or an endless one,
    // gives fractions beyond the ends; NaN shows the layer whole.
    f = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
    drainFraction_ = f;
    const float h = overlay_->getHeight();
    const float left = overlay_->getX() - overlay_->anchor.point.x;
    // For example, with h = 40 and f = 0.25, the clip starts 10 units lower and is 30 high, so the
    // top quarter is hidden.
    const float top = overlay_->getY() - overlay_->anchor.point.y + h * f;
    overlay_->setClipRect(left, top, left + overlay_->getWidth(), top + (1 - f) * h);
}
