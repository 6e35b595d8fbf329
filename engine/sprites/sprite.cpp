/*
 * Implements the basic drawable node: a textured quad that takes its size from its image frame or
 * from an explicit size. The sprite is placed through an anchor and transformed around a pivot,
 * and it can have a clip shape, a hit rectangle, a tooltip and a frame animation. Image, frame and
 * size changes all pass through setImageFrame and resize, which resolve anchor and pivot again and
 * refit the texture tiling. The coordinate conversions add the anchor offset and mirror for flips
 * on top of GameNode's transforms. Setup reads a Lua table in a fixed order. Commands call the Lua
 * handler in the sprite's table first, then the C++ handleCommand.
 */
#include "sprites/sprite.h"

#include <cmath>

#include "files/archive.h"
#include "files/data_manager.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "modifiers/anim_tree.h"
#include "modifiers/modifier.h"
#include "resources/image_resource.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "sprites/modifier_frame.h"

#include <lua.hpp>

namespace Kesh {

namespace {

// The frame cycling of a setup's "frameTime": an endless ModifierFrame in
// the application's animation tree.
Sprite::FrameAnimationBuilder frameAnimationBuilder = ModifierFrame::buildSpriteAnimation;

}  // namespace

// Replaces the builder that setup uses for "frameTime"; with a null builder, that key only drops
// the running cycle.
void Sprite::setFrameAnimationBuilder(FrameAnimationBuilder builder) { frameAnimationBuilder = builder; }

// --- construction -------------------------------------------------------------------

void Sprite::initDefaults() {
    setLuaClass("Sprite");
    // The sprite starts with an empty quad at the origin, so a quad exists before any size is
    // known.
    setQuadRect(RectangleF(0, 0, 0, 0));
}

Sprite::Sprite(float x, float y, std::shared_ptr<Image> image) {
    initDefaults();
    if (x != 0) setX(x);
    if (y != 0) setY(y);
    setImage(std::move(image));
}

Sprite::Sprite(float x, float y, float width, float height) {
    initDefaults();
    if (x != 0) setX(x);
    if (y != 0) setY(y);
    // Only a non-zero size turns auto-sizing off; 0 by 0 leaves the sprite to take its size from
    // an image.
    if (width != 0 || height != 0) {
        autoSize_ = false;
        resize(width, height);
    }
}

Sprite::Sprite(const Sprite& other)
    : GameNode(other),
      GraphicsSettings(other),
      clipShape_(other.clipShape_),
      hitRect_(other.hitRect_),
      currentFrame_(other.currentFrame_),
      image_(other.image_),
      tooltip_(other.tooltip_),
      autoSize_(other.autoSize_),
      resetFrameOnSetImage_(other.resetFrameOnSetImage_) {
    setLuaClass("Sprite");
    // frameAnimation_ is not copied, so the copy has no frame cycle of its own; if the copied
    // settings bring no quad, an empty one is made as in the other constructors.
    if (!quad) setQuadRect(RectangleF(0, 0, 0, 0));
}

Sprite::~Sprite() { dropFrameAnimation(); }

void Sprite::dropFrameAnimation() {
    // The modifier is marked obsolete rather than destroyed here, since the animation tree holds
    // its own reference.
    if (frameAnimation_) frameAnimation_->setObsolete(true);
    frameAnimation_.reset();
}

void Sprite::setFrameAnimation(std::shared_ptr<Modifier> modifier) {
    // The earlier cycle is retired first, so the old and the new cycle do not both drive the
    // frame.
    dropFrameAnimation();
    frameAnimation_ = std::move(modifier);
}

void Sprite::reset() {
    GameNode::reset();
    resetSettings();
    setQuadRect(RectangleF(0, 0, 0, 0));
    clipShape_.reset();
    hitRect_.reset();
    image_.reset();
    tooltip_.reset();
    currentFrame_ = 0;
    autoSize_ = true;
    resetFrameOnSetImage_ = true;
    dropFrameAnimation();
}

// --- node operations ------------------------------------------------------------------

LuaVar Sprite::writeSetup(LuaVar table) {
    table = GameNode::writeSetup(table);
    if (!table.isTable()) return table;
    GraphicsSettings::writeSetup(table);
    // Only a non-zero frame is written, since 0 is the default.
    if (currentFrame_ != 0) table["currentFrame"].assignNumber(currentFrame_);
    return table;
}

// The const overload goes through the non-const one with const_cast and assigns the result back to
// the caller's table.
void Sprite::writeSetup(LuaVar& table) const { table = const_cast<Sprite*>(this)->writeSetup(LuaVar(table)); }

void Sprite::draw(Graphics* graphics) {
    if (!graphics) return;
    graphics->copySettings(*this);
    graphics->drawImage();
}

void Sprite::setX(float value) {
    // Unchanged and non-finite values are ignored, so the transform is marked dirty only on a real
    // move.
    if (value == GameNode::getX() || !std::isfinite(value)) return;
    GameNode::setX(value);
    markTransformDirty();
}

void Sprite::setY(float value) {
    if (value == GameNode::getY() || !std::isfinite(value)) return;
    GameNode::setY(value);
    markTransformDirty();
}

PointF Sprite::localCenter() const { return PointF(getLocalCenterX(), getLocalCenterY()); }

PointF Sprite::screenCenter() { return GameNode::localToScreen(getLocalCenterX(), getLocalCenterY()); }

PointF Sprite::scaledTopLeft() const {
    // Position minus the scaled anchor: with x 100, anchor x 20 and scaleX 2, the left edge is at
    // 60.
    return PointF(GameNode::getX() - anchor.point.x * scaleX, GameNode::getY() - anchor.point.y * scaleY);
}

PointF Sprite::scaledCenter() const {
    // With x 100, width 40, anchor x 10 and scaleX 2: 100 + (20 - 10) * 2 = 120.
    return PointF(GameNode::getX() + (getWidth() / 2 - anchor.point.x) * scaleX,
                  GameNode::getY() + (getHeight() / 2 - anchor.point.y) * scaleY);
}

PointF Sprite::scaledLocalCenter() const { return PointF(getLocalCenterX() * scaleX, getLocalCenterY() * scaleY); }

PointF Sprite::screenToLocal(float x, float y) {
    // The base conversion gives coordinates relative to the anchor; adding the anchor makes them
    // relative to the quad's top left. Flip bit 1 then mirrors horizontally and bit 2 vertically.
    PointF p = GameNode::screenToLocal(x, y) + anchor.point;
    if (flip & 1u) p.x = getWidth() - p.x;
    if (flip & 2u) p.y = getHeight() - p.y;
    return p;
}

PointF Sprite::localToScreen(float x, float y) {
    // This undoes screenToLocal in reverse order: mirror first, then subtract the anchor before
    // the base conversion.
    if (flip & 1u) x = getWidth() - x;
    if (flip & 2u) y = getHeight() - y;
    return GameNode::localToScreen(x - anchor.point.x, y - anchor.point.y);
}

bool Sprite::getInverseLocalTransform(Matrix3x3& m) {
    if (!hasTransform()) return false;
    m = inverseMatrix;
    return true;
}

bool Sprite::getLocalTransform(Matrix3x3& m) {
    if (!hasTransform()) return false;
    m = localMatrix;
    return true;
}

NodeBounds Sprite::getBounds(const Matrix3x3& transform) {
    NodeBounds bounds;
    // A sprite with no area answers the default bounds.
    if (getWidth() <= 0 || getHeight() <= 0) return bounds;
    Quad q = *quad;
    Matrix3x3 m(transform);
    if (applyTransform(m)) q.transform(m);
    // The bounds are the minimum and maximum over the four corners, starting from the default
    // NodeBounds values.
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& v = q.vertex(i);
        bounds.left = std::min(bounds.left, v.x);
        bounds.top = std::min(bounds.top, v.y);
        bounds.right = std::max(bounds.right, v.x);
        bounds.bottom = std::max(bounds.bottom, v.y);
    }
    return bounds;
}

bool Sprite::isInside(float x, float y) {
    // An explicit hit rectangle makes even a zero-size sprite hittable.
    if (!hitRect_ && (getWidth() <= 0 || getHeight() <= 0)) return false;
    return hitsShape(screenToLocal(x, y));
}

bool Sprite::hitsShape(const PointF& local) {
    if (!hitRect_) return quad && quad->containsPoint(local);
    const float dx = local.x - hitRect_->x, dy = local.y - hitRect_->y;
    // The test is half-open: a point on the left or top edge hits, a point on the right or bottom
    // edge does not.
    return dx >= 0 && dx < hitRect_->width && dy >= 0 && dy < hitRect_->height;
}

// --- image and frames -------------------------------------------------------------------

int Sprite::getFrameCount() const { return image_ ? image_->getFrameCount() : 1; }

std::shared_ptr<ImageFrame> Sprite::frameAt(int index) const { return image_ ? image_->getFrame(index) : nullptr; }

void Sprite::bindTexture() {
    Application* app = Application::instance;
    if (!imageFrame || !app || !app->getRenderer()) return;
    app->getRenderer()->setTexture(imageFrame->getFrameTexture());
}

void Sprite::setImage(std::shared_ptr<Image> image) {
    if (image == image_) return;
    // The old image stays alive until the new frame is in place.
    std::shared_ptr<Image> previous = std::move(image_);
    image_ = std::move(image);
    // With resetFrameOnSetImage_ the new image starts at frame 0. Otherwise the frame is kept but
    // clamped to the last frame: frame 7 on a 4-frame image becomes 3.
    if (resetFrameOnSetImage_) {
        currentFrame_ = 0;
    } else if (image_ && currentFrame_ >= image_->getFrameCount()) {
        currentFrame_ = image_->getFrameCount() - 1;
    }
    setImageFrame(frameAt(currentFrame_));
}

void Sprite::setFrame(int index) {
    // A new index is stored even when the image has no such frame.
    if (index == currentFrame_) return;
    currentFrame_ = index;
    setImageFrame(frameAt(index));
}

void Sprite::setImageFrame(std::shared_ptr<ImageFrame> frame) {
    if (frame == imageFrame) return;
    GraphicsSettings::setImageFrame(std::move(frame));
    // Auto-sizing takes the frame's pixel size; a fixed size keeps its quad and only recomputes
    // the tiling.
    if (autoSize_)
        resize(float(getImageWidth()), float(getImageHeight()));
    else
        fitTextureToSize();
}

void Sprite::setTextureWrap(int u, int v) {
    GraphicsSettings::setTextureWrap(u, v);
    fitTextureToSize();
}

// --- size --------------------------------------------------------------------------------

void Sprite::setSize(float w, float h) {
    if (!std::isfinite(w) || !std::isfinite(h)) return;
    // An explicit size turns auto-sizing off, so later frames no longer resize the sprite.
    autoSize_ = false;
    resize(w, h);
}

void Sprite::resolveAnchorAndPivot() {
    resolveAnchor(anchor, getWidth(), getHeight());
    resolveAnchor(pivot, getWidth(), getHeight());
    markTransformDirty();
}

void Sprite::resize(float w, float h) {
    if ((w == getWidth() && h == getHeight()) || !std::isfinite(w) || !std::isfinite(h)) return;
    // When both sides are at or below 0.001, the sprite gets an empty quad instead of a degenerate
    // rectangle.
    if (w > 0.001f || h > 0.001f)
        setQuadRect(RectangleF(0, 0, w, h));
    else
        setQuad(Quad());
    // Anchor and pivot are resolved against the size, so they are resolved again after every
    // resize.
    resolveAnchorAndPivot();
    fitTextureToSize();
}

void Sprite::fitTextureToSize() {
    const float fw = float(getImageWidth()), fh = float(getImageHeight());
    // The tile rectangle counts image repeats: a 64-wide sprite over a 32-pixel frame gives 2. A
    // frame of width 0 gives 1.
    tileRect = RectangleF(0, 0, fw != 0 ? getWidth() / fw : 1.0f, fh != 0 ? getHeight() / fh : 1.0f);
}

void Sprite::fixSeamsWithUVOffset() {
    // An axis of size 0 has no pixel to move by: its coordinates stay.
    const float w = getWidth(), h = getHeight();
    if (w > 0) {
        // This insets the coordinates by half a pixel of the sprite's width on each side: for
        // width 64, u runs from about 0.0078 to 0.9922. q0 and q3 form the left side, q1 and q2
        // the right side.
        const float u0 = 0.5f / w, u1 = 1 - 0.5f / w;
        quad->q0.u = quad->q3.u = u0;
        quad->q1.u = quad->q2.u = u1;
    }
    if (h > 0) {
        const float v0 = 0.5f / h, v1 = 1 - 0.5f / h;
        quad->q0.v = quad->q1.v = v0;
        quad->q2.v = quad->q3.v = v1;
    }
    quad->markDirty();
}

RectangleF Sprite::getBoundingRect() {
    const RectangleF& b = quad->getBounds();
    // The quad's bounds are offset by the node position only; scale, rotation and anchor are not
    // applied.
    return RectangleF(GameNode::getX() + b.x, GameNode::getY() + b.y, b.width, b.height);
}

// --- anchor and pivot --------------------------------------------------------------------

void Sprite::setAnchorMode(int mode) {
    GraphicsSettings::setAnchorMode(mode);
    resolveAnchor(anchor, getWidth(), getHeight());
    // The pivot follows the anchor only when linkPivot is set.
    if (linkPivot) resolveAnchor(pivot, getWidth(), getHeight());
}

void Sprite::setAnchor(const AnchorPoint& point) {
    GraphicsSettings::setAnchor(point);
    resolveAnchor(anchor, getWidth(), getHeight());
    if (linkPivot) resolveAnchor(pivot, getWidth(), getHeight());
    markTransformDirty();
}

void Sprite::setPivotMode(int mode) {
    GraphicsSettings::setPivotMode(mode);
    resolveAnchor(pivot, getWidth(), getHeight());
}

void Sprite::setPivot(const AnchorPoint& point) {
    GraphicsSettings::setPivot(point);
    resolveAnchor(pivot, getWidth(), getHeight());
    markTransformDirty();
}

void Sprite::relocateAnchor(const AnchorPoint& point) {
    const PointF before = anchor.point;
    setAnchor(point);
    const PointF after = anchor.point;
    // The position shifts by the anchor's change in unscaled units: an anchor moving from (0,0) to
    // (20,10) moves x by 20 and y by 10.
    setX(GameNode::getX() + after.x - before.x);
    setY(GameNode::getY() + after.y - before.y);
}

void Sprite::relocateAnchorMode(int mode) {
    const PointF before = anchor.point;
    setAnchorMode(mode);
    const PointF after = anchor.point;
    setX(GameNode::getX() + after.x - before.x);
    setY(GameNode::getY() + after.y - before.y);
}

void Sprite::relocateAnchorWithChildren(const AnchorPoint& point) {
    const PointF before = anchor.point;
    relocateAnchor(point);
    const PointF d = anchor.point - before;
    for (GameNode* child = getFirstChild(); child; child = child->getNextSibling()) {
        // Children move by the opposite amount to make up for the new anchor.
        child->setX(child->getX() - d.x);
        child->setY(child->getY() - d.y);
    }
}

void Sprite::relocatePivot(const AnchorPoint& point) {
    // The translation part of the local matrix (m[2], m[5]) is read before and after the pivot
    // change. The position is then corrected by the difference, so the translation stays as it
    // was.
    updateTransform();
    const float tx = localMatrix.m[2], ty = localMatrix.m[5];
    setPivot(point);
    updateTransform();
    const float ux = localMatrix.m[2], uy = localMatrix.m[5];
    setPosition(PointF(GameNode::getX() + tx - ux, GameNode::getY() + ty - uy));
}

void Sprite::relocatePivotMode(int mode) {
    updateTransform();
    const float tx = localMatrix.m[2], ty = localMatrix.m[5];
    setPivotMode(mode);
    updateTransform();
    const float ux = localMatrix.m[2], uy = localMatrix.m[5];
    setPosition(PointF(GameNode::getX() + tx - ux, GameNode::getY() + ty - uy));
}

// --- clipping and tooltip -------------------------------------------------------------------

void Sprite::setClipRect(float left, float top, float right, float bottom) {
    // The clip shape is made on first use. Edges are stored as position and size: (10, 20, 110,
    // 70) gives a 100 by 50 rectangle at (10, 20).
    if (!clipShape_) clipShape_ = std::make_shared<Fans_t>();
    clipShape_->setRect(RectangleF(left, top, right - left, bottom - top));
}

void Sprite::setTooltip(const utf8string& text) {
    // An empty text removes the tooltip; an existing string is overwritten in place.
    if (text.empty()) {
        tooltip_.reset();
    } else if (tooltip_) {
        *tooltip_ = text;
    } else {
        tooltip_ = std::make_shared<utf8string>(text);
    }
}

void Sprite::setTooltipById(const utf8string& id) {
    Application* app = Application::instance;
    if (!app || !app->getDataManager()) return;
    setTooltip(app->getDataManager()->getText(id));
}

utf8string Sprite::getTooltip() const { return tooltip_ ? *tooltip_ : utf8string(); }

bool Sprite::getInverseWorldTransformVirtual(Matrix3x3& m, const GameNode* stop, bool includeSelf) {
    // With includeSelf the walk starts at this sprite, otherwise at its parent.
    return getInverseWorldTransform(m, includeSelf ? this : getParent(), stop);
}

bool Sprite::getWorldTransformVirtual(Matrix3x3& m, const GameNode* stop, bool includeSelf) {
    return getWorldTransform(this, m, stop, includeSelf);
}

// --- commands and events ----------------------------------------------------------------------

void Sprite::connectCommands(GameNode* root) {
    // Only a sprite with a Lua table can receive commands.
    if (!root || !luaTable.isTable()) return;
    const LuaVar self = luaTable;
    findNodeIf(root, [&self](GameNode* node) {
        if (!node->getLuaTable().isTable()) return 0;
        LuaTableRef field = node->getOnClick();
        // Only an onClick slot that exists and is still nil is filled, so handlers the script set
        // itself are kept.
        if (!field.table.isTable() || !field.toLuaVar().isNil()) return 0;
        // The closure finds the sprite through its table, so a sprite that
        // is gone is never reached.
        setLuaFunction(LuaTableRef(field.table, field.key), [self](LuaVar sender) {
            Sprite* target = nullptr;
            if (!self.getCppObject(target) || !target) return;
            GameNode* node = nullptr;
            sender.getCppObject(node);
            // The SmartPtr keeps the target alive while the command runs.
            SmartPtr<Sprite> hold(target);
            target->deliverCommand(node);
        });
        return 0;
    });
}

void Sprite::deliverCommand(GameNode* sender) {
    const utf8string command = sender ? sender->getName() : utf8string();
    if (luaTable.isTable()) {
        LuaVar handler = luaTable.get("handleCommand");
        if (handler.isCallable()) {
            lua_State* L = luaTable.interpreter();
            // The call is handler(table, command, senderTable or nil); base marks the stack height
            // the call returns to.
            const int base = lua_gettop(L);
            handler.pushOn(L);
            luaTable.pushOn(L);
            lua_pushlstring(L, command.c_str(), command.bytes().size());
            if (sender && sender->getLuaTable().isTable())
                sender->getLuaTable().pushOn(L);
            else
                lua_pushnil(L);
            handler.callWithPushedArgs(3, base);
        }
    }
    // The C++ handleCommand also runs when the table has no Lua handler.
    handleCommand(command, sender);
}

void Sprite::sendCommandToTarget(const char* eventName) {
    if (!luaTable.isTable() || !eventName) return;
    LuaVar handler = luaTable.get(eventName);
    // Functions and tables are accepted as handlers; the call gets the sprite's table and its
    // "target" field.
    if (!handler.isFunction() && !handler.isTable()) return;
    lua_State* L = luaTable.interpreter();
    const int base = lua_gettop(L);
    handler.pushOn(L);
    luaTable.pushOn(L);
    luaTable.get("target").pushOn(L);
    handler.callWithPushedArgs(2, base);
}

// --- setup -------------------------------------------------------------------------------------

void Sprite::setup(const LuaVar& table) {
    if (!table.isTable()) {
        GameNode::setup(table);
        return;
    }
    bool flag = false;
    // These flags are read before the image is loaded below, so the image already sees them.
    if (table.getBool("resetFrameOnSetImage", flag)) resetFrameOnSetImage_ = flag;
    if (table.getBool("autoSize", flag)) setAutoSize(flag);
    GameNode::setup(table);
    GraphicsSettings::setup(table);

    utf8string file;
    // The file is loaded at once through a new ImageResource with "fileFrames" frames (1 by
    // default). On failure the sprite keeps its image and the failure is reported.
    if (table.get("imageFile").isString() && table.getString("imageFile", file)) {
        int frames = 1;
        table.getInt("fileFrames", frames);
        Application* app = Application::instance;
        if (app && app->getResourceManager()) {
            auto resource = std::make_shared<ImageResource>(app->getRenderer().get(), file, frames);
            resource->prepare(app->getResourceManager().get());
            resource->load(app->getResourceManager().get());
            std::shared_ptr<Image> image = resource->getErrorCode() == ResourceErrorNone ? resource->getImage() : nullptr;
            if (image)
                setImage(image);
            else
                resource->reportFailure(file);
        }
    }
    int frame = 0;
    // The frame is set after the image, so it indexes the new image's frames.
    if (table.get("currentFrame").isNumber() && table.getInt("currentFrame", frame)) setFrame(frame);
    if (table.getBool("autoSize", flag)) setAutoSize(flag);
    LuaVar tooltip = table.get("tooltip");
    // Any true value is taken as a text id, and its text becomes the tooltip.
    if (tooltip.isTrue()) setTooltipById(tooltip.toString());
    LuaVar shape = table.get("shape");
    if (shape.isTable()) {
        RectangleF r;
        rectangleFromLua(shape, r);
        // A "shape" rectangle replaces the quad directly, without touching autoSize or the
        // anchors.
        setQuad(Quad(r));
    }
    LuaVar frameTime = table.get("frameTime");
    if (frameTime.isNumber()) {
        // Any numeric frameTime first drops the current cycle. Only a positive one starts a new
        // cycle, and the builder gets the whole table for its other keys.
        dropFrameAnimation();
        const float ms = float(frameTime.toNumber());
        if (ms > 0 && frameAnimationBuilder) frameAnimation_ = frameAnimationBuilder(this, ms, table);
    }
}

}  // namespace Kesh
