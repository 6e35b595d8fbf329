/*
 * Wraps the device's textures, surfaces and buffers as the engine's lockable images, render
 * targets and vertex and index buffers. onLock maps device memory and stores pixels and pitch, or
 * data; onUnlock clears that pointer before unmapping. A render-target image keeps a system-memory
 * copy beside its default-pool texture. Locks map the copy, written locks upload it on unlock, and
 * endDraw reads drawn pixels back into it. releaseDefaultPool drops the texture and surface, and
 * getDeviceTexture rebuilds them from the copy when they are next needed.
 */
#include "graphics/device_objects.h"

#include <cstring>

#include "graphics/graphics.h"
#include "graphics/renderer_d3d.h"

namespace Kesh {

using namespace Platform;

namespace {
// Lock flags of the device for the engine's 1 read, 2 write, 4 discard.
uint32_t textureLockFlags(int flags, bool discardWhenWriteOnly) {
    // A write-only lock (2) gets LockDiscard only when discardWhenWriteOnly is set. A read lock
    // (1) is read-only and leaves no dirty region.
    uint32_t f = 0;
    if (!(flags & Lockable::kWrite)) f |= LockReadOnly | LockNoDirtyUpdate;
    if ((flags & ImageData::kDiscard) ||
        (discardWhenWriteOnly && (flags & Lockable::kWrite) && !(flags & Lockable::kRead)))
        f |= LockDiscard;
    return f;
}
}  // namespace

// --- ImageData ------------------------------------------------------------------------

ImageData::ImageData(Renderer* r, const utf8string& n, int w, int h, int tw, int th, int f)
    : format(f), bytesPerPixel(bytesPerPixelOfFormat(f)), width(w), height(h), textureWidth(tw), textureHeight(th),
      lastUse(r ? r->getLastPurgeTime() : 0), renderer(r), name(n) {}

ImageData::~ImageData() {
    if (renderer) renderer->unregisterDeviceObject(this);
}

void ImageData::clearPixels() {
    if (!lock(kWrite | kDiscard)) return;
    if (uint8_t* p = getPixels()) {
        // Clears one row and one column past the image when the texture is larger. A 100 by 50
        // image in a 128 by 64 texture clears 51 rows of 101 pixels, each row found by pitch.
        const int rows = height + (textureHeight > height ? 1 : 0);
        const int cols = width + (textureWidth > width ? 1 : 0);
        for (int y = 0; y < rows; ++y) std::memset(p + size_t(y) * pitch, 0, size_t(cols) * bytesPerPixel);
    }
    unlock();
}

// --- managed textures -----------------------------------------------------------------

ImageDataD3D::ImageDataD3D(RendererD3D* r, const utf8string& n, int w, int h, int tw, int th, int f,
                           std::shared_ptr<RenderTexture> t)
    : ImageData(r, n, w, h, tw, th, f), d3d(r), texture(std::move(t)) {}

bool ImageDataD3D::onLock(int flags) {
    if (!texture) return false;
    LockedRect locked;
    // Maps the whole of mip level 0; a plain write gets no discard here.
    if (failed(texture->lockRect(0, &locked, nullptr, textureLockFlags(flags, false)))) return false;
    pitch = locked.pitch;
    pixels = locked.bits;
    return true;
}

bool ImageDataD3D::onUnlock() {
    // Cleared first, so no pointer into unmapped memory stays behind even when unlocking fails.
    pixels = nullptr;
    return texture && succeeded(texture->unlockRect(0));
}

void ImageDataD3D::bind() {
    if (d3d && d3d->getDevice()) d3d->getDevice()->setTexture(0, getDeviceTexture());
}

// --- render targets -------------------------------------------------------------------

RenderTargetD3D::RenderTargetD3D(RendererD3D* r, std::shared_ptr<RenderSurface> s, int w, int h)
    : RenderTarget(w, h), targetRenderer(r), surface(std::move(s)) {}

bool RenderTargetD3D::isValid() {
    // A surface released with the default pool is rebuilt before answering.
    if (!surface) restoreSurface();
    return surface != nullptr;
}

std::shared_ptr<Graphics> RenderTargetD3D::createGraphics() {
    // selfRef is set by create; the Graphics gets the target's own shared pointer from it.
    return std::make_shared<Graphics>(targetRenderer, selfRef.lock());
}

ImageDataRenderTargetD3D::ImageDataRenderTargetD3D(RendererD3D* r, const utf8string& n,
                                                   std::shared_ptr<RenderSurface> renderSurface,
                                                   std::shared_ptr<RenderTexture> t,
                                                   std::shared_ptr<RenderSurface> copy, int w, int h, int tw, int th,
                                                   int f, Platform::PixelFormat df)
    : RenderTargetD3D(r, std::move(renderSurface), tw, th), ImageDataD3D(r, n, w, h, tw, th, f, std::move(t)),
      systemCopy(std::move(copy)), d3dFormat(df) {
    hasAlpha = formatHasAlpha(f);
}

std::shared_ptr<ImageDataRenderTargetD3D> ImageDataRenderTargetD3D::create(
    RendererD3D* r, const utf8string& n, std::shared_ptr<RenderSurface> renderSurface,
    std::shared_ptr<RenderTexture> t, std::shared_ptr<RenderSurface> copy, int w, int h, int tw, int th, int f,
    Platform::PixelFormat df) {
    auto target = std::make_shared<ImageDataRenderTargetD3D>(r, n, std::move(renderSurface), std::move(t),
                                                             std::move(copy), w, h, tw, th, f, df);
    // setSelf needs an existing shared_ptr, so it runs after make_shared.
    target->setSelf(target);
    return target;
}

bool ImageDataRenderTargetD3D::onLock(int flags) {
    if (!systemCopy) return false;
    LockedRect locked;
    // Locks map the system copy, not the render texture; a write-only lock discards the copy's old
    // contents.
    if (failed(systemCopy->lockRect(&locked, nullptr, textureLockFlags(flags, true)))) return false;
    pitch = locked.pitch;
    pixels = locked.bits;
    return true;
}

bool ImageDataRenderTargetD3D::onUnlock() {
    pixels = nullptr;
    if (!systemCopy || failed(systemCopy->unlockRect())) return false;
    // A read-only lock leaves nothing to upload. A written copy is pushed to the device surface,
    // which is rebuilt first if it was released.
    if (!(lockFlags_ & kWrite)) return true;
    if (!surface) restoreSurface();
    const auto& device = d3d ? d3d->getDevice() : nullptr;
    return device && surface && succeeded(device->updateSurface(systemCopy, nullptr, surface, nullptr));
}

void ImageDataRenderTargetD3D::endDraw() {
    // A null rectangle marks the whole texture dirty. The drawn surface is then read back so that
    // later locks of the copy see it.
    if (const auto t = getDeviceTexture()) t->addDirtyRect(nullptr);
    if (!surface) restoreSurface();
    const auto& device = d3d ? d3d->getDevice() : nullptr;
    if (device && surface && systemCopy) device->getRenderTargetData(surface, systemCopy);
}

void ImageDataRenderTargetD3D::recreate() {
    pixels = nullptr;
    const auto& device = d3d ? d3d->getDevice() : nullptr;
    if (!device) return;
    int w = ImageData::width, h = ImageData::height;
    d3d->roundTextureSize(w, h);
    std::shared_ptr<RenderTexture> t;
    // Each failure returns with the old texture and surface untouched; the size is rounded by the
    // renderer first.
    if (failed(device->createTexture(w, h, 1, UsageRenderTarget, d3dFormat, Pool::Default, &t)) || !t) return;
    std::shared_ptr<RenderSurface> s;
    if (failed(t->getSurfaceLevel(0, &s)) || !s) return;
    texture = std::move(t);
    surface = std::move(s);
    // The copy is uploaded only when its size matches the new surface.
    if (systemCopy && systemCopy->width() == surface->width() && systemCopy->height() == surface->height())
        device->updateSurface(systemCopy, nullptr, surface, nullptr);
}

void ImageDataRenderTargetD3D::releaseDefaultPool() {
    if (texture) {
        texture.reset();
        // The lock count restarts at 0 only when a texture was held. The system copy stays, so
        // recreate can refill a new texture from it.
        lockCount_ = 0;
    }
    surface.reset();
}

void ImageDataRenderTargetD3D::releaseDeviceMemory() {
    // With the system copy gone too, getDeviceTexture cannot recreate and returns null.
    texture.reset();
    systemCopy.reset();
}

void ImageDataRenderTargetD3D::bind() {
    if (d3d && d3d->getDevice()) d3d->getDevice()->setTexture(0, getDeviceTexture());
}

std::shared_ptr<RenderTexture> ImageDataRenderTargetD3D::getDeviceTexture() {
    // Lazily rebuilds the default-pool texture after releaseDefaultPool.
    if (!texture && systemCopy) recreate();
    return texture;
}

// --- buffers ------------------------------------------------------------------------------

VertexBufferD3D::VertexBufferD3D(RendererD3D* r, int n) : VertexBuffer(n), renderer(r) {
    const auto& device = r ? r->getDevice() : nullptr;
    // Without a device the buffer stays null and every onLock fails.
    if (!device) return;
    uint32_t usage = UsageDynamic | UsageWriteOnly;
    if (!r->hasHardwareTransform()) usage |= UsageSoftwareProcessing;
    device->createVertexBuffer(getSizeInBytes(), usage, Pool::Default, &buffer);
}

VertexBufferD3D::~VertexBufferD3D() {
    if (lockCount_ > 0 && buffer) buffer->unlock();
}

bool VertexBufferD3D::onLock(int flags) {
    // A discard restarts used before any check, so used is 0 even when the lock then fails.
    // Without discard, LockNoOverwrite is requested.
    if (flags & ImageData::kDiscard) used = 0;
    if (renderer && renderer->checkDeviceLost()) return false;
    if (!buffer) return false;
    void* p = nullptr;
    const uint32_t lockFlags = (flags & ImageData::kDiscard) ? LockDiscard : LockNoOverwrite;
    if (failed(buffer->lock(0, 0, &p, lockFlags))) return false;
    data = static_cast<uint8_t*>(p);
    return true;
}

bool VertexBufferD3D::onUnlock() {
    data = nullptr;
    return buffer && succeeded(buffer->unlock());
}

void VertexBufferD3D::release() {
    if (lockCount_ > 0) {
        // Nested locks are collapsed to one, so the single unlock unmaps the buffer before it is
        // dropped.
        lockCount_ = 1;
        unlock();
    }
    data = nullptr;
    buffer.reset();
}

IndexBufferD3D::IndexBufferD3D(RendererD3D* r, int n) : IndexBuffer(n) {
    const auto& device = r ? r->getDevice() : nullptr;
    if (!device) return;
    // Uses 16-bit indices and, unlike the vertex buffer, no software-processing flag.
    device->createIndexBuffer(getSizeInBytes(), UsageDynamic | UsageWriteOnly, Platform::PixelFormat::Index16,
                              Pool::Default, &buffer);
}

IndexBufferD3D::~IndexBufferD3D() {
    if (lockCount_ > 0 && buffer) buffer->unlock();
}

bool IndexBufferD3D::onLock(int flags) {
    // The same as the vertex buffer, but with no device-lost check.
    if (flags & ImageData::kDiscard) used = 0;
    if (!buffer) return false;
    void* p = nullptr;
    const uint32_t lockFlags = (flags & ImageData::kDiscard) ? LockDiscard : LockNoOverwrite;
    if (failed(buffer->lock(0, 0, &p, lockFlags))) return false;
    data = static_cast<uint8_t*>(p);
    return true;
}

bool IndexBufferD3D::onUnlock() {
    data = nullptr;
    return buffer && succeeded(buffer->unlock());
}

void IndexBufferD3D::release() {
    // Drops the buffer without unlocking it and only zeroes the count.
    data = nullptr;
    lockCount_ = 0;
    buffer.reset();
}

}  // namespace Kesh
