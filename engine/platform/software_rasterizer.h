#pragma once
// The software device's rasterizer: points, lines and triangles of
// transformed vertices drawn into a surface in memory through one texture
// stage, the blend factors and operations, three address modes and point
// and linear filtering (see render_device.h for the rules it keeps).
// Sprites, flat-coloured textured triangles whose texture row stays the
// same along a row of pixels, take quick spans that give exactly the
// pixels of the general path.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/memory_surface.h"
#include "platform/render_device.h"

namespace Kesh::Platform::SoftwareRaster {

// The blend state of a draw call.
struct BlendSetup {
    bool enabled = false;
    uint32_t src = BlendOne, dest = BlendZero, op = BlendOpAdd;
    bool separate = false;
    uint32_t srcA = BlendOne, destA = BlendZero, opA = BlendOpAdd;
};

// The texture stage of a draw call.
struct StageSetup {
    uint32_t colorOp = OpModulate, colorArg1 = ArgTexture, colorArg2 = ArgCurrent;
    uint32_t alphaOp = OpSelectArg1, alphaArg1 = ArgTexture, alphaArg2 = ArgCurrent;
    uint32_t constant = 0xFFFFFFFFu;
    bool usesTexture() const {
        auto uses = [](uint32_t op, uint32_t a1, uint32_t a2) {
            if (op == OpDisable) return false;
            if (op == OpSelectArg1) return a1 == ArgTexture;
            if (op == OpSelectArg2) return a2 == ArgTexture;
            return a1 == ArgTexture || a2 == ArgTexture;
        };
        return uses(colorOp, colorArg1, colorArg2) || uses(alphaOp, alphaArg1, alphaArg2);
    }
};

// The texture a draw call reads.
struct TextureSetup {
    const MemorySurface* surface = nullptr;
    PixelFormat format = PixelFormat::Unknown;
    int w = 0, h = 0;
    uint32_t addressU = AddressWrap, addressV = AddressWrap;
};

// The shaded samples of the filtered sprites that frames draw, kept from
// one frame to the next: a sprite drawn again with the same texture
// (its pixels unchanged), the same screen position, texture coordinates
// and colour, onto a target of the same size, blends the kept samples
// instead of filtering its texture again (the same pixels: a sample does
// not depend on what lies under it). A sprite's samples are kept from its
// second draw on; what a frame did not draw is forgotten at its end, so
// that what is kept follows the frame's own sprites and never outgrows
// what two frames draw. The two triangles of a quad (quad) keep theirs
// together, known as two sprites.
//
// The bound is a ceiling for frames far beyond what the game draws (some
// 40 screens of filtered sprites). Past it, the sprites that keep their
// samples are those that got them first, while frames go on drawing them,
// and every other sprite is filtered as it is drawn: the cost of a frame
// grows with what lies past the bound, and the sprites kept go on being
// reused. (Evicting the least recently used instead would, in frames that
// draw the same sprites in the same order, evict each sprite just before
// its next draw: nothing would ever be reused.)
class SampleCache {
public:
    // The default bound: pixels kept (4 bytes each), and sprites known.
    static constexpr size_t kMaxPixels = size_t(1) << 25, kMaxSprites = size_t(1) << 16;

    explicit SampleCache(size_t mostPixels = kMaxPixels, size_t mostSprites = kMaxSprites);
    ~SampleCache();
    SampleCache(SampleCache&&) noexcept;
    SampleCache& operator=(SampleCache&&) noexcept;

    // The end of a frame: what it did not draw is forgotten.
    void endFrame();
    void clear();
    // The pixels kept now, the sprites known (kept or seen once), and the
    // draws that reused kept samples.
    size_t pixelsKept() const;
    size_t spritesKnown() const;
    uint64_t reuses() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// Everything a draw call draws with: the target, the texture and its
// filters, the stage, the blend and the vertex transform.
struct Pipeline {
    MemorySurface* target = nullptr;
    PixelFormat targetFormat = PixelFormat::Unknown;
    int w = 0, h = 0;
    bool target32 = false;
    bool targetHasAlpha = true;
    TextureSetup texture;
    bool textured = false;
    uint32_t magFilter = FilterPoint, minFilter = FilterPoint;
    StageSetup stage;
    BlendSetup blend;
    Matrix4 transform;
    // Whether sprite-like triangles take the quick spans.
    bool fastSpans = true;
    // Where filtered sprites keep their samples between frames (none: each
    // is filtered whenever it is drawn).
    SampleCache* samples = nullptr;
};

// A vertex after transformation: window position and attributes.
struct ScreenVertex {
    float x = 0, y = 0;
    float c[4] = {0, 0, 0, 0};  // b, g, r, a in 0..255
    float u = 0, v = 0;
    uint32_t argb = 0;
    bool valid = true;
};

// The vertex in window coordinates, on the rasterizer's sub-pixel grid
// (not valid behind the eye or far out of range).
ScreenVertex transformVertex(const Pipeline& p, const Vertex& v);
// Rounds to the nearest whole number, halves away from zero, as
// std::round does, for |x| <= 2^27 (the vertices' sub-pixel grid).
float roundNear(float x);

// The floats u, u + d, (u + d) + d, ... (n of them, each sum rounded as a
// float sum rounds: the texture coordinates the rasterizer steps along a
// row) into out, which holds n + 3 floats; returns the next one.
float stepFloats(float u, float d, int n, float* out);
// The linear taps over a texture w texels wide of the n coordinates
// stepFloats gives: at each, the texel at or before u w - 0.5 (xs) and
// the weight of the next one, 0 to 255 (fxs), as a linear sample takes
// them. us, xs and fxs hold n + 4 each (us is room to work in); returns the
// next coordinate.
float linearTapsAlong(float u, float d, int n, int w, float* us, int32_t* xs, int32_t* fxs);

// Draws the pixel (x, y), which lies inside the target.
void plot(const Pipeline& p, int x, int y, uint32_t diffuse, float u, float v);
// Draws a line, without its last pixel.
void line(const Pipeline& p, const ScreenVertex& a, const ScreenVertex& b);
// Fills a triangle with the top-left fill rule.
void triangle(const Pipeline& p, ScreenVertex a, ScreenVertex b, ScreenVertex c);
// The two triangles t[0..2] and t[3..5] when they are the halves of an
// axis-aligned rectangle on one of its diagonals, of one colour and
// untextured: fills the pixels the two would fill (each once), row by row;
// false (nothing drawn) for any other pair.
bool rectangle(const Pipeline& p, const ScreenVertex* t);
// Whether rectangle draws t[0..2] and t[3..5] over every pixel of the
// target, each with what does not depend on what lies under it (blending
// off, or an opaque colour under "source over").
bool fillsTarget(const Pipeline& p, const ScreenVertex* t);
// The two triangles t[0..2] and t[3..5] when they are the halves of an
// axis-aligned rectangle: a filtered sprite of one colour, of the quick
// spans' setup, with kept samples in the pipeline. Draws the pixels the two
// would draw, keeping their samples together as one sprite's (one look-up
// a quad, its rows in runs of clear, opaque and mixed samples as a
// triangle's), from its second draw as triangle keeps its own; false
// (nothing drawn) for any other pair.
bool quad(const Pipeline& p, const ScreenVertex* t);

}  // namespace Kesh::Platform::SoftwareRaster
