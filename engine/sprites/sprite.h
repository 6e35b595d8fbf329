#pragma once
// Kesh::Sprite: the drawable node. A game node that also carries a whole set
// of draw settings and shows one frame of a shared image on a quad whose
// bounds are the sprite's size. On top of the node it keeps the image and
// its current frame, a size that follows the frame (auto size) or is set
// explicitly (the image is then tiled or cropped to it), an anchor and a
// pivot resolved against that size, a clip shape for itself and its
// subtree, a tooltip, a frame animation, hit testing against its quad (or
// a hit rectangle that replaces it), and
// the wiring of commands and named events to scripts.
//
// Coordinates: node-local space has its origin at the node's position,
// which is where the anchor point of the image lies. Image coordinates are
// node-local ones plus the anchor, so (0, 0) is the image's top-left corner
// when it is not flipped; the quad, hit tests and the sprite's
// screenToLocal / localToScreen use them.

#include <cmath>
#include <memory>
#include <optional>

#include "geometry/clip_shape.h"
#include "graphics/graphics_settings.h"
#include "nodes/game_node.h"

namespace Kesh {

class Image;
class ImageFrame;
class Modifier;

class Sprite : public GameNode, public GraphicsSettings {
public:
    // The node at (x, y) showing the image's first frame at its size.
    Sprite(float x = 0, float y = 0, std::shared_ptr<Image> image = nullptr);
    // No image; a non-zero width or height sets that size (auto size off).
    Sprite(float x, float y, float width, float height);
    // Shares the clip shape, image and tooltip objects of the original.
    Sprite(const Sprite& other);
    ~Sprite() override;

    // --- the node's operations ----------------------------------------------------
    void reset() override;
    LuaVar writeSetup(LuaVar table) override;
    const Fans_t* getClipShape() const override { return clipShape_.get(); }
    void draw(Graphics* graphics) override;
    // The drawing origin: the node's position.
    float getOriginX() const override { return getX(); }
    float getOriginY() const override { return getY(); }
    void setX(float value) override;
    void setY(float value) override;
    // Sprite::setX and Sprite::setY in one, the transform marked once.
    void setXY(const PointF& p) {
        const bool x = p.x != GameNode::getX() && std::isfinite(p.x);
        const bool y = p.y != GameNode::getY() && std::isfinite(p.y);
        if (x) GameNode::setX(p.x);
        if (y) GameNode::setY(p.y);
        if (x || y) markTransformDirty();
    }
    float getLeft() const override { return GameNode::getX() - anchor.point.x; }
    float getTop() const override { return GameNode::getY() - anchor.point.y; }
    PointF topLeft() const override { return PointF(getLeft(), getTop()); }
    PointF bottomRight() const override { return topLeft() + getSize(); }
    PointF center() const override { return topLeft() + getSize() * 0.5f; }
    PointF localCenter() const override;
    PointF localTopLeft() const override { return PointF(-anchor.point.x, -anchor.point.y); }
    // The quad's size (0 without a quad); no sprite measures itself
    // otherwise.
    float getWidth() const final { return quad ? quad->getBounds().width : 0.0f; }
    float getHeight() const final { return quad ? quad->getBounds().height : 0.0f; }
    // The corners and the centre of the sprite's box: in the node's space the
    // box runs from minus the anchor to the size minus the anchor (flipped
    // or not).
    PointF screenTopLeft() override { return GameNode::localToScreen(-anchor.point.x, -anchor.point.y); }
    PointF screenCenter() override;
    // Screen point to image coordinates (anchor added, flips mirrored).
    PointF screenToLocal(float x, float y) override;
    bool getInverseLocalTransform(Matrix3x3& m) override;
    // Image coordinates to the screen.
    PointF localToScreen(float x, float y) override;
    bool getLocalTransform(Matrix3x3& m) override;
    NodeBounds getBounds(const Matrix3x3& transform) override;
    bool isInside(float x, float y) override;
    // A point in the sprite's own units against its hit rectangle, or its
    // quad without one.
    bool hitsShape(const PointF& local);
    bool hasTooltip() const override { return tooltip_ != nullptr; }
    // The node's keys of an animation description, then the sprite's: fades,
    // tints, turns and spins, scale and skew, frames, wobbles, blinks and the
    // clip rectangle (sprite_animation.cpp).
    std::shared_ptr<Modifier> animate(AnimTree* tree, const LuaVar& description, int duration) override;

    // --- the sprite's own operations ------------------------------------------
    // Makes the current frame's texture the renderer's current one.
    virtual void bindTexture();
    virtual float getRight() const { return getLeft() + getWidth(); }
    virtual float getBottom() const { return getTop() + getHeight(); }
    virtual float localLeft() const { return -anchor.point.x; }
    virtual float localTop() const { return -anchor.point.y; }
    virtual float localRight() const { return getWidth() - anchor.point.x; }
    virtual float localBottom() const { return getHeight() - anchor.point.y; }
    virtual float getCenterX() const { return getLeft() + getWidth() / 2; }
    virtual float getCenterY() const { return getTop() + getHeight() / 2; }
    virtual void setWidth(float w) { setSize(w, getHeight()); }
    virtual void setHeight(float h) { setSize(getWidth(), h); }
    virtual float getLocalCenterX() const { return getWidth() / 2 - anchor.point.x; }
    virtual float getLocalCenterY() const { return getHeight() / 2 - anchor.point.y; }
    virtual PointF localTopCenter() const { return PointF(getWidth() / 2 - anchor.point.x, -anchor.point.y); }
    virtual PointF screenBottomRight() {
        return GameNode::localToScreen(getWidth() - anchor.point.x, getHeight() - anchor.point.y);
    }
    virtual PointF scaledTopLeft() const;
    virtual PointF scaledCenter() const;
    virtual PointF scaledLocalCenter() const;
    virtual PointF getSize() const { return PointF(getWidth(), getHeight()); }
    virtual float getScaledWidth() const { return getWidth() * scaleX; }
    virtual float getScaledHeight() const { return getHeight() * scaleY; }
    virtual PointF getScaledSize() const { return PointF(getScaledWidth(), getScaledHeight()); }
    // Explicit size: auto size off, then resize. Sizes, like positions,
    // that are not finite are refused.
    virtual void setSize(float w, float h);
    // Moves the anchor (or the pivot) while the image stays in place.
    virtual void relocateAnchorMode(int mode);
    virtual void relocateAnchor(const AnchorPoint& point);
    // As relocateAnchor, and the children move the other way so that they
    // keep their place on screen too.
    virtual void relocateAnchorWithChildren(const AnchorPoint& point);
    virtual void relocatePivotMode(int mode);
    virtual void relocatePivot(const AnchorPoint& point);
    // An empty text removes the tooltip; otherwise the text goes into the
    // tooltip object (shared with copies) or a new one.
    virtual void setTooltip(const utf8string& text);
    virtual void setFrame(int index);
    virtual const std::shared_ptr<Image>& getImage() const { return image_; }
    virtual void setImage(std::shared_ptr<Image> image);
    // {x + quad left, y + quad top, width, height}.
    virtual RectangleF getBoundingRect();
    virtual bool getInverseWorldTransformVirtual(Matrix3x3& m, const GameNode* stop, bool includeSelf);
    virtual bool getWorldTransformVirtual(Matrix3x3& m, const GameNode* stop, bool includeSelf);
    // Calls the function (or callable table) in the field of that name of
    // the sprite's Lua table with the table and its "target" field.
    virtual void sendCommandToTarget(const char* eventName);

    // --- draw-settings operations the sprite overrides ------------------------
    void setup(const LuaVar& table) override;
    void writeSetup(LuaVar& table) const override;
    void setImageFrame(std::shared_ptr<ImageFrame> frame) override;
    void setTextureWrap(int u, int v) override;
    void setAnchorMode(int mode) override;
    void setAnchor(const AnchorPoint& point) override;
    void setPivotMode(int mode) override;
    void setPivot(const AnchorPoint& point) override;

    // --- size, frames, clipping, tooltip, commands -----------------------------
    void setAutoSize(bool on) { autoSize_ = on; }
    bool getAutoSize() const { return autoSize_; }
    bool getResetFrameOnSetImage() const { return resetFrameOnSetImage_; }
    void setResetFrameOnSetImage(bool on) { resetFrameOnSetImage_ = on; }
    int getFrame() const { return currentFrame_; }
    // The image's frame count; 1 without an image.
    int getFrameCount() const;
    // The quad becomes (0, 0)-(w, h), or empty for a size of about 0; the
    // anchor and pivot are resolved against it; the texture is tiled to it.
    void resize(float w, float h);
    // Tile factors of the size against the frame's size.
    void fitTextureToSize();
    // Pulls the texture coordinates in by half a pixel of the size.
    void fixSeamsWithUVOffset();
    void setClipRect(float left, float top, float right, float bottom);
    void removeClipShape() { clipShape_.reset(); }
    // A hit rectangle in the sprite's own units (from the top-left corner
    // of its quad, before its scale) takes the place of the quad in hit
    // tests: a sprite may take clicks on less than its picture, or more.
    void setHitRect(const RectangleF& r) { hitRect_ = r; }
    void removeHitRect() { hitRect_.reset(); }
    const std::optional<RectangleF>& getHitRect() const { return hitRect_; }
    const std::shared_ptr<Fans_t>& clipShape() const { return clipShape_; }
    // The text the application's text table holds for the id.
    void setTooltipById(const utf8string& id);
    // A copy of the tooltip text; empty without one.
    utf8string getTooltip() const;
    // Every node of root's subtree sends its command to this sprite: a nil
    // "onClick" field becomes a function that delivers it.
    void connectCommands(GameNode* root);
    // The script's "handleCommand" (self, sender's name, sender), then the
    // native handleCommand.
    void deliverCommand(GameNode* sender);
    // The frame cycling a setup's "frameTime" started; the sprite stops it
    // on a new "frameTime" and on reset.
    const std::shared_ptr<Modifier>& getFrameAnimation() const { return frameAnimation_; }
    void setFrameAnimation(std::shared_ptr<Modifier> modifier);

    // Registers "Sprite" on "GameNode" (registering that first when it is
    // missing) and binds the draw settings' properties and the sprite's.
    static void registerLuaClass(LuaState* state);

    // Builds the frame animation of a setup's "frameTime" (ms per frame) and
    // "frameDirection"; by default an endless frame modifier added to the
    // application's animation tree.
    using FrameAnimationBuilder = std::shared_ptr<Modifier> (*)(Sprite* sprite, float frameTime, const LuaVar& setup);
    static void setFrameAnimationBuilder(FrameAnimationBuilder builder);

protected:
    // A change of the transform's settings is a move of the node's place.
    void onTransformChanged() override { notePlaceChanged(); }

private:
    void initDefaults();
    void dropFrameAnimation();
    std::shared_ptr<ImageFrame> frameAt(int index) const;
    void resolveAnchorAndPivot();

    std::shared_ptr<Fans_t> clipShape_;
    std::optional<RectangleF> hitRect_;
    int currentFrame_ = 0;
    std::shared_ptr<Image> image_;
    std::shared_ptr<utf8string> tooltip_;
    bool autoSize_ = true;
    bool resetFrameOnSetImage_ = true;
    std::shared_ptr<Modifier> frameAnimation_;
};

// The image behind a handle that a sprite's Lua "image" getter gave out,
// while the image lives; empty for any other value.
std::shared_ptr<Image> imageFromLuaHandle(const LuaVar& value);

}  // namespace Kesh
