/*
 * Implements the particle kit's device interface. Vertex and index buffers are byte vectors the
 * kit writes into. Textures are engine image data padded by a one-pixel border and cached weakly
 * by name. drawQuads turns a range of kit quads into one engine render batch. It uses the frame
 * chosen by the last bindTexture, and both need a canvas attached through setGraphics.
 */
#include "media/particles/particle_device.h"

#include <cstring>

namespace Kesh {

using namespace PyroParticles::PyroGraphics;

int ParticleDevice::ParticleVertexBuffer::write(const void* data, uint32_t offset, uint32_t size, uint32_t) {
    // The sum is taken in 64 bits so it cannot wrap past the check: offset 0xFFFFFFF0 with size
    // 0x20 is rejected rather than becoming 0x10. A zero-size write succeeds and copies nothing.
    if (uint64_t(offset) + size > bytes_.size() || (size && !data)) return -1;
    if (size) std::memcpy(bytes_.data() + offset, data, size);
    return 0;
}

int ParticleDevice::setRenderFlag(int state, int value) {
    // Only state 0 has an effect, switching the canvas's alpha use; every call reports success,
    // even when ignored.
    if (state == 0 && graphics_) graphics_->setUseAlpha(value != 0);
    return 1;
}

int ParticleDevice::blendModeOf(int source, int destination) {
    if (source == 4 && destination == 5) return 0;
    if (source == 4 && destination == 1) return 1;
    if (source == 1 && destination == 1) return 2;
    if (source == 2 && destination == 0) return 3;
    if (source == 1 && destination == 0) return 4;
    // Any unlisted pair falls back to mode 0, the same as pair (4, 5).
    return 0;
}

int ParticleDevice::setBlendPair(int source, int destination) {
    if (graphics_) graphics_->setBlendMode(blendModeOf(source, destination));
    return 1;
}

int ParticleDevice::makeVertexBuffer(std::unique_ptr<IVertexBuffer2>& out, uint32_t count, uint32_t stride, uint32_t,
                                     uint32_t) {
    // A zero count makes nothing, reports 0 and leaves out untouched.
    if (count == 0) return 0;
    out = std::make_unique<ParticleVertexBuffer>(count, stride);
    return 1;
}

int ParticleDevice::makeIndexBuffer(std::unique_ptr<IIndexBuffer>& out, uint32_t count, uint32_t, uint32_t) {
    if (count == 0) return 0;
    out = std::make_unique<ParticleIndexBuffer>(count);
    return 1;
}

bool ParticleDevice::needsTexturePixels(const std::string& name) {
    auto it = textureCache_.find(name);
    // True both for a name never cached and for one whose data every holder has already released.
    return it == textureCache_.end() || it->second.expired();
}

int ParticleDevice::makeTexture(const std::string& name, std::unique_ptr<ITexture>& out, const CBitmap* bitmap,
                                uint32_t) {
    if (!bitmap) return 0;
    std::shared_ptr<ParticleTextureData> data;
    auto cached = textureCache_.find(name);
    // A live cache hit reuses the texture data, but a new frame is still made on every call.
    if (cached != textureCache_.end()) data = cached->second.lock();
    if (!data) {
        if (!renderer_ || bitmap->width <= 0 || bitmap->height <= 0) return 0;
        // The image is one pixel wider on each side: a 30x20 bitmap gets a 32x22 image.
        data = renderer_->createImageData(utf8string(name), bitmap->width + 2, bitmap->height + 2);
        if (!data) return 0;
        uint8_t* pixels = nullptr;
        int pitch = 0;
        if (!data->lock(6, pixels, pitch)) return 0;
        // The copy below writes padded rows at 4 bytes per pixel, so the pitch and allocated
        // height must cover them; a failure unlocks first.
        if (!pixels || !bitmap->pixels || pitch < (bitmap->width + 2) * 4 ||
            data->getAllocatedHeight() < bitmap->height + 2) {
            data->unlock();
            return 0;
        }
        // Zeroing the whole locked area clears the border and any allocation slack beyond the
        // padded size.
        std::memset(pixels, 0, size_t(pitch) * data->getAllocatedHeight());
        // The bitmap goes inside a one-pixel clear border, at (1, 1), where
        // the frame below starts.
        for (int y = 0; y < bitmap->height; ++y) {
            const uint32_t* from = bitmap->pixels + size_t(y) * bitmap->width;
            uint32_t* to = reinterpret_cast<uint32_t*>(pixels + size_t(y + 1) * pitch) + 1;
            for (int x = 0; x < bitmap->width; ++x) {
                const uint32_t p = from[x];  // 0xAABBGGRR
                // Red and blue bytes swap while alpha and green stay: 0x11223344 becomes
                // 0x11443322.
                to[x] = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
            }
        }
        data->unlock();
        data->bind();
        // The cache holds only a weak pointer, so the data lives while some frame or batch still
        // holds it.
        textureCache_[name] = data;
    }
    const float allocatedWidth = float(data->getAllocatedWidth());
    const float allocatedHeight = float(data->getAllocatedHeight());
    // The allocation must be larger than the border in each direction, or the frame would have no
    // width or height.
    if (!(allocatedWidth > 2) || !(allocatedHeight > 2)) return 0;
    auto frame = std::make_shared<ParticleFrame>();
    frame->data = data;
    // The coordinates skip the border: a 30x20 bitmap in a 32x22 allocation gives left 1/32 and
    // width 30/32, so kit u from 0 to 1 spans texels 1 to 31.
    frame->left = 1 / allocatedWidth;
    frame->top = 1 / allocatedHeight;
    frame->width = float(data->getWidth() - 2) / allocatedWidth;
    frame->height = float(data->getHeight() - 2) / allocatedHeight;
    out = std::make_unique<ParticleImageData>(std::move(frame));
    return 1;
}

int ParticleDevice::makeBitmap(const std::string&, std::unique_ptr<CBitmap>& out, uint32_t* pixels, int width,
                               int height, uint32_t flags) {
    // The bitmap keeps the kit's pixel pointer; the pixels are not copied here.
    out = std::make_unique<CBitmap>(CBitmap{pixels, width, height, flags});
    return 1;
}

int ParticleDevice::bindTexture(int, ITexture* texture) {
    if (!graphics_) return 0;
    auto* image = dynamic_cast<ParticleImageData*>(texture);
    // A null texture, or one not made by makeTexture, clears the frame, so later quads draw
    // untextured.
    currentFrame_ = image ? image->frame : nullptr;
    graphics_->setImageFrame(currentFrame_);
    return 1;
}

namespace {

uint32_t packChannel(float c) {
    // Rounds to the nearest value and clamps to 0..255, so 0.5 gives 128. A NaN fails the test and
    // gives 0.
    const float v = c * 255 + 0.5f;
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint32_t>(v);
}

}  // namespace

int ParticleDevice::drawQuads(IVertexBuffer2* buffer, uint32_t firstQuad, uint32_t quadCount, uint32_t) {
    if (quadCount == 0) return 1;
    if (!graphics_) return 0;
    ParticleCanvas& g = *graphics_;
    float color[4];  // alpha, red, green, blue
    g.effectiveColor(color);
    // A zero or NaN alpha draws nothing but still reports success.
    if (!(color[0] > 0)) return 1;
    // Without a frame, draw style 0 skips drawing; other styles draw untextured.
    if (!currentFrame_ && g.getDrawStyle() == 0) return 1;

    // The quads must lie in the buffer, and their indices in 16 bits.
    auto* source = dynamic_cast<ParticleVertexBuffer*>(buffer);
    // 16384 quads make 65536 vertices, the most that 16-bit indices can address.
    if (!source || source->stride() < sizeof(ParticleVertex) || quadCount > 16384) return 0;
    const uint64_t firstVertex = uint64_t(firstQuad) * 4;
    const uint64_t vertexCount = uint64_t(quadCount) * 4;
    if ((firstVertex + vertexCount) * source->stride() > source->bytes().size()) return 0;

    ParticleRenderBatch* batch = g.allocBatch(uint32_t(vertexCount), quadCount * 6);
    if (!batch || !batch->vertices || !batch->indices) return 0;

    const int mode = g.getBlendMode();
    const std::shared_ptr<ParticleTextureData> data = currentFrame_ ? currentFrame_->data : nullptr;
    bool useAlpha;
    // A translucent tint forces alpha blending. Otherwise modes 0 and 4 follow the texture's
    // alpha, mode 5 never blends, and other modes use the flag from setRenderFlag.
    if (color[0] < 1)
        useAlpha = true;
    else if (mode == 0 || mode == 4)
        useAlpha = data && data->hasAlpha();
    else if (mode == 5)
        useAlpha = false;
    else
        useAlpha = g.getUseAlpha();

    float left = 0, top = 0, width = 1, height = 1;
    if (data) {
        left = currentFrame_->left;
        top = currentFrame_->top;
        width = currentFrame_->width;
        height = currentFrame_->height;
    }
    batch->texture = data;
    batch->blendMode = mode;
    batch->useAlpha = useAlpha;
    batch->kind = 1;
    batch->topology = 0;

    uint16_t* index = batch->indices;
    for (uint32_t k = 0; k < quadCount; ++k) {
        // Indices start at the batch's first vertex, and each quad splits into triangles (v, v+1,
        // v+2) and (v, v+2, v+3).
        const uint16_t v = static_cast<uint16_t>(batch->firstVertex + 4 * k);
        *index++ = v;
        *index++ = uint16_t(v + 1);
        *index++ = uint16_t(v + 2);
        *index++ = v;
        *index++ = uint16_t(v + 2);
        *index++ = uint16_t(v + 3);
    }
    batch->indexCount = quadCount * 6;

    Matrix3x3 m;
    // When a transform applies, each point maps as x' = m0·x + m1·y + m2 and y' = m3·x + m4·y +
    // m5.
    const bool transform = g.applyTransform(m);
    const bool tinted = color[0] != 1 || color[1] != 1 || color[2] != 1 || color[3] != 1;
    const uint32_t ka = packChannel(color[0]), kr = packChannel(color[1]), kg = packChannel(color[2]),
                   kb = packChannel(color[3]);
    const uint8_t* in = source->bytes().data() + firstVertex * source->stride();
    ParticleEngineVertex* out = batch->vertices;
    for (uint64_t i = 0; i < vertexCount; ++i, in += source->stride(), ++out) {
        ParticleVertex v;
        // memcpy reads each strided vertex without relying on how the byte buffer is aligned.
        std::memcpy(&v, in, sizeof v);
        if (transform) {
            out->x = m.m[0] * v.x + m.m[1] * v.y + m.m[2];
            out->y = m.m[3] * v.x + m.m[4] * v.y + m.m[5];
        } else {
            out->x = v.x;
            out->y = v.y;
        }
        out->u = left + v.u * width;
        out->v = top + v.v * height;
        // The kit colour has red in its low byte, and it is repacked with blue low for the engine.
        uint32_t a = v.colour >> 24, b = v.colour >> 16 & 0xFF, gr = v.colour >> 8 & 0xFF, r = v.colour & 0xFF;
        if (tinted) {
            // The tint scales each channel by k/256, so a full tint of 255 turns alpha 255 into
            // 254.
            a = a * ka / 256;
            r = r * kr / 256;
            gr = gr * kg / 256;
            b = b * kb / 256;
        }
        out->colour = a << 24 | r << 16 | gr << 8 | b;
    }
    // The renderer is told only after the batch is completely filled.
    if (renderer_) renderer_->batchAdded(*batch);
    return 1;
}

}  // namespace Kesh
