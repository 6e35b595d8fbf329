// The particle drawing device: textures through the cache, blend pairs, and
// the render batches made from the kit's quads.

#include <gtest/gtest.h>

#include <cstring>

#include "media/particles/particle_device.h"
#include "media/particle_fakes.h"

using namespace Kesh;
using namespace ParticleTest;
using PyroParticles::PyroGraphics::CBitmap;
using PyroParticles::PyroGraphics::ITexture;
using PyroParticles::PyroGraphics::IVertexBuffer2;
using PyroParticles::PyroGraphics::ParticleVertex;

namespace {

// Fixture that gives the device a fake renderer and a fake canvas; the canvas is attached in the
// constructor, so every test starts with a graphics target, and tests switch the fakes' flags
// (refuse, failLock, nullPixels, full, blendMode) to steer each path.
struct DeviceFixture : ::testing::Test {
    DeviceFixture() : device(&renderer), canvas(std::make_shared<FakeCanvas>()) { device.setGraphics(canvas); }

    // Keeps makeTexture's result code in lastResult, because an empty pointer alone does not show
    // which step failed; the default pixels are checked later with red and blue exchanged, so
    // 0x80332211 comes out as 0x80112233.
    std::unique_ptr<ITexture> texture(const std::string& name, std::vector<uint32_t> pixels = {0x80332211u, 0xFF0000FFu},
                                      int w = 2, int h = 1) {
        CBitmap bitmap{pixels.data(), w, h, 0};
        std::unique_ptr<ITexture> out;
        lastResult = device.makeTexture(name, out, &bitmap, 0);
        return out;
    }

    // A vertex buffer of n quads; quad q has x = 10 q + corner and colour
    // 0xAABBGGRR = 0x80 | q.
    std::unique_ptr<IVertexBuffer2> quads(uint32_t n) {
        std::unique_ptr<IVertexBuffer2> buffer;
        // The stride of 28 bytes is used both here and in the write below, so all n * 4 vertices
        // fit the buffer exactly.
        EXPECT_EQ(device.makeVertexBuffer(buffer, n * 4, 28, 65549, 0), 1);
        std::vector<ParticleVertex> v(n * 4);
        // Vertex i is corner i % 4 of quad i / 4, with x = 10 * quad + corner, y = corner, u = i %
        // 2 and v = (i / 2) % 2; vertex 5, for example, is quad 1, corner 1: x 11, y 1, u 1, v 0.
        for (uint32_t i = 0; i < n * 4; ++i)
            v[i] = ParticleVertex{float(10 * (i / 4) + i % 4), float(i % 4), 0, 0, 0x80402010u + i / 4,
                                  float(i % 2), float(i / 2 % 2)};
        // The write answers 0 on success, while makeVertexBuffer answers 1.
        EXPECT_EQ(buffer->write(v.data(), 0, uint32_t(v.size() * 28), 0), 0);
        return buffer;
    }

    FakeRenderer renderer;
    ParticleDevice device;
    std::shared_ptr<FakeCanvas> canvas;
    int lastResult = 0;
};

TEST_F(DeviceFixture, TexturesArePaddedCopiedAtOneOneAndSharedByName) {
    auto a = texture("fx, shape=0, frame=0");
    ASSERT_EQ(lastResult, 1);
    ASSERT_EQ(renderer.made.size(), 1u);
    const FakeTextureData& data = *renderer.made[0];
    EXPECT_EQ(data.width, 4);  // bitmap 2 x 1 and a border of one pixel
    EXPECT_EQ(data.height, 3);
    EXPECT_EQ(data.lockFlags, 6);
    EXPECT_EQ(data.unlocks, 1);
    EXPECT_EQ(data.binds, 1);
    EXPECT_EQ(data.pixel(1, 1), 0x80112233u);  // red and blue exchanged
    EXPECT_EQ(data.pixel(2, 1), 0xFFFF0000u);
    EXPECT_EQ(data.pixel(0, 0), 0u);  // the border and the rest of the allocation are clear
    EXPECT_EQ(data.pixel(3, 1), 0u);
    // Pixel (6, 3) lies outside the 4 x 3 padded image but inside the 7 x 4 allocation, so the
    // whole allocation is cleared, not only the border.
    EXPECT_EQ(data.pixel(6, 3), 0u);
    auto* image = dynamic_cast<ParticleDevice::ParticleImageData*>(a.get());
    ASSERT_TRUE(image && image->frame);
    EXPECT_FLOAT_EQ(image->frame->left, 1.0f / 7);  // allocated 7 x 4
    EXPECT_FLOAT_EQ(image->frame->top, 1.0f / 4);
    EXPECT_FLOAT_EQ(image->frame->width, 2.0f / 7);
    EXPECT_FLOAT_EQ(image->frame->height, 1.0f / 4);

    // Once a name is cached, a bitmap with no pixels is enough: the call still answers 1, the
    // renderer makes no second texture, and both holders share one frame's data.
    EXPECT_FALSE(device.needsTexturePixels("fx, shape=0, frame=0"));
    CBitmap noPixels{nullptr, 0, 0, 0};
    std::unique_ptr<ITexture> b;
    EXPECT_EQ(device.makeTexture("fx, shape=0, frame=0", b, &noPixels, 0), 1);
    EXPECT_EQ(renderer.made.size(), 1u);
    EXPECT_EQ(dynamic_cast<ParticleDevice::ParticleImageData*>(b.get())->frame->data, image->frame->data);

    // Dropping every holder and the renderer's record frees the cached entry, so the name asks for
    // pixels again.
    a.reset();
    b.reset();
    renderer.made.clear();
    EXPECT_TRUE(device.needsTexturePixels("fx, shape=0, frame=0"));  // made again from pixels next time
}

TEST_F(DeviceFixture, TexturesThatCannotBeMadeAnswerZero) {
    std::unique_ptr<ITexture> out;
    EXPECT_EQ(device.makeTexture("a", out, nullptr, 0), 0);
    // Each fake failure (creation refused, lock failed, lock giving null pixels) gives an empty
    // texture and result 0; with null pixels the texture is still unlocked once and the name stays
    // uncached.
    renderer.refuse = true;
    EXPECT_FALSE(texture("b"));
    EXPECT_EQ(lastResult, 0);
    renderer.refuse = false;
    renderer.failLock = true;
    EXPECT_FALSE(texture("c"));
    renderer.failLock = false;
    renderer.nullPixels = true;
    EXPECT_FALSE(texture("d"));
    EXPECT_EQ(renderer.made.back()->unlocks, 1);
    EXPECT_TRUE(device.needsTexturePixels("d"));
}

TEST_F(DeviceFixture, BlendPairs) {
    // Each row is a source factor, a destination factor and the canvas mode expected; 1,5 and 9,9
    // end in mode 0 as 4,5 does, and every call answers 1.
    const int cases[][3] = {{4, 5, 0}, {4, 1, 1}, {1, 1, 2}, {2, 0, 3}, {1, 0, 4}, {1, 5, 0}, {9, 9, 0}};
    for (const auto& c : cases) {
        canvas->blendMode = -1;
        EXPECT_EQ(device.setBlendPair(c[0], c[1]), 1);
        EXPECT_EQ(canvas->blendMode, c[2]) << c[0] << "," << c[1];
    }
    // Flag 0 with value 1 turns the canvas's useAlpha on; flag 3 with value 0 leaves it as it was.
    device.setRenderFlag(0, 1);
    EXPECT_TRUE(canvas->useAlpha);
    device.setRenderFlag(3, 0);
    EXPECT_TRUE(canvas->useAlpha);
}

TEST_F(DeviceFixture, QuadsBecomeOneBatchFromTheFirstQuadOn) {
    auto tex = texture("t");
    ASSERT_EQ(device.bindTexture(0, tex.get()), 1);
    EXPECT_EQ(canvas->drawStyle, 0);
    auto buffer = quads(3);
    // Indices are counted from the canvas's next vertex, so quad k of the batch gets 8 + 4k, 9 +
    // 4k, 10 + 4k and 8 + 4k, 10 + 4k, 11 + 4k: two triangles sharing corners 0 and 2.
    canvas->nextVertex = 8;  // the batch does not start at vertex 0
    ASSERT_EQ(device.drawQuads(buffer.get(), 1, 2, 0), 1);
    ASSERT_EQ(canvas->batches.size(), 1u);
    const ParticleRenderBatch& batch = canvas->batches[0];
    EXPECT_EQ(batch.kind, 1);
    EXPECT_EQ(batch.topology, 0);
    EXPECT_EQ(batch.texture, renderer.made[0]);
    EXPECT_EQ(batch.indexCount, 12u);
    EXPECT_EQ(std::vector<uint16_t>(batch.indices, batch.indices + 12),
              (std::vector<uint16_t>{8, 9, 10, 8, 10, 11, 12, 13, 14, 12, 14, 15}));
    EXPECT_EQ(batch.vertices[0].x, 10.0f);  // quad 1, not quad 0
    EXPECT_EQ(batch.vertices[4].x, 20.0f);
    EXPECT_EQ(batch.vertices[0].colour, 0x80112040u);  // 0x80402011 with red and blue exchanged
    const ParticleFrame& f = *canvas->frame;
    // Buffer u and v (0 or 1) are mapped into the texture's frame, so corner 3 (u 1, v 1) lands at
    // the frame's far corner and corner 0 at its left and top.
    EXPECT_FLOAT_EQ(batch.vertices[3].u, f.left + f.width);
    EXPECT_FLOAT_EQ(batch.vertices[3].v, f.top + f.height);
    EXPECT_FLOAT_EQ(batch.vertices[0].u, f.left);
    EXPECT_EQ(renderer.batches, 1);

    // Quads past the end of the buffer are refused.
    EXPECT_EQ(device.drawQuads(buffer.get(), 2, 2, 0), 0);
    EXPECT_EQ(device.drawQuads(buffer.get(), 0, 0, 0), 1);
    EXPECT_EQ(canvas->batches.size(), 1u);
}

TEST_F(DeviceFixture, ColourAlphaAndTransformOfTheNode) {
    auto buffer = quads(1);
    auto tex = texture("t");
    device.bindTexture(0, tex.get());
    struct Case {
        float color[4];
        int blend;
        bool textureAlpha;
        bool expectDraw;
        bool expectUseAlpha;
        uint32_t expectColour;
    };
    // Worked through: alpha 0.5 gives k = 128, so 0x80 becomes 0x40, and a channel of 1 gives k =
    // 255, so 0x40 becomes 0x3F; a node that is white in every channel leaves 0x80102040
    // untouched, and alpha 0 draws nothing.
    const Case cases[] = {
        {{0, 1, 1, 1}, 0, true, false, false, 0},
        // Each channel c becomes c x k / 256, k the node's channel x 255.
        {{0.5f, 1, 1, 1}, 2, false, true, true, 0x400F1F3Fu},
        {{1, 1, 0.5f, 1}, 0, false, true, false, 0x7F0F103Fu},
        {{1, 1, 1, 1}, 0, true, true, true, 0x80102040u},
        {{1, 1, 1, 1}, 5, true, true, false, 0x80102040u},
    };
    for (const Case& c : cases) {
        std::memcpy(canvas->color, c.color, sizeof c.color);
        canvas->blendMode = c.blend;
        renderer.made[0]->alpha = c.textureAlpha;
        canvas->batches.clear();
        EXPECT_EQ(device.drawQuads(buffer.get(), 0, 1, 0), 1);
        ASSERT_EQ(canvas->batches.size(), c.expectDraw ? 1u : 0u);
        if (!c.expectDraw) continue;
        EXPECT_EQ(canvas->batches[0].useAlpha, c.expectUseAlpha) << c.color[0] << " " << c.blend;
        EXPECT_EQ(canvas->batches[0].blendMode, c.blend);
        EXPECT_EQ(canvas->batches[0].vertices[0].colour, c.expectColour);
    }
    // Mode 2 takes the context's own flag.
    std::fill(canvas->color, canvas->color + 4, 1.0f);
    canvas->blendMode = 2;
    canvas->useAlpha = true;
    canvas->batches.clear();
    device.drawQuads(buffer.get(), 0, 1, 0);
    EXPECT_TRUE(canvas->batches.at(0).useAlpha);

    // Vertex 1 of quad 0 has x 1, so it ends at 2 * 1 + 100 = 102, and y 1 is left as it was.
    canvas->transform.m[0] = 2;  // x scaled by 2, moved by 100
    canvas->transform.m[2] = 100;
    canvas->batches.clear();
    device.drawQuads(buffer.get(), 0, 1, 0);
    EXPECT_EQ(canvas->batches.at(0).vertices[1].x, 102.0f);
    EXPECT_EQ(canvas->batches.at(0).vertices[1].y, 1.0f);
}

TEST_F(DeviceFixture, UntexturedFullAndDetachedDraws) {
    auto buffer = quads(1);
    // No texture bound while the style is textured: nothing is drawn.
    canvas->drawStyle = 0;
    EXPECT_EQ(device.drawQuads(buffer.get(), 0, 1, 0), 1);
    EXPECT_TRUE(canvas->batches.empty());
    // Binding no texture makes the style untextured: drawn in vertex colours.
    EXPECT_EQ(device.bindTexture(0, nullptr), 1);
    EXPECT_EQ(canvas->drawStyle, 1);
    EXPECT_EQ(device.drawQuads(buffer.get(), 0, 1, 0), 1);
    ASSERT_EQ(canvas->batches.size(), 1u);
    EXPECT_EQ(canvas->batches[0].texture, nullptr);
    // With no texture the buffer's own u reaches the batch unchanged: corner 3 keeps u 1.
    EXPECT_EQ(canvas->batches[0].vertices[3].u, 1.0f);
    EXPECT_FALSE(canvas->batches[0].useAlpha);  // mode 0 without texture

    // A full canvas refuses the draw with 0; with no graphics attached, both binding and drawing
    // answer 0.
    canvas->full = true;
    EXPECT_EQ(device.drawQuads(buffer.get(), 0, 1, 0), 0);
    device.setGraphics(nullptr);
    EXPECT_EQ(device.bindTexture(0, nullptr), 0);
    EXPECT_EQ(device.drawQuads(buffer.get(), 0, 1, 0), 0);
}

}  // namespace
