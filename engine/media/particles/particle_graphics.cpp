/*
 * Adapts the particle device's drawing interfaces to the engine renderer. Textures wrap the
 * renderer's image data; the renderer adapter makes them and completes batch records; the canvas
 * adapter forwards state to a Graphics and reserves vertex and index storage in the renderer's
 * shared buffers. The device calls allocBatch, fills the returned storage, then calls batchAdded,
 * which copies its texture, blend and topology choices onto the engine's batch record. The static
 * asserts let the device write its vertices where the platform's vertices are expected.
 */
#include "media/particles/particle_graphics.h"

#include <cstddef>

#include "graphics/device_objects.h"
#include "graphics/graphics.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "platform/render_device.h"
#include "script/application.h"

namespace Kesh {

// The device writes its vertices straight into the renderer's buffer.
static_assert(sizeof(ParticleEngineVertex) == sizeof(Platform::Vertex));
// Every field must sit at the same offset on both sides; a layout change fails to compile rather
// than misreading vertex data.
static_assert(offsetof(ParticleEngineVertex, x) == offsetof(Platform::Vertex, x));
static_assert(offsetof(ParticleEngineVertex, y) == offsetof(Platform::Vertex, y));
static_assert(offsetof(ParticleEngineVertex, colour) == offsetof(Platform::Vertex, color));
static_assert(offsetof(ParticleEngineVertex, u) == offsetof(Platform::Vertex, u));
static_assert(offsetof(ParticleEngineVertex, v) == offsetof(Platform::Vertex, v));

// --- texture --------------------------------------------------------------------------------

bool ParticleGraphicsTexture::lock(int flags, uint8_t*& pixels, int& pitch) {
    // Without data, or when the image will not lock, the out parameters are left untouched.
    if (!data_ || !data_->lock(flags)) return false;
    pixels = data_->getPixels();
    pitch = data_->getPitch();
    return true;
}

void ParticleGraphicsTexture::unlock() {
    if (data_) data_->unlock();
}

void ParticleGraphicsTexture::bind() {
    if (data_) data_->bind();
}

int ParticleGraphicsTexture::getWidth() const { return data_ ? data_->getWidth() : 0; }
int ParticleGraphicsTexture::getHeight() const { return data_ ? data_->getHeight() : 0; }
int ParticleGraphicsTexture::getAllocatedWidth() const { return data_ ? data_->getTextureWidth() : 0; }
int ParticleGraphicsTexture::getAllocatedHeight() const { return data_ ? data_->getTextureHeight() : 0; }
bool ParticleGraphicsTexture::hasAlpha() const { return data_ && data_->getHasAlpha(); }

const std::shared_ptr<ImageFrame>& ParticleGraphicsTexture::innerFrame() {
    // Only textures larger than 2x2 get an inner frame; for example, 34x18 gives a 32x16 frame at
    // (1,1). The frame is made once and cached, and smaller textures yield an empty pointer.
    if (!innerFrame_ && data_ && data_->getWidth() > 2 && data_->getHeight() > 2) {
        const int w = data_->getWidth() - 2, h = data_->getHeight() - 2;
        innerFrame_ = std::make_shared<ImageFrame>(data_, Rectangle_t<int>(1, 1, w, h), Point_t<int>(w, h),
                                                   Point_t<int>(0, 0), Point_t<int>(w, h));
    }
    return innerFrame_;
}

// --- renderer -------------------------------------------------------------------------------

Renderer* ParticleGraphicsRenderer::getRenderer() const {
    if (renderer_) return renderer_;
    // A renderer given at construction wins; otherwise the application is asked at every call.
    return application_ ? application_->getRenderer().get() : nullptr;
}

std::shared_ptr<ParticleTextureData> ParticleGraphicsRenderer::createImageData(const utf8string& name, int width,
                                                                               int height) {
    Renderer* renderer = getRenderer();
    // Without a renderer, or with a size that is not positive, no texture is made.
    if (!renderer || width <= 0 || height <= 0) return nullptr;
    std::shared_ptr<ImageData> data = renderer->createImageData(name, 3, width, height, PixelFormatARGB32, false, true);
    if (!data) return nullptr;
    return std::make_shared<ParticleGraphicsTexture>(std::move(data));
}

void ParticleGraphicsRenderer::batchAdded(ParticleRenderBatch& batch) {
    RenderBatch* b = batch.engineBatch;
    if (!b) return;
    auto* texture = dynamic_cast<ParticleGraphicsTexture*>(batch.texture.get());
    // Kind 1 (textured triangles) maps to the engine's Triangles; any other kind passes through as
    // a raw type value.
    b->type = batch.kind == 1 ? RenderBatch::Triangles : batch.kind;
    b->primitive = batch.topology;
    // A texture not made by this adapter draws untextured.
    b->texture = texture ? texture->getImageData() : nullptr;
    b->blendMode = batch.blendMode;
    b->alphaBlend = batch.useAlpha;
    b->addressU = b->addressV = AddressModeClamp;
}

// --- drawing context ------------------------------------------------------------------------

void ParticleGraphicsCanvas::setUseAlpha(bool value) { graphics_->setFlag(UseAlpha, value); }
bool ParticleGraphicsCanvas::getUseAlpha() const { return graphics_->hasFlag(UseAlpha); }
void ParticleGraphicsCanvas::setBlendMode(int mode) { graphics_->setBlendMode(mode); }
int ParticleGraphicsCanvas::getBlendMode() const { return graphics_->blendMode; }

void ParticleGraphicsCanvas::setImageFrame(const std::shared_ptr<ParticleFrame>& frame) {
    auto* texture = frame ? dynamic_cast<ParticleGraphicsTexture*>(frame->data.get()) : nullptr;
    graphics_->setImageFrame(texture ? texture->innerFrame() : nullptr);
    // A frame whose texture is missing or too small still selects image drawing, but with a null
    // frame.
    graphics_->drawStyle = frame ? DrawImage : DrawColor;
}

int ParticleGraphicsCanvas::getDrawStyle() const { return graphics_->drawStyle; }

void ParticleGraphicsCanvas::effectiveColor(float argb[4]) const {
    const Color c = graphics_->getCurrentColor();
    // Reorders the colour into the alpha, red, green, blue order the canvas promises.
    argb[0] = c.a;
    argb[1] = c.r;
    argb[2] = c.g;
    argb[3] = c.b;
}

bool ParticleGraphicsCanvas::applyTransform(Matrix3x3& out) const {
    // Starts from the identity so that Graphics composes its transform onto it.
    out = Matrix3x3();
    return graphics_->applyTransform(out);
}

ParticleRenderBatch* ParticleGraphicsCanvas::allocBatch(uint32_t vertexCount, uint32_t indexCount) {
    // The one record is reused on every call, so a returned pointer is valid only until the next
    // allocBatch.
    batch_ = ParticleRenderBatch();
    batch_.vertexCount = vertexCount;
    batch_.indexCount = indexCount;
    // Counts beyond the renderer's capacity or the int range return the record with null storage,
    // which the interface treats as full buffers.
    if (vertexCount > uint32_t(Renderer::kMaxVertexCapacity) || indexCount > 0x7FFFFFFFu) return &batch_;
    RenderBatch* b = graphics_->allocateBatch(int(vertexCount), int(indexCount));
    // Any missing buffer or storage likewise returns null storage.
    if (!b || !b->vertexBuffer || !b->indexBuffer || !b->vertexBuffer->getData() || !b->indexData())
        return &batch_;
    // Until the renderer side has the device's choices, the record draws
    // untextured quads in the context's blend mode.
    b->type = RenderBatch::Triangles;
    b->primitive = 0;
    b->texture.reset();
    b->blendMode = graphics_->blendMode;
    b->alphaBlend = true;
    b->addressU = b->addressV = AddressModeClamp;
    batch_.firstVertex = uint32_t(b->firstVertex);
    // Points into the shared vertex buffer at this batch's first vertex, which the layout asserts
    // above allow.
    batch_.vertices = reinterpret_cast<ParticleEngineVertex*>(b->vertexBuffer->getData()) + b->firstVertex;
    batch_.indices = b->indexData();
    batch_.engineBatch = b;
    return &batch_;
}

}  // namespace Kesh
