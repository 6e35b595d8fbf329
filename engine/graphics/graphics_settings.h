#pragma once
// Kesh::GraphicsSettings: the draw state of one visible thing (skew, scale,
// rotation, anchor and pivot, tint, flips, blend mode, texture wrap, draw
// style, the image frame and the quad it is drawn into, and the flags of
// what it passes to its children and takes from its parents), with the
// cached local transform built from them. Sprites embed it; the drawing
// context derives from it and holds a copy of the node being drawn.

#include <cstdint>
#include <memory>

#include "core/object_model.h"
#include "geometry/anchor.h"
#include "geometry/matrix.h"
#include "geometry/quad.h"
#include "geometry/rectangle.h"
#include "graphics/color.h"

namespace Kesh {

class ImageFrame;
class LuaVar;

enum eGraphicsSettingsFlag : uint32_t {
    IgnoreParentsColor = 0x1,
    IgnoreParentsAlpha = 0x2,
    IgnoreParentsTransform = 0x4,
    ColorChildren = 0x200,
    AlphaChildren = 0x400,
    TransformChildren = 0x800,
    UseAlpha = 0x4000,
    RoundPos = 0x8000,
    IgnoreClip = 0x10000,
};

enum DrawStyle : int { DrawImage = 0, DrawColor = 1, DrawLines = 2, DrawNothing = 3 };

// Names of blend modes 0 to 6, draw styles, flips and wrap modes.
extern const char* const kBlendModeNames[8];
extern const char* const kDrawStyleNames[5];
extern const char* const kFlipNames[5];
// "repeat" is 1, "clamp_to_edge" 3; any other text counts as "repeat".
int textureWrapFromName(const utf8string& name);
const char* textureWrapName(int mode);

// Reads a rectangle from Lua: x ("x" or [1]), y ("y" or [2]), width
// ("width", "w" or [3]), height ("height", "h" or [4]), then the edges
// "minX", "minY", "maxX", "maxY"; absent keys keep the values.
void rectangleFromLua(const LuaVar& value, RectangleF& rect);

// The plain values of the draw settings, in one block that copySettings
// copies at once (once for every node drawn).
struct GraphicsSettingsValues {
    static constexpr uint32_t kDefaultFlags = 0x4C00;

    float skewX = 0, skewY = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    AnchorPoint anchor;
    AnchorPoint pivot;
    Color color;
    RectangleF tileRect{0, 0, 1, 1};
    uint32_t flip = 0;
    uint32_t flags = kDefaultFlags;
    // In the order of a batch record's modes (render_batch.h), which the
    // drawing context compares them with.
    int blendMode = 0;
    int textureWrapU = 3, textureWrapV = 3;
    int drawStyle = DrawImage;
    bool linkPivot = true;
    bool aspectRatioCorrected = false;
};

class GraphicsSettings : public Interface, public GraphicsSettingsValues {
public:
    GraphicsSettings() = default;
    GraphicsSettings(const GraphicsSettings& other);
    GraphicsSettings& operator=(const GraphicsSettings&) = delete;
    ~GraphicsSettings() override = default;

    virtual void copySettings(const GraphicsSettings& other);
    virtual void resetSettings();
    virtual void setup(const LuaVar& table);
    virtual void writeSetup(LuaVar& table) const;
    virtual void setColorRGB(const Color& c) { color.r = c.r, color.g = c.g, color.b = c.b; }
    virtual void setColorARGB(uint32_t argb) { color.setARGB(argb); }
    virtual void setColor(const Color& c) { color = c; }
    virtual void setAlpha(float a) { color.a = a; }
    virtual void setTileRect(const RectangleF& r) { tileRect = r; }
    virtual void setFlipX(bool on) { flip = on ? (flip | 1u) : (flip & ~1u); }
    virtual void setFlipY(bool on) { flip = on ? (flip | 2u) : (flip & ~2u); }
    virtual void setBlendMode(int mode) { blendMode = mode; }
    virtual void setImageFrame(std::shared_ptr<ImageFrame> frame) { imageFrame = std::move(frame); }
    virtual int getImageWidth() const;
    virtual int getImageHeight() const;
    virtual void setTextureWrap(int u, int v) { textureWrapU = u, textureWrapV = v; }
    // Rebuilds the cached local transform when it is dirty (a cache: the
    // settings themselves stay as they are).
    virtual void updateTransform() const;
    virtual bool hasTransform();
    // m = m * local * T(-anchor); whether anything changed.
    virtual bool applyTransform(Matrix3x3& m);
    // Where the drawn thing sits in its parent's space: the translation of
    // the local transform (a sprite's node position).
    virtual float getOriginX() const { return 0; }
    virtual float getOriginY() const { return 0; }
    virtual void setSkewX(float v);
    virtual void setSkewY(float v);
    // A scale that is not finite is refused.
    virtual void setScaleX(float v);
    virtual void setScaleY(float v);
    virtual void setScale(const PointF& s) { setScaleX(s.x), setScaleY(s.y); }
    virtual void setScale(float s) { setScaleX(s), setScaleY(s); }
    virtual void setRotation(float v);
    virtual void setAnchorMode(int mode);
    virtual void setAnchor(const AnchorPoint& point);
    virtual void setAnchorPosition(float x, float y);
    virtual void setPivotMode(int mode);
    virtual void setPivot(const AnchorPoint& point);
    virtual void setPivotPosition(float x, float y);
    virtual bool getLinkPivot() const { return linkPivot; }
    virtual void setLinkPivot(bool on) { linkPivot = on; }

    void setFlag(uint32_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }
    bool hasFlag(uint32_t flag) const { return (flags & flag) != 0; }
    void setQuadRect(const RectangleF& r);
    void setQuad(const Quad& q);
    // Every change of the settings the transform is built from comes here
    // (the sprites count them as moves of their place).
    void markTransformDirty() {
        transformDirty = true;
        onTransformChanged();
    }
    // The draw settings of other (everything copySettings copies), leaving
    // the cached transform and its dirty mark alone.
    void copyDrawSettings(const GraphicsSettings& other) {
        static_cast<GraphicsSettingsValues&>(*this) = other;
        // Sprites of one frame share it: no reference counting when it is the same.
        if (imageFrame != other.imageFrame) imageFrame = other.imageFrame;
        if (other.quad) {
            if (quad)
                *quad = *other.quad;
            else
                quad = std::make_shared<Quad>(*other.quad);
            hasQuad = true;
        } else {
            quad.reset();
            hasQuad = false;
        }
    }

    // The Lua properties of drawn things ("alpha", "scale", "anchor",
    // "color", "blendMode", "textureWrap" ...) into a class table.
    static void registerLuaProperties(const LuaVar& classTable);

    mutable Matrix3x3 localMatrix;
    mutable Matrix3x3 inverseMatrix;
    mutable bool hasLocalTransform = false;
    // Set through markTransformDirty; cleared when the transform is built.
    mutable bool transformDirty = true;
    std::shared_ptr<ImageFrame> imageFrame;
    std::shared_ptr<Quad> quad;
    bool hasQuad = false;

protected:
    virtual void onTransformChanged() {}
};

}  // namespace Kesh
