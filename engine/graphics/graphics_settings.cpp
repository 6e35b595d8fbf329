/*
 * Implements GraphicsSettings: the name tables and Lua readers it uses, the setters that keep the
 * cached local transform in step, the transform build, and its Lua side (setup tables, written
 * setups and per-property bindings). Setters of skew, scale, rotation, anchor and pivot go through
 * markTransformDirty. updateTransform then rebuilds localMatrix and inverseMatrix lazily, on the
 * next hasTransform or applyTransform. applyTransform appends the local matrix and a shift by
 * minus the anchor to the caller's matrix. Several Lua setters report a value of the wrong kind
 * and leave the setting as it was.
 */
#include "graphics/graphics_settings.h"

#include <cmath>

#include "geometry/floor_mod.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"
#include "script/lua_state.h"
#include "script/lua_var.h"

namespace Kesh {

// Each name list ends in nullptr so indexOfName can stop there; a name's index is the mode's
// number, so "multiply" is blend mode 3.
const char* const kBlendModeNames[8] = {"blend", "additive", "additive_ignorealpha", "multiply",
                                        "copy",  "copy_color", "buffer", nullptr};
const char* const kDrawStyleNames[5] = {"image", "color", "lines", "nothing", nullptr};
const char* const kFlipNames[5] = {"none", "horizontal", "vertical", "both", nullptr};
// The named parts of a colour table, as Color::fromLua reads them.
const char* const kColorPartNames[] = {"alpha", "a", "red", "r", "green", "g", "blue", "b"};

// Only the exact text "clamp_to_edge" gives 3; every other text, including an empty or misspelt
// one, gives 1 ("repeat").
int textureWrapFromName(const utf8string& name) { return name == "clamp_to_edge" ? 3 : 1; }
const char* textureWrapName(int mode) { return mode == 3 ? "clamp_to_edge" : "repeat"; }

namespace {
// Linear search of a nullptr-terminated list; for example "vertical" in kFlipNames returns 2, and
// an unknown name returns -1.
int indexOfName(const char* const* names, const utf8string& name) {
    for (int i = 0; names[i]; ++i)
        if (name == names[i]) return i;
    return -1;
}
}  // namespace

// A value that is not a table leaves r untouched.
void rectangleFromLua(const LuaVar& t, RectangleF& r) {
    if (!t.isTable()) return;
    // A named key wins over its positional index, so {x = 5, 9} sets x to 5.
    if (!t.getFloat("x", r.x)) t.getFloat(1, r.x);
    if (!t.getFloat("y", r.y)) t.getFloat(2, r.y);
    if (!t.getFloat("width", r.width) && !t.getFloat("w", r.width)) t.getFloat(3, r.width);
    if (!t.getFloat("height", r.height) && !t.getFloat("h", r.height)) t.getFloat(4, r.height);
    // The edges are read after the size because they need its sign: minX 5 with width -10 gives x
    // = 15, so the rectangle still reaches down to 5. A later maxX overrides an earlier minX.
    float edge = 0;
    if (t.getFloat("minX", edge)) r.x = r.width >= 0 ? edge : edge - r.width;
    if (t.getFloat("minY", edge)) r.y = r.height >= 0 ? edge : edge - r.height;
    // With width 10 and maxX 30, x becomes 20, so the right edge sits at 30.
    if (t.getFloat("maxX", edge)) r.x = r.width >= 0 ? edge - r.width : edge;
    if (t.getFloat("maxY", edge)) r.y = r.height >= 0 ? edge - r.height : edge;
}

// The copy owns its own quad instead of sharing the source's. transformDirty starts true, so the
// copied matrices are rebuilt before they are trusted.
GraphicsSettings::GraphicsSettings(const GraphicsSettings& o)
    : Interface(), GraphicsSettingsValues(o), localMatrix(o.localMatrix), inverseMatrix(o.inverseMatrix),
      hasLocalTransform(o.hasLocalTransform), transformDirty(true), imageFrame(o.imageFrame),
      quad(o.quad ? std::make_shared<Quad>(*o.quad) : nullptr), hasQuad(o.quad != nullptr) {}

// Copying onto itself returns before anything is marked dirty; otherwise onTransformChanged runs
// once after the copy.
void GraphicsSettings::copySettings(const GraphicsSettings& o) {
    if (&o == this) return;
    copyDrawSettings(o);
    markTransformDirty();
}

// Restores the defaults of GraphicsSettingsValues, except that both wrap modes become 3
// (clamp_to_edge). The anchor and pivot are resolved against a 0 by 0 image, since the frame has
// just been dropped.
void GraphicsSettings::resetSettings() {
    color = Color::White;
    tileRect = RectangleF(0, 0, 1, 1);
    flip = 0;
    blendMode = 0;
    imageFrame.reset();
    skewX = skewY = 0;
    scaleX = scaleY = 1;
    rotation = 0;
    anchor.mode = AnchorTopLeft;
    resolveAnchor(anchor, 0, 0);
    pivot.mode = AnchorTopLeft;
    resolveAnchor(pivot, 0, 0);
    linkPivot = true;
    flags = kDefaultFlags;
    drawStyle = DrawImage;
    textureWrapU = textureWrapV = 3;
    aspectRatioCorrected = false;
    quad.reset();
    hasQuad = false;
    markTransformDirty();
}

// The untrimmed size, so trimmed frames keep the layout of the full image; 0 with no frame.
int GraphicsSettings::getImageWidth() const { return imageFrame ? imageFrame->untrimmedSize.x : 0; }
int GraphicsSettings::getImageHeight() const { return imageFrame ? imageFrame->untrimmedSize.y : 0; }

// Marks dirty only on a real change, so setting the same value again does not call
// onTransformChanged.
#define KESH_SET_DIRTY(field)     \
    if (field != v) {             \
        field = v;                \
        markTransformDirty();     \
    }
void GraphicsSettings::setSkewX(float v) { KESH_SET_DIRTY(skewX) }
void GraphicsSettings::setSkewY(float v) { KESH_SET_DIRTY(skewY) }
// A NaN or infinite scale is ignored without a report.
void GraphicsSettings::setScaleX(float v) {
    if (std::isfinite(v)) { KESH_SET_DIRTY(scaleX) }
}
void GraphicsSettings::setScaleY(float v) {
    if (std::isfinite(v)) { KESH_SET_DIRTY(scaleY) }
}
void GraphicsSettings::setRotation(float v) { KESH_SET_DIRTY(rotation) }
#undef KESH_SET_DIRTY

// Marks dirty even when the mode is unchanged, and resolves the anchor point from the current
// frame's size. A linked pivot follows in the same mode.
void GraphicsSettings::setAnchorMode(int mode) {
    markTransformDirty();
    anchor.mode = mode;
    resolveAnchor(anchor, float(getImageWidth()), float(getImageHeight()));
    if (linkPivot) {
        pivot.mode = mode;
        resolveAnchor(pivot, float(getImageWidth()), float(getImageHeight()));
    }
}

void GraphicsSettings::setAnchor(const AnchorPoint& p) {
    // A preset mode's point is not compared, since it comes from the mode; only custom anchors
    // also compare their points.
    if (anchor.mode == p.mode && (p.mode != AnchorCustom || anchor.point == p.point)) return;
    markTransformDirty();
    anchor = p;
    if (linkPivot) pivot = p;
}

void GraphicsSettings::setAnchorPosition(float x, float y) {
    // Switches the anchor to a custom mode at (x, y), moving a linked pivot with it.
    if (anchor.mode == AnchorCustom && anchor.point == PointF(x, y)) return;
    markTransformDirty();
    anchor.mode = AnchorCustom;
    anchor.point = PointF(x, y);
    if (linkPivot) {
        pivot.mode = AnchorCustom;
        pivot.point = PointF(x, y);
    }
}

// Choosing a pivot mode always unlinks the pivot from the anchor, so later anchor changes leave it
// in place.
void GraphicsSettings::setPivotMode(int mode) {
    markTransformDirty();
    pivot.mode = mode;
    resolveAnchor(pivot, float(getImageWidth()), float(getImageHeight()));
    linkPivot = false;
}

void GraphicsSettings::setPivot(const AnchorPoint& p) {
    // The early return needs the pivot already unlinked, so passing an equal point still unlinks
    // it and marks dirty.
    if (!linkPivot && pivot.mode == p.mode && (p.mode != AnchorCustom || pivot.point == p.point)) return;
    markTransformDirty();
    linkPivot = false;
    pivot = p;
}

void GraphicsSettings::setPivotPosition(float x, float y) {
    if (!linkPivot && pivot.mode == AnchorCustom && pivot.point == PointF(x, y)) return;
    markTransformDirty();
    linkPivot = false;
    pivot.mode = AnchorCustom;
    pivot.point = PointF(x, y);
}

void GraphicsSettings::setQuadRect(const RectangleF& r) {
    // Reuses the quad's storage once it exists, so repeated calls allocate only the first time.
    if (!quad) quad = std::make_shared<Quad>();
    *quad = Quad(r);
    hasQuad = true;
}

void GraphicsSettings::setQuad(const Quad& q) {
    if (!quad) quad = std::make_shared<Quad>();
    *quad = q;
    hasQuad = true;
}

void GraphicsSettings::updateTransform() const {
    if (!transformDirty) return;
    // The translation comes from getOriginX/Y: 0 here, and a node's position in the drawing
    // context.
    float tx = getOriginX(), ty = getOriginY(), sx = scaleX, sy = scaleY;
    const float kx = skewX, ky = skewY, r = rotation;
    Application* app = Application::instance;
    // Aspect correction scales both axes and, when there is a quad, shifts the translation so the
    // quad grows about its centre. For width 100 and ax 1.2, an anchor x of 0 shifts tx by (0 -
    // 0.5) * 20 = -10, and an anchor at 50 shifts it by 0.
    if (aspectRatioCorrected && app && app->getRenderer()) {
        const float ax = app->getRenderer()->getAspectCorrectionX(), ay = app->getRenderer()->getAspectCorrectionY();
        sx *= ax;
        sy *= ay;
        if (quad) {
            const RectangleF& b = quad->getBounds();
            if (b.width != 0) tx += (anchor.point.x / b.width - 0.5f) * (b.width * ax - b.width);
            if (b.height != 0) ty += (anchor.point.y / b.height - 0.5f) * (b.height * ay - b.height);
        }
    }
    // Remembers whether matrices were built before, so the identity reset below runs only once.
    const bool had = hasLocalTransform;
    // Any part within 0.001 of neutral counts as absent. A whole turn, such as rotation 6.2831855,
    // reduces to 0 by floorMod and counts as no rotation.
    hasLocalTransform = std::fabs(tx) > 0.001f || std::fabs(ty) > 0.001f || std::fabs(kx) > 0.001f ||
                        std::fabs(ky) > 0.001f || std::fabs(sx - 1) > 0.001f || std::fabs(sy - 1) > 0.001f ||
                        (r != 0 && std::fabs(floorMod(r, 6.2831855f)) > 0.001f);
    if (hasLocalTransform) {
        // The pivot relative to the anchor, because applyTransform adds the shift by minus the
        // anchor separately.
        const PointF p = pivot.point - anchor.point;
        localMatrix.makeTransform(tx, ty, p, r, sx, sy, kx, ky);
        inverseMatrix.makeInverseTransform(tx, ty, p, r, sx, sy, kx, ky);
    } else if (had) {
        // Without a local transform both matrices stay the identity, so
        // they are only written when a transform goes away.
        localMatrix = Matrix3x3();
        inverseMatrix = Matrix3x3();
    }
    transformDirty = false;
}

// Rebuilds the cache if it is dirty, so the answer always reflects the current settings.
bool GraphicsSettings::hasTransform() {
    updateTransform();
    return hasLocalTransform;
}

// The order matters: m * local is applied first, then T(-anchor), so the anchor point of the image
// lands on the node's origin before the local transform. An anchor within 0.001 of zero adds no
// shift.
bool GraphicsSettings::applyTransform(Matrix3x3& m) {
    bool changed = false;
    if (hasTransform()) {
        m.fromProduct(m, localMatrix);
        changed = true;
    }
    if (std::fabs(anchor.point.x) > 0.001f || std::fabs(anchor.point.y) > 0.001f) {
        Matrix3x3 shift;
        // Entries 2 and 5 are the translation column of the row-major 3x3 matrix.
        shift.m[2] = -anchor.point.x;
        shift.m[5] = -anchor.point.y;
        m.fromProduct(m, shift);
        changed = true;
    }
    return changed;
}

namespace {
// The flags that setup reads and writeSetup writes under these keys. RoundPos is written
// separately, and IgnoreClip has no key here.
struct FlagKey {
    const char* key;
    uint32_t bit;
};
const FlagKey kFlagKeys[] = {{"ignoreParentsColor", IgnoreParentsColor}, {"ignoreParentsAlpha", IgnoreParentsAlpha},
                             {"ignoreParentsTransform", IgnoreParentsTransform}, {"colorChildren", ColorChildren},
                             {"alphaChildren", AlphaChildren},           {"transformChildren", TransformChildren},
                             {"useAlpha", UseAlpha}};
}  // namespace

void GraphicsSettings::setup(const LuaVar& t) {
    if (!t.isTable()) return;
    LuaVar color32 = t.get("color32");
    // A colour given by number, table or string replaces the whole colour, alpha included.
    if (color32.isNumber() || color32.isTable() || color32.isString()) {
        Color c;
        c.fromLua(color32);
        setColor(c);
    }
    bool flag = false;
    if (t.getBool("linkPivot", flag)) setLinkPivot(flag);
    LuaVar tile = t.get("tileRect");
    if (tile.isTable()) rectangleFromLua(tile, tileRect);
    utf8string flipName;
    // The type test keeps a non-string "flip" from being read as a name; an unknown name changes
    // nothing.
    if (t.get("flip").isString() && t.getString("flip", flipName)) {
        const int index = indexOfName(kFlipNames, flipName);
        if (index >= 0) {
            // Index 1 is horizontal, 2 vertical and 3 both, so "none" (0) clears both flips.
            setFlipX(index == 1 || index == 3);
            setFlipY(index == 2 || index == 3);
        }
    }
    for (const FlagKey& k : kFlagKeys)
        if (t.getBool(k.key, flag)) setFlag(k.bit, flag);
    // Marked dirty unconditionally, even when the table set nothing that the transform uses.
    markTransformDirty();
}

void GraphicsSettings::writeSetup(LuaVar& t) const {
    // A value that is not a table is replaced by a new table before anything is written.
    if (!t.isTable()) t.setNewTable();
    if (anchor.mode != 0) anchorToLua(anchor, t["anchor"]);
    if (pivot.mode != 0) anchorToLua(pivot, t["pivot"]);
    // linkPivot is written when on, which is its default, and left out when off.
    if (linkPivot) t["linkPivot"] = true;
    if (skewX != 0) t["skewX"] = skewX;
    if (skewY != 0) t["skewY"] = skewY;
    if (rotation != 0) t["rotation"] = rotation;
    // Index 7 is the list's terminating nullptr, so only 0 to 6 are named.
    if (blendMode != 0 && blendMode >= 0 && blendMode <= 6) t["blendMode"] = kBlendModeNames[blendMode];
    if (drawStyle != 0 && drawStyle >= 0 && drawStyle <= 3) t["draw"] = kDrawStyleNames[drawStyle];
    // Both modes are written together once either differs from 3, so the table reads back
    // complete.
    if (textureWrapU != 3 || textureWrapV != 3) {
        // Names, so that the written setup reads back the same.
        LuaTableRef wrap = t["textureWrap"];
        wrap.setNewTable();
        LuaVar w = wrap;
        w["u"] = textureWrapName(textureWrapU);
        w["v"] = textureWrapName(textureWrapV);
    }
    // A flag is written only when it differs from its default in kDefaultFlags, as true or false.
    for (const FlagKey& k : kFlagKeys) {
        const bool on = hasFlag(k.bit);
        const bool defaultOn = (kDefaultFlags & k.bit) != 0;
        if (on != defaultOn) t[k.key] = on;
    }
    if (hasFlag(RoundPos)) t["roundPos"] = true;
    // A non-white colour is written as a table; a white one writes only a non-1 alpha as "alpha".
    if (color.r != 1 || color.g != 1 || color.b != 1) {
        LuaTableRef ref = t["color"];
        ref.setNewTable();
        LuaVar c = ref;
        color.toLua(c);
    } else if (color.a != 1) {
        t["alpha"] = color.a;
    }
    // Equal scales are written once as "scale"; unequal ones are written per axis, leaving out an
    // axis at 1.
    if (scaleX == scaleY) {
        if (scaleX != 1) t["scale"] = scaleX;
    } else {
        if (scaleX != 1) t["scaleX"] = scaleX;
        if (scaleY != 1) t["scaleY"] = scaleY;
    }
    // Flip 0 writes nothing.
    if (flip == 1) t["flip"] = "horizontal";
    if (flip == 3) t["flip"] = "both";
    if (flip == 2) t["flip"] = "vertical";
}

void GraphicsSettings::registerLuaProperties(const LuaVar& cls) {
    LuaState* state = cls.getState();
    // Without a Lua state or a class table, nothing is bound.
    if (!state || !cls.isTable()) return;
    using GS = GraphicsSettings;
    LuaClassBinder<GS> binder(state, cls);
    auto get = [&](const char* name, auto fn) { binder.getter(name, fn); };
    auto set = [&](const char* name, auto fn) { binder.setter(name, fn); };
    set("alpha", [](GS* s, float v) { s->setAlpha(v); });
    get("alpha", [](GS* s) { return s->color.a; });
    set("scale", [](GS* s, LuaVar v) {
        // A number sets both axes; a table sets only the axes it names, by "x"/"y" or [1]/[2].
        if (v.isNumber()) {
            s->setScale(float(v.toNumber()));
        } else if (v.isTable()) {
            float f = 0;
            if (v.getFloat("x", f) || v.getFloat(1, f)) s->setScaleX(f);
            if (v.getFloat("y", f) || v.getFloat(2, f)) s->setScaleY(f);
        } else if (!v.isNil()) {
            reportWrongValue(v, "a number or a table {x, y}", "the scale stays as it was");
        }
    });
    set("scaleX", [](GS* s, float v) { s->setScaleX(v); });
    get("scaleX", [](GS* s) { return s->scaleX; });
    set("scaleY", [](GS* s, float v) { s->setScaleY(v); });
    get("scaleY", [](GS* s) { return s->scaleY; });
    set("skew", [](GS* s, LuaVar v) {
        // Only a table or the number 0 changes the skew; any other number is ignored without a
        // report.
        if (v.isTable()) {
            float f = 0;
            if (v.getFloat("x", f) || v.getFloat(1, f)) s->setSkewX(f);
            if (v.getFloat("y", f) || v.getFloat(2, f)) s->setSkewY(f);
        } else if (v.isNumber() && v.toNumber() == 0) {
            s->setSkewX(0);
            s->setSkewY(0);
        }
    });
    set("skewX", [](GS* s, float v) { s->setSkewX(v); });
    get("skewX", [](GS* s) { return s->skewX; });
    set("skewY", [](GS* s, float v) { s->setSkewY(v); });
    get("skewY", [](GS* s) { return s->skewY; });
    set("anchor", [](GS* s, LuaVar v) { s->setAnchor(anchorFromLua(v)); });
    set("pivot", [](GS* s, LuaVar v) { s->setPivot(anchorFromLua(v)); });
    set("color", [](GS* s, LuaVar v) {
        // A nil colour is ignored silently; other wrong kinds are reported.
        if (!v.isTable() && !v.isNumber() && !v.isString()) {
            if (!v.isNil())
                reportWrongValue(v, "a table {r, g, b}, a number 0xAARRGGBB or a colour's name",
                                 "the colour stays as it was");
            return;
        }
        // A part given as no number keeps its value.
        if (v.isTable())
            for (const char* name : kColorPartNames)
                if (const LuaVar part = v.get(name); !part.isNil() && !part.isNumber())
                    reportWrongValue(part, std::string("a number from 0 to 1 as its \"") + name + "\"",
                                     "that part of the colour stays as it was");
        // Starts from the current colour, and setColorRGB copies only r, g and b, so the alpha
        // stays as it was and parts the table leaves out keep their values.
        Color c = s->color;
        c.fromLua(v);
        s->setColorRGB(c);
    });
    set("rotation", [](GS* s, float v) { s->setRotation(v); });
    get("rotation", [](GS* s) { return s->rotation; });
    set("flipHorizontal", [](GS* s, bool v) { s->setFlipX(v); });
    get("flipHorizontal", [](GS* s) { return (s->flip & 1u) != 0; });
    set("flipVertical", [](GS* s, bool v) { s->setFlipY(v); });
    get("flipVertical", [](GS* s) { return (s->flip & 2u) != 0; });
    // Frames travel as plain addresses: only a live frame owned by shared
    // pointers is taken; any other address, and nil, clears the frame.
    set("imageFrame", [](GS* s, LuaVar v) {
        // Values that are neither light userdata nor nil leave the frame unchanged.
        if (v.isLightUserdata())
            s->setImageFrame(ImageFrame::fromAddress(v.toPointer()));
        else if (v.isNil())
            s->setImageFrame(nullptr);
    });
    get("imageFrame", [](GS* s) { return s->imageFrame.get(); });
    auto setBlend = [](GS* s, LuaVar v) {
        // Only a listed name is applied; nil is ignored silently, and anything else is reported.
        const int i = v.isString() ? indexOfName(kBlendModeNames, v.toString()) : -1;
        if (i >= 0)
            s->setBlendMode(i);
        else if (!v.isNil())
            reportWrongValue(v,
                             "\"blend\", \"additive\", \"additive_ignorealpha\", \"multiply\", \"copy\", "
                             "\"copy_color\" or \"buffer\"",
                             "the blending stays as it was");
    };
    auto getBlend = [](GS* s) {
        // A mode outside 0 to 6 reads back as an empty text.
        return utf8string(s->blendMode >= 0 && s->blendMode <= 6 ? kBlendModeNames[s->blendMode] : "");
    };
    set("blend", setBlend);
    set("blendMode", setBlend);
    get("blend", getBlend);
    get("blendMode", getBlend);
    auto setDraw = [](GS* s, LuaVar v) {
        const int i = v.isString() ? indexOfName(kDrawStyleNames, v.toString()) : -1;
        // Sets drawStyle directly; no setter runs and nothing is marked dirty.
        if (i >= 0)
            s->drawStyle = i;
        else if (!v.isNil())
            reportWrongValue(v, "\"image\", \"color\", \"lines\" or \"nothing\"", "the drawing stays as it was");
    };
    auto getDraw = [](GS* s) {
        return utf8string(s->drawStyle >= 0 && s->drawStyle <= 3 ? kDrawStyleNames[s->drawStyle] : "");
    };
    set("draw", setDraw);
    set("drawStyle", setDraw);
    get("draw", getDraw);
    get("drawStyle", getDraw);
    set("textureWrap", [](GS* s, LuaVar v) {
        // A single name sets both axes.
        if (v.isString()) {
            const int m = textureWrapFromName(v.toString());
            s->setTextureWrap(m, m);
        } else if (v.isTable()) {
            // An axis the table does not name keeps its mode.
            int u = s->textureWrapU, w = s->textureWrapV;
            LuaVar x = v.get("u");
            if (x.isNil()) x = v.get(1);
            // A table such as {"clamp_to_edge"} sets only u; v keeps its mode.
            if (!x.isNil()) u = textureWrapFromName(x.toString());
            LuaVar y = v.get("v");
            if (y.isNil()) y = v.get(2);
            if (!y.isNil()) w = textureWrapFromName(y.toString());
            s->setTextureWrap(u, w);
        }
    });
    // One text naming both modes: "repeat", "clamp_to_edge", or "U,V" when
    // they differ.
    get("textureWrap", [](GS* s) {
        // For example, u repeat and v clamp read back as "repeat,clamp_to_edge".
        const utf8string u = textureWrapName(s->textureWrapU), v = textureWrapName(s->textureWrapV);
        return u == v ? u : u + "," + v;
    });
    set("textureWrapU", [](GS* s, LuaVar v) {
        if (v.isString()) s->setTextureWrap(textureWrapFromName(v.toString()), s->textureWrapV);
    });
    set("textureWrapV", [](GS* s, LuaVar v) {
        if (v.isString()) s->setTextureWrap(s->textureWrapU, textureWrapFromName(v.toString()));
    });
    set("roundPos", [](GS* s, bool v) { s->setFlag(RoundPos, v); });
    set("aspectRatioCorrected", [](GS* s, bool v) {
        // Marked dirty because updateTransform reads this flag when scaling by the renderer's
        // aspect correction.
        s->aspectRatioCorrected = v;
        s->markTransformDirty();
    });
    get("aspectRatioCorrected", [](GS* s) { return s->aspectRatioCorrected; });
    get("frameWidth", [](GS* s) { return s->getImageWidth(); });
    get("frameHeight", [](GS* s) { return s->getImageHeight(); });
}

}  // namespace Kesh
