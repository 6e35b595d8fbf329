#pragma once
// Kesh::ParticleDevice: the particle kit's drawing device over the engine's
// 2D drawing. Kit textures become engine texture data shared through a
// cache by name, kit vertex buffers are plain byte arrays, and every batch
// of quads the kit draws becomes one render batch in the attached drawing
// context, with its transform, colour and blend mode.
//
// The device never throws; it reports with 0 (nothing made or drawn).

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/object_model.h"
#include "media/particles/particle_render_target.h"
#include "pyro/pyro_kit.h"

namespace Kesh {

class ParticleDevice : public BaseObject, public PyroParticles::PyroGraphics::IDevice {
public:
    class ParticleVertexBuffer : public PyroParticles::PyroGraphics::IVertexBuffer2 {
    public:
        ParticleVertexBuffer(uint32_t count, uint32_t stride) : bytes_(size_t(count) * stride), stride_(stride) {}
        int write(const void* data, uint32_t offset, uint32_t size, uint32_t flags) override;
        const std::vector<uint8_t>& bytes() const { return bytes_; }
        uint32_t stride() const { return stride_; }

    private:
        std::vector<uint8_t> bytes_;
        uint32_t stride_;
    };

    class ParticleIndexBuffer : public PyroParticles::PyroGraphics::IIndexBuffer {
    public:
        explicit ParticleIndexBuffer(uint32_t count) : bytes_(size_t(count) * 2) {}
        int lock() override { return 1; }
        int unlock() override { return 1; }
        void* data() override { return bytes_.data(); }

    private:
        std::vector<uint8_t> bytes_;
    };

    class ParticleImageData : public PyroParticles::PyroGraphics::ITexture {
    public:
        explicit ParticleImageData(std::shared_ptr<ParticleFrame> frame) : frame(std::move(frame)) {}
        std::shared_ptr<ParticleFrame> frame;
    };

    explicit ParticleDevice(ParticleRenderer* renderer) : renderer_(renderer) {}

    // The drawing context of the current draw; empty between draws.
    void setGraphics(std::shared_ptr<ParticleCanvas> graphics) { graphics_ = std::move(graphics); }
    const std::shared_ptr<ParticleCanvas>& getGraphics() const { return graphics_; }

    int setRenderFlag(int state, int value) override;
    int setBlendPair(int source, int destination) override;
    int makeVertexBuffer(std::unique_ptr<PyroParticles::PyroGraphics::IVertexBuffer2>& out, uint32_t count,
                         uint32_t stride, uint32_t flags, uint32_t extra) override;
    int makeIndexBuffer(std::unique_ptr<PyroParticles::PyroGraphics::IIndexBuffer>& out, uint32_t count,
                        uint32_t flags, uint32_t extra) override;
    int makeTexture(const std::string& name, std::unique_ptr<PyroParticles::PyroGraphics::ITexture>& out,
                    const PyroParticles::PyroGraphics::CBitmap* bitmap, uint32_t extra) override;
    bool needsTexturePixels(const std::string& name) override;
    int makeBitmap(const std::string& name, std::unique_ptr<PyroParticles::PyroGraphics::CBitmap>& out,
                   uint32_t* pixels, int width, int height, uint32_t flags) override;
    int setShapeTransform(const float*) override { return 1; }
    int bindTexture(int stage, PyroParticles::PyroGraphics::ITexture* texture) override;
    int drawQuads(PyroParticles::PyroGraphics::IVertexBuffer2* buffer, uint32_t firstQuad, uint32_t quadCount,
                  uint32_t extra) override;
    int vertexColourOrder() override { return 1; }

    // The engine blend mode of a kit blend pair.
    static int blendModeOf(int source, int destination);

private:
    ParticleRenderer* renderer_;
    std::shared_ptr<ParticleCanvas> graphics_;
    std::shared_ptr<ParticleFrame> currentFrame_;
    std::unordered_map<std::string, std::weak_ptr<ParticleTextureData>> textureCache_;
};

}  // namespace Kesh
