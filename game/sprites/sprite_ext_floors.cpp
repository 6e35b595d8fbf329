// SpriteExt: the floor line and the moves, floor and anchor changes that
// keep the game layer's depth order, children added to the game layer, the
// shadow's virtual operations (the shadow itself is the sprite's part
// SpriteShadow), and hit testing with the script's override and the hit
// priority.

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "game/sprites/level_services.h"
#include "game/sprites/sprite_ext.h"
#include "graphics/image.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"

using namespace Kesh;

// --- moves and floors -----------------------------------------------------------------------------

void SpriteExt::setX(float value) {
    Sprite::setX(value);
    updateShadowPosition();
    if (footprinted_) calcSpriteObstructs();
}

void SpriteExt::setY(float value) { setPosition(PointF(GameNode::getX(), value)); }

void SpriteExt::setPosition(const PointF& p) {
    // The change that happened: a value that is not finite is refused and
    // moves nothing.
    const float before = GameNode::getY();
    Sprite::setXY(p);
    const float d = GameNode::getY() - before;
    correctDepthOrder(d);
    updateShadowPosition();
    if (footprinted_) calcSpriteObstructs();
    if (getFixedFloor()) setFloor(getFloor() - d);
}

void SpriteExt::setFloor(float floor) {
    if (!std::isfinite(floor)) return;
    const float before = floor_;
    floor_ = floor;
    correctDepthOrder(floor - before);
    onFloorChanged(0);
}

void SpriteExt::setWorldFloor(float worldFloor) {
    setFloor(worldFloor - GameNode::getY() + anchor.point.y - getHeight());
}

// --- anchors ----------------------------------------------------------------------------------------

namespace {

// Runs an anchor setter on the sprite and its shadow: the sprite is
// re-placed when its world floor moved, then the overhead and obstruction
// hooks run.
template <typename Set>
void changeAnchor(SpriteExt* sprite, Set&& set) {
    const float before = sprite->getWorldFloor();
    set(static_cast<Sprite*>(sprite));
    const float after = sprite->getWorldFloor();
    if (after != before) sprite->correctDepthOrder(after - before);
    if (SpriteExt* shadow = sprite->getShadowSprite()) set(shadow);
    sprite->updateOverheadPosition();
    sprite->calcSpriteObstructs();
}

}  // namespace

// The sprite's own setter runs as the engine's (qualified), the shadow's
// through its virtual one.
void SpriteExt::setAnchorMode(int mode) {
    changeAnchor(this, [&](Sprite* s) {
        if (s == this)
            Sprite::setAnchorMode(mode);
        else
            s->setAnchorMode(mode);
    });
}

void SpriteExt::setAnchor(const AnchorPoint& point) {
    // The point may be the shadow's or this sprite's own field: a copy.
    const AnchorPoint p = point;
    changeAnchor(this, [&](Sprite* s) {
        if (s == this)
            Sprite::setAnchor(p);
        else
            s->setAnchor(p);
    });
}

void SpriteExt::setAnchorPosition(float x, float y) {
    changeAnchor(this, [&](Sprite* s) {
        if (s == this)
            Sprite::setAnchorPosition(x, y);
        else
            s->setAnchorPosition(x, y);
    });
}

// --- children and flags ----------------------------------------------------------------------------

GameNode* SpriteExt::addChild(GameNode* node) {
    if (!GameNode::addChild(node)) return nullptr;
    LevelServices* level = LevelServices::current();
    SpriteExt* sprite = dynamic_cast<SpriteExt*>(node);
    if (sprite && level && level->getGameLayer() == this)
        sprite->placeInDepthOrder(sprite->getWorldFloor(), getFirstChild());
    else if (!sprite)
        mayHoldPlainNodes_ = true;
    return node;
}

void SpriteExt::setObsolete(bool value) {
    Sprite::setObsolete(value);
    if (value) shadow_.onObsolete();
}

void SpriteExt::setVisible(bool value) {
    Sprite::setVisible(value);
    shadow_.onVisibility();
}

void SpriteExt::setAlpha(float a) {
    Sprite::setAlpha(a);
    shadow_.onAlpha(a);
}

// --- the shadow (SpriteShadow) ------------------------------------------------------------------

void SpriteExt::setShadowResource(const utf8string& name) {
    shadow_.setResource(name);
    updateShadow();
}

void SpriteExt::updateShadow() { shadow_.update(); }

// --- hit testing ------------------------------------------------------------------------------------

namespace {

// A script's own hit test: a Lua function or a callable table. The
// engine's bound methods are C functions; the node class's "isInside" is
// one of them and would only call this hit test again.
bool isScriptCallable(const LuaVar& value) {
    if (!value.isCallable()) return false;
    lua_State* L = value.interpreter();
    if (!L) return false;
    LuaStackGuard guard(L);
    value.pushOn(L);
    return !lua_iscfunction(L, -1);
}

}  // namespace

bool SpriteExt::isInside(float x, float y) {
    if (luaIsInsideEnabled_ && !luaTable.isNil() && luaTable.isTable()) {
        const LuaVar callback = luaTable.get("isInside");
        if (isScriptCallable(callback)) {
            ++scriptHitTests_;
            return callback.callWithNumbers(luaTable, x, y).isTrue();
        }
        luaIsInsideEnabled_ = false;
    }
    return def_isInside(x, y);
}

bool SpriteExt::def_isInside(float x, float y) {
    if (GameNode* overhead = overhead_.getNode(); overhead && overhead->isInside(x, y)) return true;
    const HitBox& box = currentHitBox(getPlaceToken());
    if (box.reach == HitBox::Never) return false;
    if (box.reach == HitBox::Bounded && !(x >= box.left && x <= box.right && y >= box.top && y <= box.bottom))
        return false;
    if (box.reach == HitBox::Unknown) {
        Matrix3x3 parents;
        GameNode::getWorldTransform(this, parents, nullptr, false);
        const NodeBounds bounds = getBounds(parents);
        if (!(bounds.right - bounds.left > 0) || !(bounds.bottom - bounds.top > 0)) return false;
    }
    if (drawStyle == DrawColor) return Sprite::isInside(x, y);
    if (!imageFrame) return false;
    // Whole units, truncated towards zero; kept as floats so that a point
    // far outside (or not a number) compares as outside.
    const PointF local = screenToLocal(x, y);
    const float lx = std::trunc(local.x) - float(imageFrame->offset.x);
    const float ly = std::trunc(local.y) - float(imageFrame->offset.y);
    return lx >= 0 && lx < float(imageFrame->size.x) && ly >= 0 && ly < float(imageFrame->size.y);
}

namespace {

// The largest of a matrix's four scale and turn entries, at least 1.
float spread(const Matrix3x3& m) {
    return std::max({1.0f, std::fabs(m.m[0]), std::fabs(m.m[1]), std::fabs(m.m[3]), std::fabs(m.m[4])});
}

}  // namespace

namespace {

// Whether two values hold the same bytes: what a kept result was made from
// compared at once (a value compared equal but stored otherwise, such as
// -0 and 0, only makes it anew).
template <typename T>
bool sameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

const SpriteExt::HitBox& SpriteExt::currentHitBox(uint64_t token) {
    const HitBox& box = hitBox_;
    const ImageFrame* frame = imageFrame.get();
    Quad* shape = quad.get();
    if (box.placeToken == token && box.frame == frame && box.flip == flip && box.drawStyle == drawStyle &&
        sameBytes(box.anchor, anchor.point) &&
        (!frame || (sameBytes(box.frameOffset, frame->offset) && sameBytes(box.frameSize, frame->size)))) {
        if (!shape) {
            if (box.reach == HitBox::Unknown) return box;
        } else if (sameBytes(box.quadBounds, shape->getBounds()) &&
                   (box.reach == HitBox::Unknown || (!shape->rectDirty ? shape->rect : shape->isRect()))) {
            return box;
        }
    }
    return remakeHitBox(token);
}

const SpriteExt::HitBox& SpriteExt::remakeHitBox(uint64_t token) {
    const ImageFrame* frame = imageFrame.get();
    const Point_t<int> frameOffset = frame ? frame->offset : Point_t<int>();
    const Point_t<int> frameSize = frame ? frame->size : Point_t<int>();
    const bool rectangle = quad && quad->isRect();
    const RectangleF quadBounds = quad ? quad->getBounds() : RectangleF();
    HitBox& box = hitBox_;
    box.placeToken = token;
    box.frame = frame;
    box.frameOffset = frameOffset;
    box.frameSize = frameSize;
    box.quadBounds = quadBounds;
    box.anchor = anchor.point;
    box.flip = flip;
    box.drawStyle = drawStyle;
    // The quad's bounds on screen, as the full test finds them: a quad
    // without a size there is never hit.
    box.reach = HitBox::Unknown;
    if (!rectangle) return box;
    Matrix3x3 parents;
    GameNode::getWorldTransform(this, parents, nullptr, false);
    const NodeBounds bounds = getBounds(parents);
    if (!(bounds.right - bounds.left > 0) || !(bounds.bottom - bounds.top > 0) ||
        (drawStyle != DrawColor && !frame)) {
        box.reach = HitBox::Never;
        return box;
    }
    // The area the full test can answer yes in, in image units (the
    // frame's rectangle widened by the unit its truncation lets in), then
    // on screen. Only where the screen's axes stay those of the image; the
    // rectangle is widened by far more than the rounding of the two ways
    // there (forward through the transforms, back through their inverses)
    // can differ, which grows with the moves and scales on the way.
    box.reach = HitBox::Anywhere;
    Matrix3x3 m(parents);
    applyTransform(m);
    if (m.m[1] != 0 || m.m[3] != 0 || m.m[6] != 0 || m.m[7] != 0 || m.m[8] != 1) return box;
    float left, top, right, bottom;
    if (drawStyle == DrawColor) {
        left = quadBounds.x, right = quadBounds.x + quadBounds.width;
        top = quadBounds.y, bottom = quadBounds.y + quadBounds.height;
    } else {
        left = float(frameOffset.x) - 1, right = float(frameOffset.x) + float(frameSize.x) + 1;
        top = float(frameOffset.y) - 1, bottom = float(frameOffset.y) + float(frameSize.y) + 1;
    }
    const float width = getWidth(), height = getHeight();
    if (flip & 1u) std::swap(left, right), left = width - left, right = width - right;
    if (flip & 2u) std::swap(top, bottom), top = height - top, bottom = height - bottom;
    const PointF a = m.map(left, top), b = m.map(right, bottom);
    box.left = std::min(a.x, b.x), box.right = std::max(a.x, b.x);
    box.top = std::min(a.y, b.y), box.bottom = std::max(a.y, b.y);
    float moves = std::fabs(anchor.point.x) + std::fabs(anchor.point.y), scale = 1;
    for (GameNode* node = this; node; node = node->getParent()) {
        Matrix3x3 local;
        if (!node->getLocalTransform(local)) continue;
        moves += std::fabs(local.m[2]) + std::fabs(local.m[5]);
        scale *= spread(local);
    }
    const float margin = 1 + 1e-3f * (moves * scale + std::fabs(box.left) + std::fabs(box.right) +
                                      std::fabs(box.top) + std::fabs(box.bottom));
    if (!std::isfinite(margin)) return box;
    box.left -= margin, box.right += margin, box.top -= margin, box.bottom += margin;
    box.reach = HitBox::Bounded;
    return box;
}

float SpriteExt::getIsInsidePriority() const {
    return isInsidePriority_ + (getWidth() * getHeight() < 2500 ? 100.0f : 0.0f);
}
