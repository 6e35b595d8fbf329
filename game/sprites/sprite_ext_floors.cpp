// SpriteExt: the floor line and the moves, floor and anchor changes that
// keep the game layer's depth order, children added to the game layer, the
// shadow's virtual operations (the shadow itself is the sprite's part
// SpriteShadow), and hit testing with the script's override and the hit
// priority.

#include <lua.hpp>

#include <cmath>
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
    calcSpriteObstructs();
}

void SpriteExt::setY(float value) {
    // The change that happened: a value that is not finite is refused and
    // moves nothing.
    const float before = GameNode::getY();
    Sprite::setY(value);
    const float d = GameNode::getY() - before;
    correctDepthOrder(d);
    updateShadowPosition();
    calcSpriteObstructs();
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

void SpriteExt::updateShadowPosition() {
    shadow_.follow();
    updateOverheadPosition();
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
    if (luaIsInsideEnabled_ && luaTable.isTable()) {
        const LuaVar callback = luaTable.get("isInside");
        if (isScriptCallable(callback)) return callback.callWithNumbers(luaTable, x, y).isTrue();
        luaIsInsideEnabled_ = false;
    }
    return def_isInside(x, y);
}

bool SpriteExt::def_isInside(float x, float y) {
    if (GameNode* overhead = overhead_.getNode(); overhead && overhead->isInside(x, y)) return true;
    Matrix3x3 parents;
    GameNode::getWorldTransform(this, parents, nullptr, false);
    const NodeBounds bounds = getBounds(parents);
    if (!(bounds.right - bounds.left > 0) || !(bounds.bottom - bounds.top > 0)) return false;
    if (drawStyle == DrawColor) return Sprite::isInside(x, y);
    if (!imageFrame) return false;
    // Whole units, truncated towards zero; kept as floats so that a point
    // far outside (or not a number) compares as outside.
    const PointF local = screenToLocal(x, y);
    const float lx = std::trunc(local.x) - float(imageFrame->offset.x);
    const float ly = std::trunc(local.y) - float(imageFrame->offset.y);
    return lx >= 0 && lx < float(imageFrame->size.x) && ly >= 0 && ly < float(imageFrame->size.y);
}

float SpriteExt::getIsInsidePriority() const {
    return isInsidePriority_ + (getWidth() * getHeight() < 2500 ? 100.0f : 0.0f);
}
