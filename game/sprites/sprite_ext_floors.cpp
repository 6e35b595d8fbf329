// SpriteExt: the floor line and the moves, floor and anchor changes that
// keep the game layer's depth order, children added to the game layer, the
// shadow sprite and its image name, and hit testing with the script's
// override and the hit priority.

#include <lua.hpp>

#include <cmath>
#include <string>

#include "graphics/image.h"
#include "level_services.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "sprite_ext.h"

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
    return node;
}

void SpriteExt::setObsolete(bool value) {
    Sprite::setObsolete(value);
    if (value && shadowSprite_) shadowSprite_->setObsolete(true);
}

void SpriteExt::setVisible(bool value) {
    Sprite::setVisible(value);
    if (shadowSprite_) shadowSprite_->setVisible(isShadowShown());
}

void SpriteExt::setAlpha(float a) {
    Sprite::setAlpha(a);
    if (shadowSprite_) shadowSprite_->setAlpha(a);
}

// --- the shadow -------------------------------------------------------------------------------------

void SpriteExt::showFrameOnShadow() {
    if (!shadowSprite_) return;
    // An image without frames still counts one.
    const int count = std::max(1, shadowSprite_->getFrameCount());
    shadowSprite_->setFrame(getFrame() % count);
}

void SpriteExt::setShadowVisible(bool on) {
    shadowVisible_ = on;
    if (shadowSprite_) shadowSprite_->setVisible(isShadowShown());
}

void SpriteExt::setShadowFloorOffset(float offset) {
    if (offset == shadowFloorOffset_) return;
    shadowFloorOffset_ = offset;
    if (shadowSprite_) shadowSprite_->setFloor(offset - shadowSprite_->getHeight());
}

void SpriteExt::setShadowResource(const utf8string& name) {
    shadowResource_ = name;
    updateShadow();
}

void SpriteExt::updateShadowPosition() {
    if (shadowSprite_) {
        shadowSprite_->setX(worldX());
        shadowSprite_->setY(worldY());
    }
    updateOverheadPosition();
}

namespace {

const std::string kShadowTail = "_shadow";

bool endsWithShadow(const std::string& name) {
    return name.size() >= kShadowTail.size() &&
           name.compare(name.size() - kShadowTail.size(), kShadowTail.size(), kShadowTail) == 0;
}

}  // namespace

void SpriteExt::updateShadow() {
    std::string name = shadowResource_.bytes();
    bool derived = true;
    if (name.empty() && luaTable.isTable()) {
        const LuaVar callback = luaTable.get("getShadowResource");
        if (callback.isTrue()) {
            const LuaVar answer = callback.call(luaTable);
            if (answer.isString()) {
                name = answer.toString().bytes();
                derived = false;
            }
        }
    }
    bool tail;
    if (derived && name.empty()) {
        tail = endsWithShadow(animationFull_.bytes());
        name = animationFull_.bytes() + kShadowTail;
    } else {
        tail = endsWithShadow(name);
    }
    std::string section = section_.bytes();
    const size_t colon = name.find(':');
    if (colon != std::string::npos) {
        section = name.substr(colon + 1);
        name.resize(colon);
    }

    auto removeShadow = [this] {
        if (!shadowSprite_) return;
        shadowSprite_->setObsolete(true);
        shadowSprite_ = nullptr;
    };
    LevelServices* level = LevelServices::current();
    if (!level) {
        removeShadow();
        return;
    }
    const utf8string sectionText(section);
    auto exists = [&](const std::string& image) { return level->hasImageInSection(utf8string(image), sectionText); };
    if (!exists(name)) {
        // A name that already ends in "_shadow" is taken as it is; any other
        // is cut at its last "_" until a shorter shadow exists.
        if (tail) {
            removeShadow();
            return;
        }
        std::string text = endsWithShadow(name) ? name.substr(0, name.size() - kShadowTail.size()) : name;
        bool found = false;
        for (size_t cut = text.rfind('_'); cut != std::string::npos && cut > 0; cut = text.rfind('_')) {
            text.resize(cut);
            if (exists(text + kShadowTail)) {
                name = text + kShadowTail;
                found = true;
                break;
            }
        }
        if (!found || name == animationFull_.bytes()) {
            removeShadow();
            return;
        }
    }

    if (!shadowSprite_) {
        shadowSprite_ = createEmpty();
        shadowSprite_->setSection(sectionText);
        // The new shadow has no base yet, so its default animation cannot
        // play: the frame time is only stored.
        shadowSprite_->defaultAnimation().setFrameTime(defaultAnimation_.getFrameTime());
        shadowSprite_->setName(getName() + " - Shadow");
        if (GameNode* layer = level->getGameLayer()) {
            layer->addChild(shadowSprite_.get());
            shadowSprite_->updateShadowPosition();
        }
    }
    SpriteExt* shadow = shadowSprite_.get();
    shadow->setBase(utf8string(name));
    showFrameOnShadow();
    shadow->setAnchor(anchor);
    shadow->setPivot(pivot);
    if (shadow->getAllowAutoHorizontalFlip() != getAllowAutoHorizontalFlip())
        shadow->setAllowAutoHorizontalFlip(getAllowAutoHorizontalFlip());
    shadow->setFloor(shadowFloorOffset_ - shadow->getHeight());
    shadow->setX(worldX());
    shadow->setY(worldY());
    shadow->setAlpha(color.a);
    shadow->setVisible(isShadowShown());
}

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
    if (overhead_ && overhead_->isInside(x, y)) return true;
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
