/*
 * Fake texture data, renderer and drawing context that the particle device can work against, each
 * keeping what it was asked to do in public fields and counters that tests read afterwards.
 * FakeRenderer builds FakeTextureData objects, copies its own failLock and nullPixels switches
 * into each one and keeps them in made. FakeCanvas hands out batches whose vertex and index arrays
 * live in deques it owns. Tests set the switch fields before running the code under test.
 */
#pragma once
// A drawing context, renderer and texture data that record what the
// particle device does with them.

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "media/particles/particle_render_target.h"

namespace ParticleTest {

using namespace Kesh;

struct FakeTextureData : ParticleTextureData {
    // The allocated size is 3 columns wider and 1 row taller than the logical size, so code that
    // mixes up the two shows. An 8 x 8 texture gets 11 x 9 pixels, 396 bytes, all filled with 0xEE
    // so untouched bytes stand out.
    FakeTextureData(int w, int h) : width(w), height(h), allocatedWidth(w + 3), allocatedHeight(h + 1) {
        pixels.assign(size_t(allocatedWidth) * 4 * allocatedHeight, 0xEE);
    }
    // The flags are recorded even when the lock fails, but locks counts only successful locks. The
    // pitch is the allocated width times 4, so 44 for width 8. With nullPixels set, the lock
    // succeeds but hands out a null pointer.
    bool lock(int flags, uint8_t*& out, int& pitch) override {
        lockFlags = flags;
        if (failLock) return false;
        out = nullPixels ? nullptr : pixels.data();
        pitch = allocatedWidth * 4;
        ++locks;
        return true;
    }
    void unlock() override { ++unlocks; }
    void bind() override { ++binds; }
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }
    int getAllocatedWidth() const override { return allocatedWidth; }
    int getAllocatedHeight() const override { return allocatedHeight; }
    bool hasAlpha() const override { return alpha; }
    // Rows are stepped by the allocated width, matching the pitch lock reports. The four bytes
    // come back in native byte order.
    uint32_t pixel(int x, int y) const {
        uint32_t p;
        std::memcpy(&p, pixels.data() + (size_t(y) * allocatedWidth + x) * 4, 4);
        return p;
    }

    int width, height, allocatedWidth, allocatedHeight;
    std::vector<uint8_t> pixels;
    bool alpha = true, failLock = false, nullPixels = false;
    int lockFlags = 0, locks = 0, unlocks = 0, binds = 0;
};

struct FakeRenderer : ParticleRenderer {
    // The name is ignored. With refuse set, no data is made and nothing is added to made.
    std::shared_ptr<ParticleTextureData> createImageData(const utf8string&, int width, int height) override {
        if (refuse) return nullptr;
        auto data = std::make_shared<FakeTextureData>(width, height);
        data->failLock = failLock;
        data->nullPixels = nullPixels;
        made.push_back(data);
        return data;
    }
    void batchAdded(ParticleRenderBatch&) override { ++batches; }

    std::vector<std::shared_ptr<FakeTextureData>> made;
    bool refuse = false, failLock = false, nullPixels = false;
    int batches = 0;
};

struct FakeCanvas : ParticleCanvas {
    void setUseAlpha(bool value) override { useAlpha = value; }
    bool getUseAlpha() const override { return useAlpha; }
    void setBlendMode(int mode) override { blendMode = mode; }
    int getBlendMode() const override { return blendMode; }
    void setImageFrame(const std::shared_ptr<ParticleFrame>& f) override {
        frame = f;
        drawStyle = f ? 0 : 1;
    }
    int getDrawStyle() const override { return drawStyle; }
    void effectiveColor(float argb[4]) const override {
        for (int i = 0; i < 4; ++i) argb[i] = color[i];
    }
    // Returns true only when the transform differs from a default-constructed Matrix3x3.
    bool applyTransform(Matrix3x3& out) const override {
        out = transform;
        return transform != Matrix3x3();
    }
    // While full is set, the batch still gets firstVertex and vertexCount, but its vertex and
    // index pointers are not assigned and nextVertex does not advance.
    ParticleRenderBatch* allocBatch(uint32_t vertexCount, uint32_t indexCount) override {
        batches.emplace_back();
        ParticleRenderBatch& b = batches.back();
        b.firstVertex = nextVertex;
        b.vertexCount = vertexCount;
        if (!full) {
            vertexStore.emplace_back(vertexCount);
            indexStore.emplace_back(indexCount);
            b.vertices = vertexStore.back().data();
            b.indices = indexStore.back().data();
            nextVertex += vertexCount;
        }
        return &b;
    }

    bool useAlpha = false;
    int blendMode = 0;
    int drawStyle = 0;
    std::shared_ptr<ParticleFrame> frame;
    float color[4] = {1, 1, 1, 1};
    Matrix3x3 transform;
    bool full = false;
    uint32_t nextVertex = 0;
    // Deques keep their elements in place on emplace_back, so batch and array pointers handed out
    // earlier stay valid as more are allocated.
    std::deque<ParticleRenderBatch> batches;
    std::deque<std::vector<ParticleEngineVertex>> vertexStore;
    std::deque<std::vector<uint16_t>> indexStore;
};

}  // namespace ParticleTest
