// The drawing context: its stacks, the transform of a drawing call, draw
// settings, and what images, rectangles, outlines and lines send to the
// device (vertices, indices, batch states and pixels).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "graphics/device_objects.h"
#include "graphics/graphics_settings.h"
#include "graphics/image.h"
#include "graphics/renderer_fixture.h"
#include "script/lua_binding.h"
#include "script/lua_object.h"
#include "script/lua_state.h"
#include "support/test_support.h"

using namespace Kesh;
using KeshTest::RendererTest;
namespace SD = Kesh::Platform::SoftwareDevice;

namespace {

// Each test draws into a 64 x 48 target with the software device recording draw calls. Textures
// from coded() hold their own coordinates in each texel, so a pixel read through shot() shows
// which texel landed on it.
class DrawingTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        open(64, 48);
        ASSERT_EQ(start(), 0);
        // Recording stays on for every frame of a test, so drawRecord holds each draw call until a
        // test clears it.
        SD::setRecordDraws(true);
    }

    // A texture of w x h whose texel (x, y) is 0xFF000000 | x << 8 | y.
    std::shared_ptr<ImageData> coded(int w, int h) {
        // Texel (x, y) becomes 0xFF000000 | x << 8 | y, so (5, 7) is 0xFF000507. Rows are
        // addressed by getPitch bytes, not by width * 4.
        auto t = renderer->createImageData("coded", 0, w, h, PixelFormatARGB32, false, false);
        t->lock(Lockable::kWrite);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                reinterpret_cast<uint32_t*>(t->getPixels() + y * t->getPitch())[x] =
                    0xFF000000u | uint32_t(x) << 8 | uint32_t(y);
        t->unlock();
        return t;
    }
    // Draw settings of a sprite showing the whole texture at (x, y).
    GraphicsSettings sprite(const std::shared_ptr<ImageData>& t) {
        GraphicsSettings s;
        // The frame covers the whole texture with zero offsets and sizes, and the quad has the
        // texture's size at the origin, so texel (x, y) maps to pixel (x, y).
        auto frame = std::make_shared<ImageFrame>(t, Rectangle_t<int>(0, 0, t->getWidth(), t->getHeight()),
                                                  Point_t<int>(), Point_t<int>(), Point_t<int>());
        s.setImageFrame(frame);
        s.setQuadRect(RectangleF(0, 0, float(t->getWidth()), float(t->getHeight())));
        return s;
    }
    template <typename F>
    void draw(F body) {
        // Clearing to black first means any pixel that no draw reaches reads 0xFF000000.
        ASSERT_TRUE(frame([&](Graphics& g) {
            clearBatch(g, Color::Black);
            body(g);
        }));
    }
};

}  // namespace

TEST(GraphicsSettings, TransformCacheAndThresholds) {
    GraphicsSettings s;
    EXPECT_FALSE(s.hasTransform());
    // A scale within a small distance of 1 counts as no transform: 1.0005 does not, 1.002 does.
    s.setScaleX(1.0005f);
    EXPECT_FALSE(s.hasTransform());
    s.setScaleX(1.002f);
    EXPECT_TRUE(s.hasTransform());
    s.setScaleX(1);
    // A full turn of 6.2831855 radians counts as no rotation, and the hasTransform call leaves the
    // cache clean.
    s.setRotation(6.2831855f);
    EXPECT_FALSE(s.hasTransform());
    EXPECT_FALSE(s.transformDirty);
    s.setRotation(6.2831855f);
    EXPECT_FALSE(s.transformDirty) << "the same value does not dirty the cache";
}

TEST(GraphicsSettings, AnchorAndPivotLink) {
    GraphicsSettings s;
    s.setImageFrame(std::make_shared<ImageFrame>());
    // With an untrimmed size of 100 x 50, centre anchoring puts the anchor at (50, 25), and the
    // linked pivot follows it.
    s.imageFrame->untrimmedSize = Point_t<int>(100, 50);
    s.setAnchorMode(AnchorCenter);
    EXPECT_EQ(s.anchor.point, PointF(50, 25));
    EXPECT_EQ(s.pivot.point, PointF(50, 25));
    s.setPivotMode(AnchorTopLeft);
    s.setAnchorMode(AnchorBottomRight);
    EXPECT_EQ(s.anchor.point, PointF(100, 50));
    EXPECT_EQ(s.pivot.point, PointF(0, 0)) << "the link ended with the pivot's own mode";
    // A point of the picture lands at position + RSK(q - pivot) + (pivot -
    // anchor): with no rotation or scale, the anchor sits at the position.
    Matrix3x3 m;
    // Pivot (0, 0), anchor (100, 50) and position 0: q = (100, 50) maps to 0 + (100 - 0) + (0 -
    // 100) = (0, 0).
    EXPECT_TRUE(s.applyTransform(m));
    EXPECT_EQ(m.map(100, 50), PointF(0, 0));
}

TEST(GraphicsSettings, SetupAndWriteSetupRoundTrip) {
    LuaState lua{nullptr};
    GraphicsSettings s;
    // color32 {a = 0.5} is read onto white; flip 'both' becomes 3; minX 10 with width -5 is
    // expected to give x 15; linkPivot false is expected to be absent from the written table
    // below.
    s.setup(lua.runString("return { color32 = {a = 0.5}, flip = 'both', tileRect = {minX = 10, width = -5},"
                          " colorChildren = true, useAlpha = false, linkPivot = false }"));
    EXPECT_EQ(s.color, Color(0.5f, 1, 1, 1));
    EXPECT_EQ(s.flip, 3u);
    EXPECT_EQ(s.tileRect.x, 15);
    EXPECT_TRUE(s.hasFlag(ColorChildren));
    EXPECT_FALSE(s.hasFlag(UseAlpha));
    // Wrap modes 1 and 3 are written back by name, as 'repeat' and 'clamp_to_edge'.
    s.setTextureWrap(1, 3);
    s.setScale(2.0f);
    LuaVar out = lua.runString("return {}");
    s.writeSetup(out);
    lua.getGlobal("w") = out;
    EXPECT_EQ(lua.runString("return w.flip .. ' ' .. w.scale .. ' ' .. tostring(w.useAlpha) .. ' ' .."
                            " w.alpha .. ' ' .. w.textureWrap.u .. ' ' .. w.textureWrap.v")
                  .toString(),
              "both 2 false 0.5 repeat clamp_to_edge");
    // A uniform scale is written as scale alone, with no scaleX.
    EXPECT_TRUE(lua.runString("return w.scaleX == nil and w.linkPivot == nil").toBool());

    GraphicsSettings fresh;
    LuaVar plain = lua.runString("return {}");
    fresh.writeSetup(plain);
    lua.getGlobal("p") = plain;
    // Fresh settings are expected to write exactly one key, linkPivot = true. The Lua code counts
    // keys with pairs and appends tostring(p.linkPivot), giving "1true".
    EXPECT_EQ(lua.runString("local n = 0 for k in pairs(p) do n = n + 1 end return n .. tostring(p.linkPivot)")
                  .toString(),
              "1true");
}

namespace {

// A drawn thing seen from scripts: the draw settings' properties on a class
// of the boot scripts' class model.
class ScriptApplication : public KeshTest::RendererApplication {
public:
    ScriptApplication() {
        // The application makes itself the instance before building its Lua state and stays so
        // until its destructor clears it. The boot script runs before Drawn is registered as a
        // class derived from LuaObject.
        setInstance(this);
        luaState = std::make_shared<LuaState>(this);
        luaState->runFile((KeshTest::sourceDir() + "/data/engine/core.lua").c_str(), true, -1.0f);
        GraphicsSettings::registerLuaProperties(registerDerivedLuaClass<LuaObject>(luaState.get(), "Drawn", "LuaObject"));
    }
    ~ScriptApplication() override { setInstance(nullptr); }
};

// Drawn derives from both LuaObject and GraphicsSettings, so the properties registered on "Drawn"
// read and write the settings of the same object.
class Drawn : public LuaObject, public GraphicsSettings {
public:
    Drawn() { setLuaClass("Drawn"); }
};

}  // namespace

TEST(GraphicsSettingsScript, ImageFrameTravelsAsAnAddressAndOnlyLiveFramesComeBack) {
    ScriptApplication app;
    LuaState& lua = *app.getLuaState();
    Drawn a, b;
    lua.getGlobal("a") = a.getLuaTable();
    lua.getGlobal("b") = b.getLuaTable();
    EXPECT_EQ(lua.runString("return type(a.imageFrame)").toString(), "nil");
    auto frame = std::make_shared<ImageFrame>();
    a.setImageFrame(frame);
    EXPECT_EQ(lua.runString("return type(a.imageFrame)").toString(), "userdata");
    lua.runString("b.imageFrame = a.imageFrame");
    // Assigning from Lua shares the frame object itself: b ends up holding the same shared pointer
    // target as a.
    EXPECT_EQ(b.imageFrame, frame) << "shared with its owner";

    struct Case {
        const char* code;
        bool keeps;  // b still shows the frame afterwards
    };
    // Values that are not userdata are expected to be ignored. nil, or userdata that is not a
    // frame, is expected to leave b with no frame.
    const Case cases[] = {
        {"b.imageFrame = 5", true},
        {"b.imageFrame = 'frame'", true},
        {"b.imageFrame = {}", true},
        {"b.imageFrame = nil", false},
        {"b.imageFrame = rawget(a, '__cpp')", false},  // an address, but not of a frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case starts with b showing the frame, so the cases do not depend on one another.
        b.setImageFrame(frame);
        lua.runString(c.code);
        EXPECT_EQ(b.imageFrame == frame, c.keeps);
    }

    // The address of a frame gone, or of one no shared pointer owns.
    lua.runString("gone = a.imageFrame");
    // The new frame is made while the old one is still owned, so it gets a different address from
    // the one stored in gone.
    b.setImageFrame(std::make_shared<ImageFrame>());  // made before the other goes: another address
    a.setImageFrame(nullptr);
    // With a's pointer and the local pointer both released, the frame behind gone has no owner
    // left, so the assignment is expected to leave b empty.
    frame.reset();
    lua.runString("b.imageFrame = gone");
    EXPECT_FALSE(b.imageFrame);
    ImageFrame unowned;
    // A frame on the stack, which no shared pointer owns, is passed as an address; b is again
    // expected to end up empty.
    lua.getGlobal("unowned").assignPointer(&unowned);
    b.setImageFrame(std::make_shared<ImageFrame>());
    lua.runString("b.imageFrame = unowned");
    EXPECT_FALSE(b.imageFrame);
}

TEST_F(DrawingTest, StacksCombineWithTheEntryBelow) {
    auto g = renderer->getBackBufferGraphics();
    g->pushAlpha(0.5f);
    // Each push multiplies with the entry below: alpha 0.5 over white, then red 0.5, gives (0.5,
    // 0.5, 1, 1).
    EXPECT_EQ(g->getColorStack().back(), Color(0.5f, 1, 1, 1));
    g->pushColorRGB(0.5f, 1, 1);
    EXPECT_EQ(g->getColorStack().back(), Color(0.5f, 0.5f, 1, 1));
    g->setAlpha(0.5f);
    // The settings' own alpha 0.5 times the stack's 0.5 gives 0.25. IgnoreParentsAlpha drops the
    // stack and leaves 0.5.
    EXPECT_EQ(g->getCurrentColor().a, 0.25f);
    g->setFlag(IgnoreParentsAlpha, true);
    EXPECT_EQ(g->getCurrentColor().a, 0.5f);
    g->popColor();
    g->popColor();
    // Resetting the settings clears the flag and alpha before the transform checks.
    g->resetSettings();

    g->pushTranslation(10, 10);
    g->setFlag(RoundPos, true);
    // RoundPos rounds the summed translation with halves going down: 10 + 10.5 = 20.5 becomes 20,
    // 20.51 becomes 21, and 9.5 becomes 9. m[2] and m[5] are the x and y translation.
    for (auto [in, out] : {std::pair{10.5f, 20.0f}, {10.51f, 21.0f}, {-0.5f, 9.0f}}) {
        g->pushTranslation(in, in);
        Matrix3x3 m;
        EXPECT_TRUE(g->applyTransform(m));
        EXPECT_EQ(m.m[2], out) << in;
        EXPECT_EQ(m.m[5], out) << in << ", y as well";
        g->popTransform();
    }
    g->popTransform();
}

TEST_F(DrawingTest, ClipShapesFollowTheTransformAndIntersect) {
    auto g = renderer->getBackBufferGraphics();
    ASSERT_TRUE(g->beginDraw());
    Fans_t a, b;
    a.setRect(RectangleF(0, 0, 20, 20));
    b.setRect(RectangleF(10, 10, 20, 20));
    g->pushTranslation(5, 0);
    g->pushClipShape(a);
    // The shape is moved by the current translation of (5, 0) but kept whole.
    EXPECT_EQ(*g->getClipStack().back()->rect, RectangleF(5, 0, 20, 20)) << "the first is not cut to the screen";
    g->pushClipShape(b);
    // The second shape, moved to (15, 10, 20, 20), is cut to the one below, (5, 0, 20, 20), which
    // leaves x 15..25 and y 10..20.
    EXPECT_EQ(*g->getClipStack().back()->rect, RectangleF(15, 10, 10, 10));
    g->popClipShape();
    g->popClipShape();
    // Nor one that reaches past the screen and its margin.
    Fans_t wide;
    wide.setRect(RectangleF(-3000, -10, 6000, 20));
    g->pushClipShape(wide);
    // Moved by 5, the wide shape keeps its full 6000 width even though it reaches far past the
    // 64-pixel target.
    EXPECT_EQ(*g->getClipStack().back()->rect, RectangleF(-2995, -10, 6000, 20));
    g->popClipShape();
    g->pushClipShape(a);
    Matrix3x3 turn;
    turn.makeTransform(0, 0, PointF(0, 0), 0.3f, 1, 1, 0, 0);
    g->pushTransform(turn);
    g->pushClipShape(a);
    // After a rotation of 0.3 the shape is no longer axis-aligned, so only its triangle fans
    // remain.
    EXPECT_FALSE(g->getClipStack().back()->hasRect()) << "a turned shape loses its rectangle";
    EXPECT_FALSE(g->getClipStack().back()->fans.empty());
    g->popClipShape();
    g->popClipShape();
    g->popTransform();
    g->popTransform();
    g->endDraw();
}

// Quads with one texture and state reach the device as one draw; the
// vertices carry the half-texel inset and the packed colour.
TEST_F(DrawingTest, ConsecutiveQuadsBecomeOneDrawCall) {
    auto t = coded(64, 64);
    GraphicsSettings s = sprite(t);
    auto small = coded(16, 16);
    GraphicsSettings other = sprite(small);
    draw([&](Graphics& g) {
        g.copySettings(s);
        g.drawImage();
        g.drawImage();
        // Both quads share texture and state, so the second joins the first record after the
        // clear's.
        EXPECT_EQ(g.getBatchCount(), 2) << "the clear, and one record the second quad joined";
        g.drawLine(0, 0, 10, 10);  // a line keeps what follows apart
        g.drawImage();
        // Textures of other sizes, one after the other: each its own inset.
        g.copySettings(other);
        g.drawImage();
        g.copySettings(s);
        g.drawImage();
    });
    const auto& calls = SD::drawRecord();
    // The recorded calls are both quads of the first record, the line, the third quad, the 16 x 16
    // quad, and the last 64 x 64 quad. The clear is not a draw call.
    ASSERT_EQ(calls.size(), 5u);
    // The half-texel inset is 0.5 / 16 = 0.03125 for the 16-pixel texture and 0.5 / 64 = 0.0078125
    // for the 64-pixel one.
    EXPECT_FLOAT_EQ(calls[3].vertices[0].u, 0.03125f);
    EXPECT_FLOAT_EQ(calls[3].vertices[2].v, 1 - 0.03125f);
    EXPECT_FLOAT_EQ(calls[4].vertices[0].u, 0.0078125f);
    // Two joined quads give 8 vertices and 12 indices, two triangles each.
    EXPECT_EQ(calls[0].numVertices, 8);
    EXPECT_EQ(calls[0].indices.size(), 12u);
    EXPECT_EQ(calls[1].type, Platform::PrimitiveType::LineList);
    EXPECT_EQ(calls[1].alphaBlendEnable, 1u);
    EXPECT_FLOAT_EQ(calls[0].vertices[0].u, 0.0078125f);
    EXPECT_FLOAT_EQ(calls[0].vertices[2].u, 1 - 0.0078125f);
    EXPECT_EQ(calls[0].vertices[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(shot(5, 7), 0xFF000507u) << "texels land on their pixels";
}

// Quads drawn before and after an inner context (an image being drawn
// into) stay apart: the inner context's vertices and indices lie between
// them in the shared buffers, so one draw call over both would draw the
// inner quad in place of the second.
TEST_F(DrawingTest, AnInnerContextsWritesKeepTheOuterRecordsApart) {
    auto t = coded(8, 8);
    GraphicsSettings first = sprite(t), second = sprite(t);
    // The second quad sits at (40, 30), so its texel (3, 2) lands on pixel (43, 32).
    second.setQuadRect(RectangleF(40, 30, 8, 8));
    auto target = renderer->createRenderTargetImageData("inner", 8, 8, PixelFormatARGB32, true, true);
    ASSERT_TRUE(target);
    // The render-target image makes its own drawing context, and that context's writes go between
    // the outer quads.
    auto inner = std::dynamic_pointer_cast<ImageDataRenderTargetD3D>(target)->createGraphics();
    draw([&](Graphics& g) {
        g.copySettings(first);
        g.drawImage();
        ASSERT_TRUE(inner->beginDraw());
        inner->copySettings(first);
        inner->drawImage();
        EXPECT_TRUE(inner->endDraw());
        g.copySettings(second);
        g.drawImage();
    });
    EXPECT_EQ(SD::drawRecord().size(), 3u) << "the inner quad, then each outer one";
    EXPECT_EQ(shot(3, 2), 0xFF000302u);
    // The texel value at (43, 32) proves the draw used the second quad's own vertices, not the
    // inner ones.
    EXPECT_EQ(shot(43, 32), 0xFF000302u) << "the second quad where it was drawn";
}

// The context takes the node's transform as the node caches it, building
// it for the node when the cache is dirty; a node that moves draws at its
// new place.
TEST_F(DrawingTest, TheNodesCachedTransformIsBuiltOnceAndFollowsChanges) {
    auto t = coded(8, 8);
    GraphicsSettings s = sprite(t);
    s.setScale(2.0f);
    draw([&](Graphics& g) {
        g.copySettings(s);
        g.drawImage();
    });
    EXPECT_FALSE(s.transformDirty) << "the node keeps what was built for it";
    // At scale 2 the 8 x 8 sprite covers pixels 0..15: pixel 15 shows texel 15 / 2 = 7, and pixel
    // 17 is past it.
    EXPECT_EQ(shot(15, 15), 0xFF000707u);
    EXPECT_EQ(shot(17, 15), 0xFF000000u);
    s.setScale(3.0f);
    // Changing the scale dirties the cache, so the next draw rebuilds it.
    EXPECT_TRUE(s.transformDirty);
    draw([&](Graphics& g) {
        g.copySettings(s);
        g.drawImage();
    });
    // At scale 3 the sprite covers 0..23: pixel 23 shows texel 7, and pixel 25 is outside.
    EXPECT_EQ(shot(23, 23), 0xFF000707u);
    EXPECT_EQ(shot(25, 23), 0xFF000000u);
}

// A sprite that only touches the target's edge from outside is not sent;
// one that reaches a pixel in is.
// A text's glyphs drawn as one list draw what each glyph drawn in turn as
// the context's quad draws: the same draw calls with the same vertices,
// under whatever transform, flip, tiling or clip the context has.
TEST_F(DrawingTest, AListOfQuadsDrawsWhatEachQuadDrawnInTurnDraws) {
    auto t = coded(32, 16);
    KeshVector<std::shared_ptr<Quad>> glyphs;
    for (int i = 0; i < 4; ++i) {
        // Glyphs are spaced 9.5 apart with alternate ones raised by 3.25, and each maps a quarter
        // of the texture's width. The null entry after the second must be skipped in both paths.
        auto q = std::make_shared<Quad>(RectangleF(float(i) * 9.5f, float(i % 2) * 3.25f, 8, 12));
        q->mapTexture(RectangleF(float(i) * 0.25f, 0, 0.25f, 0.75f), false, false);
        glyphs.pushBack(q);
        if (i == 1) glyphs.pushBack(nullptr);
    }
    Fans_t clip;
    clip.setRect(RectangleF(6, 2, 20, 9));
    struct Case {
        const char* name;
        std::function<void(GraphicsSettings&)> set;
        std::function<void(Graphics&)> push, pop;
    };
    const auto none = [](Graphics&) {};
    const auto moved = [](Graphics& g) { g.pushTranslation(7.5f, 3); };
    const auto back = [](Graphics& g) { g.popTransform(); };
    const Case cases[] = {
        {"as they are", [](GraphicsSettings&) {}, none, none},
        {"under a parent's move", [](GraphicsSettings&) {}, moved, back},
        {"turned and scaled about the centre",
         [](GraphicsSettings& s) {
             s.setAnchorMode(AnchorCenter);
             s.setScale(1.5f);
             s.setRotation(0.3f);
         },
         moved, back},
        {"rounded to whole pixels", [](GraphicsSettings& s) { s.setFlag(RoundPos, true), s.setScale(1.3f); }, moved,
         back},
        {"ignoring the parent's move", [](GraphicsSettings& s) { s.setFlag(IgnoreParentsTransform, true); }, moved,
         back},
        {"flipped", [](GraphicsSettings& s) { s.flip = 3; }, none, none},
        {"tiled", [](GraphicsSettings& s) { s.setTileRect(RectangleF(0, 0, 2, 1)); }, none, none},
        {"partly clipped", [](GraphicsSettings&) {},
         [&](Graphics& g) { g.pushClipShape(clip); }, [](Graphics& g) { g.popClipShape(); }},
    };
    for (const Case& c : cases) {
        GraphicsSettings s = sprite(t);
        c.set(s);
        // Concatenates the raw bytes of every call's vertices and indices, so the comparison
        // covers positions, texture coordinates, colours and index order.
        auto drawn = [&](bool asList) {
            SD::clearDrawRecord();
            draw([&](Graphics& g) {
                c.push(g);
                g.copySettings(s);
                if (asList) {
                    g.drawImageQuads(glyphs);
                } else {
                    for (const auto& q : glyphs) {
                        if (!q) continue;
                        g.quad = q;
                        g.drawImage();
                    }
                }
                c.pop(g);
            });
            std::vector<uint8_t> bytes;
            for (const SD::DrawCall& call : SD::drawRecord()) {
                const auto* v = reinterpret_cast<const uint8_t*>(call.vertices.data());
                bytes.insert(bytes.end(), v, v + call.vertices.size() * sizeof(call.vertices[0]));
                const auto* i = reinterpret_cast<const uint8_t*>(call.indices.data());
                bytes.insert(bytes.end(), i, i + call.indices.size() * sizeof(call.indices[0]));
            }
            return bytes;
        };
        // The texture's first frames lay the quads out otherwise: a frame
        // is drawn before.
        drawn(false);
        const std::vector<uint8_t> each = drawn(false);
        // More than one quad's worth of vertices guards against two empty results comparing equal.
        EXPECT_GT(each.size(), 4 * sizeof(Platform::Vertex)) << c.name;
        EXPECT_EQ(drawn(true), each) << c.name;
    }
}

TEST_F(DrawingTest, AQuadWhollyOffTheTargetMakesNoDrawCall) {
    auto t = coded(16, 16);
    GraphicsSettings s = sprite(t);
    struct Case {
        float x, y;
        size_t calls;
    };
    // The 16 x 16 sprite on the 64 x 48 target: at x = 64 or x = -16 it only touches an edge and
    // makes no call; at 63 or -15 one pixel column lies inside and one call is made. The same
    // holds for y with 48 and -16.
    for (const Case& c : {Case{64, 0, 0}, Case{-16, 0, 0}, Case{0, 48, 0}, Case{0, -16, 0}, Case{200, 300, 0},
                          Case{63, 0, 1}, Case{-15, 0, 1}, Case{0, 47, 1}, Case{0, -15, 1}}) {
        SD::clearDrawRecord();
        draw([&](Graphics& g) {
            g.pushTranslation(c.x, c.y);
            g.copySettings(s);
            g.drawImage();
            g.popTransform();
        });
        EXPECT_EQ(SD::drawRecord().size(), c.calls) << c.x << ", " << c.y;
    }
}

TEST_F(DrawingTest, RotatedScaledSpriteInPixels) {
    // Four 4 x 4 quadrants: red, green / blue, white.
    auto t = renderer->createImageData("quadrants", 0, 8, 8, PixelFormatARGB32, false, false);
    t->lock(Lockable::kWrite);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            reinterpret_cast<uint32_t*>(t->getPixels() + y * t->getPitch())[x] =
                y < 4 ? (x < 4 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 4 ? 0xFF0000FFu : 0xFFFFFFFFu);
    t->unlock();
    GraphicsSettings s = sprite(t);
    // Centre anchoring at (32, 24) with scale 2 makes the sprite span 24..40 across and 16..32
    // down.
    s.setAnchorMode(AnchorCenter);
    s.setScale(2.0f);
    s.setRotation(float(M_PI / 2));
    draw([&](Graphics& g) {
        g.pushTranslation(32, 24);
        g.copySettings(s);
        g.drawImage();
        g.popTransform();
    });
    // A quarter turn clockwise on screen at twice the size, centred on
    // (32, 24): the top-left quadrant is now at the top right, and so on.
    EXPECT_EQ(shot(36, 20), 0xFFFF0000u);
    EXPECT_EQ(shot(36, 28), 0xFF00FF00u);
    EXPECT_EQ(shot(28, 20), 0xFF0000FFu);
    EXPECT_EQ(shot(28, 28), 0xFFFFFFFFu);
    EXPECT_EQ(shot(41, 24), 0xFF000000u) << "outside the turned sprite";
    EXPECT_EQ(shot(39, 20), 0xFFFF0000u) << "inside: 16 pixels wide";
}

TEST_F(DrawingTest, ClippedSpriteShowsOnlyInsideTheClip) {
    auto t = coded(16, 16);
    GraphicsSettings s = sprite(t);
    Fans_t clip;
    clip.setRect(RectangleF(4, 4, 8, 8));
    draw([&](Graphics& g) {
        g.pushClipShape(clip);
        g.copySettings(s);
        g.drawImage();
        g.popClipShape();
    });
    // The clip (4, 4, 8, 8) keeps pixels 4..11. The texel codes at its corners show the sprite is
    // cut, not moved, and pixels 3 and 12 stay black.
    EXPECT_EQ(shot(4, 4), 0xFF000404u);
    EXPECT_EQ(shot(11, 11), 0xFF000B0Bu);
    EXPECT_EQ(shot(3, 8), 0xFF000000u);
    EXPECT_EQ(shot(12, 8), 0xFF000000u);
}

TEST_F(DrawingTest, TiledSpriteRepeatsTheTexture) {
    auto t = coded(8, 8);
    GraphicsSettings s = sprite(t);
    s.setQuadRect(RectangleF(0, 0, 16, 8));
    // A 16 x 8 quad with a 2 x 1 tile rectangle shows the texture twice across. The wrap repeats
    // in u and clamps in v.
    s.setTileRect(RectangleF(0, 0, 2, 1));
    s.setTextureWrap(AddressModeWrap, AddressModeClamp);
    draw([&](Graphics& g) {
        g.copySettings(s);
        g.drawImage();
    });
    EXPECT_EQ(shot(2, 3), 0xFF000203u);
    // Pixel (10, 3) lies 8 pixels into the second copy and shows texel (2, 3) again.
    EXPECT_EQ(shot(10, 3), 0xFF000203u) << "the second copy";
}

TEST_F(DrawingTest, ColourAndAlphaComeDownTheParentChain) {
    auto t = coded(4, 4);
    GraphicsSettings s = sprite(t);
    s.setFlag(UseAlpha, true);
    draw([&](Graphics& g) {
        // A white background makes the half-alpha blend visible in the pixel read.
        clearBatch(g, Color::White);
        g.pushColorRGB(1, 0, 1);  // a parent tinting its children
        g.pushAlpha(0.5f);        // and one halving their alpha
        g.copySettings(s);
        g.fillRect(RectangleF(0, 0, 4, 4));
        g.popColor();
        g.popColor();
    });
    // Magenta at half alpha over white: red and blue stay 255, green
    // 255 * 127/255 = 127.
    EXPECT_EQ(shot(1, 1), 0xFFFF7FFFu);
}

TEST_F(DrawingTest, TrimmedFramesSitInTheirFullRectangle) {
    auto t = coded(50, 40);
    GraphicsSettings s;
    // The expected positions put the 50 x 40 picture at offset (10, 20) inside a 100 x 100
    // rectangle, filling (10, 20) to (60, 60).
    auto frame = std::make_shared<ImageFrame>(t, Rectangle_t<int>(0, 0, 50, 40), Point_t<int>(100, 100),
                                              Point_t<int>(10, 20), Point_t<int>(50, 40));
    s.setImageFrame(frame);
    s.setQuadRect(RectangleF(0, 0, 100, 100));
    auto g = renderer->getBackBufferGraphics();
    ASSERT_TRUE(g->beginDraw());
    g->copySettings(s);
    g->buildWorkQuad(true);
    EXPECT_EQ(g->getWorkQuad().q0.pos(), PointF(10, 20));
    EXPECT_EQ(g->getWorkQuad().q2.pos(), PointF(60, 60));
    // Flipping x mirrors the offset within the full width: 100 - 10 - 50 = 40, so the quad spans
    // 40..90.
    g->setFlipX(true);
    g->buildWorkQuad(true);
    EXPECT_EQ(g->getWorkQuad().q0.pos(), PointF(40, 20));
    EXPECT_EQ(g->getWorkQuad().q2.pos(), PointF(90, 60));
    g->endDraw();
}

TEST_F(DrawingTest, AlphaBlendingDecisions) {
    auto noAlpha = renderer->createImageData("rgb", 0, 4, 4, PixelFormatRGB565, false, false);
    // The sprite uses an RGB24 render target, a texture with no alpha channel.
    auto rt = renderer->createRenderTargetImageData("rt", 4, 4, PixelFormatRGB24, true, true);
    struct Case {
        int blend;
        float alpha;
        bool useAlpha;
        bool expected;
    } cases[] = {
        {BlendReplace, 1.0f, true, false},   // copy, texture without alpha
        {BlendReplace, 0.99f, true, true},
        {BlendAdditive, 1.0f, false, false},
        {BlendAdditive, 1.0f, true, true},
        {BlendReplace2, 1.0f, true, false},
    };
    for (const Case& c : cases) {
        GraphicsSettings s = sprite(rt);
        s.setBlendMode(c.blend);
        s.setAlpha(c.alpha);
        s.setFlag(UseAlpha, c.useAlpha);
        auto g = renderer->getBackBufferGraphics();
        ASSERT_TRUE(g->beginDraw());
        g->copySettings(s);
        g->drawImage();
        // A single quad with no clear gives exactly one batch, so batch 0 is its record.
        ASSERT_EQ(g->getBatchCount(), 1);
        EXPECT_EQ(g->getBatch(0).alphaBlend, c.expected) << c.blend << " " << c.alpha;
        g->endDraw();
    }
    (void)noAlpha;
}

TEST_F(DrawingTest, OutlinesAndClippedFans) {
    GraphicsSettings s;
    s.setQuadRect(RectangleF(0, 0, 8, 8));
    // With the lines style, an 8 x 8 quad draws its outline instead of its fill.
    s.drawStyle = DrawLines;
    draw([&](Graphics& g) {
        g.copySettings(s);
        g.drawImage();
    });
    ASSERT_EQ(SD::drawRecord().size(), 1u) << "clears are no draw calls";
    const auto& line = SD::drawRecord()[0];
    EXPECT_EQ(line.type, Platform::PrimitiveType::LineStrip);
    EXPECT_EQ(line.primitiveCount, 4);
    // Four sides as a line strip take five vertices: the last repeats the first to close the
    // square.
    EXPECT_EQ(line.vertices.size(), 0u + 5u);
    EXPECT_EQ(line.vertices[4].x, line.vertices[0].x);
    EXPECT_EQ(line.vertices[4].y, line.vertices[0].y);

    // A rotated square over a clip rectangle: fans, 3 indices a triangle.
    SD::clearDrawRecord();
    GraphicsSettings r;
    r.setQuadRect(RectangleF(-8, -8, 16, 16));
    r.drawStyle = DrawColor;
    // The 16 x 16 square turned by 0.4 and moved to (4, 4) reaches past the clip at 0, so it is
    // cut into a polygon.
    r.setRotation(0.4f);
    Fans_t clip;
    clip.setRect(RectangleF(0, 0, 64, 64));
    draw([&](Graphics& g) {
        g.pushClipShape(clip);
        g.pushTranslation(4, 4);
        g.copySettings(r);
        g.drawImage();
        g.popTransform();
        g.popClipShape();
    });
    ASSERT_EQ(SD::drawRecord().size(), 1u);
    const auto& fans = SD::drawRecord()[0];
    // The clipped polygon is sent as triangles, three indices each. More than 6 indices means more
    // than the two triangles of a plain quad.
    EXPECT_EQ(fans.indices.size() % 3, 0u);
    EXPECT_GT(fans.indices.size(), 6u);
}
