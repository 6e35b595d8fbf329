#pragma once
// What the particle drawing device needs of the engine's 2D drawing: the
// renderer that makes texture data and takes finished batches, the texture
// data itself, and the drawing context of a frame. The renderer's classes
// implement these through small adapters, so that the device depends on
// nothing more of them.

#include <cstdint>
#include <memory>

#include "geometry/matrix.h"
#include "core/utf8string.h"

namespace Kesh {

struct RenderBatch;

// Texture data: a 32-bit ARGB image of at least the requested size.
class ParticleTextureData {
public:
    virtual ~ParticleTextureData() = default;
    // Gives the first pixel and the row pitch in bytes; false on failure.
    virtual bool lock(int flags, uint8_t*& pixels, int& pitch) = 0;
    virtual void unlock() = 0;
    // Makes it the renderer's texture of stage 0.
    virtual void bind() = 0;
    // The requested size, and the size allocated (rows and pixels a row).
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual int getAllocatedWidth() const = 0;
    virtual int getAllocatedHeight() const = 0;
    virtual bool hasAlpha() const = 0;
};

// A rectangle of a texture: what a bound particle texture draws from.
struct ParticleFrame {
    std::shared_ptr<ParticleTextureData> data;
    float left = 0, top = 0, width = 1, height = 1;  // UV rectangle
};

// The engine vertex of a render batch (20 bytes).
struct ParticleEngineVertex {
    float x, y;
    uint32_t colour;  // 0xAARRGGBB
    float u, v;
};
static_assert(sizeof(ParticleEngineVertex) == 20, "engine vertices are 20 bytes");

// One queued draw: textured triangles (kind 1) as an indexed list
// (topology 0).
struct ParticleRenderBatch {
    int kind = 1;
    int topology = 0;
    std::shared_ptr<ParticleTextureData> texture;
    int blendMode = 0;
    bool useAlpha = false;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    ParticleEngineVertex* vertices = nullptr;  // storage for vertexCount vertices, null when full
    uint16_t* indices = nullptr;               // storage for indexCount indices, null when full
    uint32_t indexCount = 0;
    // The drawing context's own record of the batch, when the context is
    // the renderer's; the renderer side completes it in batchAdded.
    RenderBatch* engineBatch = nullptr;
};

class ParticleRenderer {
public:
    virtual ~ParticleRenderer() = default;
    // New texture data of at least width x height, 32-bit ARGB, carrying
    // the name; empty on failure.
    virtual std::shared_ptr<ParticleTextureData> createImageData(const utf8string& name, int width, int height) = 0;
    // Called after a batch has been filled.
    virtual void batchAdded(ParticleRenderBatch& batch) = 0;
};

// The drawing context of the frame, attached to the device while an effect
// draws. Blend modes: 0 alpha blending, 1 additive weighted by alpha, 2
// additive, 3 multiply, 4 opaque.
class ParticleCanvas {
public:
    virtual ~ParticleCanvas() = default;
    virtual void setUseAlpha(bool value) = 0;
    virtual bool getUseAlpha() const = 0;
    virtual void setBlendMode(int mode) = 0;
    virtual int getBlendMode() const = 0;
    // The frame to draw with (none: draw style 1, untextured; else 0).
    virtual void setImageFrame(const std::shared_ptr<ParticleFrame>& frame) = 0;
    virtual int getDrawStyle() const = 0;
    // The settings' colour times the colour stack: alpha, red, green, blue.
    virtual void effectiveColor(float argb[4]) const = 0;
    // The current drawing transform; true when it is not the identity.
    virtual bool applyTransform(Matrix3x3& out) const = 0;
    // A batch queued in the context with storage for the vertices and
    // indices, or with null storage when the buffers are full.
    virtual ParticleRenderBatch* allocBatch(uint32_t vertexCount, uint32_t indexCount) = 0;
};

}  // namespace Kesh
