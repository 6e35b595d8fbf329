#pragma once
// The particle device's drawing interface (particle_render_target.h) over
// the engine's renderer and drawing context: kit textures become the
// renderer's textures, and the quads the device builds go into the shared
// vertex and index buffers as render batches of the frame's Kesh::Graphics,
// drawn with the rest of the frame.

#include <memory>

#include "media/particles/particle_render_target.h"

namespace Kesh {

class Application;
class Graphics;
class ImageData;
class ImageFrame;
class Renderer;

// Texture data: one of the renderer's textures.
class ParticleGraphicsTexture : public ParticleTextureData {
public:
    explicit ParticleGraphicsTexture(std::shared_ptr<ImageData> data) : data_(std::move(data)) {}

    bool lock(int flags, uint8_t*& pixels, int& pitch) override;
    void unlock() override;
    void bind() override;
    int getWidth() const override;
    int getHeight() const override;
    int getAllocatedWidth() const override;
    int getAllocatedHeight() const override;
    bool hasAlpha() const override;

    const std::shared_ptr<ImageData>& getImageData() const { return data_; }
    // A frame of the texture inside its one-pixel border, where the device
    // puts the bitmap; made on first use.
    const std::shared_ptr<ImageFrame>& innerFrame();

private:
    std::shared_ptr<ImageData> data_;
    std::shared_ptr<ImageFrame> innerFrame_;
};

// Makes textures with the renderer and hands it the filled batches. The
// renderer is asked of the application at each call, so that the particle
// manager may be made before the renderer starts (textures asked for
// before then are not made, and particles draw in their vertex colours).
class ParticleGraphicsRenderer : public ParticleRenderer {
public:
    explicit ParticleGraphicsRenderer(Application* application) : application_(application) {}
    explicit ParticleGraphicsRenderer(Renderer* renderer) : renderer_(renderer) {}

    std::shared_ptr<ParticleTextureData> createImageData(const utf8string& name, int width, int height) override;
    void batchAdded(ParticleRenderBatch& batch) override;

    Renderer* getRenderer() const;

private:
    Application* application_ = nullptr;
    Renderer* renderer_ = nullptr;
};

// The frame's drawing context, for the time of one effect's draw.
class ParticleGraphicsCanvas : public ParticleCanvas {
public:
    explicit ParticleGraphicsCanvas(Graphics* graphics) : graphics_(graphics) {}

    void setUseAlpha(bool value) override;
    bool getUseAlpha() const override;
    void setBlendMode(int mode) override;
    int getBlendMode() const override;
    void setImageFrame(const std::shared_ptr<ParticleFrame>& frame) override;
    int getDrawStyle() const override;
    void effectiveColor(float argb[4]) const override;
    bool applyTransform(Matrix3x3& out) const override;
    // Storage in the renderer's shared buffers; the batch record of the
    // context goes with it (batch.engineBatch), so that the renderer side
    // can give it the texture and blend mode once the device has filled it.
    ParticleRenderBatch* allocBatch(uint32_t vertexCount, uint32_t indexCount) override;

private:
    Graphics* graphics_;
    ParticleRenderBatch batch_;
};

}  // namespace Kesh
