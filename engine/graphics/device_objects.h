#pragma once
// What the renderer keeps on the device: textures (Kesh::ImageData),
// render targets (the back buffer and textures that can be drawn into), and
// the one dynamic vertex buffer and index buffer that all drawing shares.
// The base classes hold what every renderer has; the *D3D classes live on
// the render-device layer (platform/render_device.h).

#include <cstdint>
#include <memory>

#include "core/object_model.h"
#include "core/utf8string.h"
#include "platform/render_device.h"

namespace Kesh {

class Renderer;
class RendererD3D;
class Graphics;

// A texture. Lock flags: 1 read, 2 write, 4 discard the old contents.
class ImageData : public Lockable, public BaseObject {
public:
    static constexpr int kDiscard = 4;

    ImageData(Renderer* renderer, const utf8string& name, int width, int height, int textureWidth,
              int textureHeight, int format);
    // Unregisters from the renderer.
    ~ImageData() override;

    virtual void bind() {}
    // The device-texture notifications the renderer broadcasts.
    virtual void releaseDefaultPool() {}
    virtual void recreate() {}
    virtual void preRelease() {}
    virtual void releaseDeviceMemory() {}
    virtual void lastHook() {}
    virtual bool isUsable() { return true; }
    virtual uint8_t* getPixels() = 0;
    // Zeroes the image (and one more row and column where the texture is
    // larger than the image).
    virtual void clearPixels();

    int getFormat() const { return format; }
    int getBytesPerPixel() const { return bytesPerPixel; }
    int getPitch() const { return pitch; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getTextureWidth() const { return textureWidth; }
    int getTextureHeight() const { return textureHeight; }
    bool getHasAlpha() const { return hasAlpha; }
    int64_t getLastUse() const { return lastUse; }
    void setLastUse(int64_t ms) { lastUse = ms; }
    Renderer* getRenderer() const { return renderer; }
    void detachRenderer() { renderer = nullptr; }
    const utf8string& getName() const { return name; }

protected:
    int format = 0;
    int bytesPerPixel = 4;
    int pitch = 0;
    int width = 0, height = 0;
    int textureWidth = 0, textureHeight = 0;
    bool hasAlpha = true;
    int64_t lastUse = 0;
    Renderer* renderer = nullptr;
    utf8string name;
};

// A managed texture: it survives device loss.
class ImageDataD3D : public ImageData {
public:
    ImageDataD3D(RendererD3D* renderer, const utf8string& name, int width, int height, int textureWidth,
                 int textureHeight, int format, std::shared_ptr<Platform::RenderTexture> texture);

    bool onLock(int flags) override;
    bool onUnlock() override;
    void bind() override;
    void releaseDeviceMemory() override { texture.reset(); }
    uint8_t* getPixels() override { return pixels; }
    virtual std::shared_ptr<Platform::RenderTexture> getDeviceTexture() { return texture; }

protected:
    RendererD3D* d3d = nullptr;
    uint8_t* pixels = nullptr;
    std::shared_ptr<Platform::RenderTexture> texture;
};

class RenderTarget {
public:
    RenderTarget(int w, int h) : width(w), height(h) {}
    virtual ~RenderTarget() = default;
    virtual void beginDraw() = 0;
    virtual void endDraw() = 0;
    virtual void releaseDeviceObject() = 0;
    virtual void restoreSurface() {}
    virtual bool isValid() { return true; }
    virtual std::shared_ptr<Graphics> createGraphics() = 0;

    int getWidth() const { return width; }
    int getHeight() const { return height; }

protected:
    int width, height;
};

// A target over a device surface (the back buffer's, or a texture's).
class RenderTargetD3D : public RenderTarget {
public:
    RenderTargetD3D(RendererD3D* renderer, std::shared_ptr<Platform::RenderSurface> surface, int width, int height);

    void beginDraw() override {}
    void endDraw() override {}
    void releaseDeviceObject() override { surface.reset(); }
    bool isValid() override;
    std::shared_ptr<Graphics> createGraphics() override;

    const std::shared_ptr<Platform::RenderSurface>& getSurface() const { return surface; }
    // The shared pointer that owns this target, for its drawing contexts.
    void setSelf(const std::shared_ptr<RenderTarget>& self) { selfRef = self; }

protected:
    std::weak_ptr<RenderTarget> selfRef;
    RendererD3D* targetRenderer = nullptr;
    std::shared_ptr<Platform::RenderSurface> surface;
};

// A texture that can be drawn into. Its device texture lives in the
// default pool and goes with a reset; the system-memory copy keeps what
// was drawn, and the texture is re-created from it when next needed.
class ImageDataRenderTargetD3D : public RenderTargetD3D, public ImageDataD3D {
public:
    ImageDataRenderTargetD3D(RendererD3D* renderer, const utf8string& name,
                             std::shared_ptr<Platform::RenderSurface> renderSurface,
                             std::shared_ptr<Platform::RenderTexture> texture,
                             std::shared_ptr<Platform::RenderSurface> systemCopy, int width, int height,
                             int textureWidth, int textureHeight, int format, Platform::PixelFormat d3dFormat);

    // Made by the renderer only: sets the target's shared self.
    static std::shared_ptr<ImageDataRenderTargetD3D> create(
        RendererD3D* renderer, const utf8string& name, std::shared_ptr<Platform::RenderSurface> renderSurface,
        std::shared_ptr<Platform::RenderTexture> texture, std::shared_ptr<Platform::RenderSurface> systemCopy,
        int width, int height, int textureWidth, int textureHeight, int format, Platform::PixelFormat d3dFormat);

    bool onLock(int flags) override;
    bool onUnlock() override;
    void endDraw() override;
    void restoreSurface() override { recreate(); }
    void recreate() override;
    void releaseDefaultPool() override;
    void releaseDeviceMemory() override;
    void bind() override;
    std::shared_ptr<Platform::RenderTexture> getDeviceTexture() override;
    const std::shared_ptr<Platform::RenderSurface>& getSystemCopy() const { return systemCopy; }

private:
    std::shared_ptr<Platform::RenderSurface> systemCopy;
    Platform::PixelFormat d3dFormat;
};

// The shared dynamic buffers. Lock flags: 2 write, 4 discard (filling
// starts again at 0). `used` counts the elements handed out since the last
// discard.
class GpuBuffer : public Lockable {
public:
    GpuBuffer(int capacity, int stride) : capacity(capacity), stride(stride) {}
    uint8_t* getData() const { return lockCount_ > 0 ? data : nullptr; }
    virtual void release() = 0;

    int getCapacity() const { return capacity; }
    int getStride() const { return stride; }
    int getSizeInBytes() const { return capacity * stride; }
    int getUsed() const { return used; }
    void setUsed(int value) { used = value; }

protected:
    int capacity;
    int stride;
    int used = 0;
    uint8_t* data = nullptr;
};

class VertexBuffer : public GpuBuffer {
public:
    explicit VertexBuffer(int capacity) : GpuBuffer(capacity, int(sizeof(Platform::Vertex))) {}
};

class IndexBuffer : public GpuBuffer {
public:
    explicit IndexBuffer(int capacity) : GpuBuffer(capacity, 2) {}
};

class VertexBufferD3D : public VertexBuffer {
public:
    VertexBufferD3D(RendererD3D* renderer, int capacity);
    ~VertexBufferD3D() override;
    bool onLock(int flags) override;
    bool onUnlock() override;
    void release() override;
    const std::shared_ptr<Platform::RenderVertexBuffer>& getDeviceBuffer() const { return buffer; }

private:
    RendererD3D* renderer;
    std::shared_ptr<Platform::RenderVertexBuffer> buffer;
};

class IndexBufferD3D : public IndexBuffer {
public:
    IndexBufferD3D(RendererD3D* renderer, int capacity);
    ~IndexBufferD3D() override;
    bool onLock(int flags) override;
    bool onUnlock() override;
    void release() override;
    const std::shared_ptr<Platform::RenderIndexBuffer>& getDeviceBuffer() const { return buffer; }

private:
    std::shared_ptr<Platform::RenderIndexBuffer> buffer;
};

}  // namespace Kesh

namespace Kesh {

// What a frame of an image offers the renderer: the texture it shows (the
// device cursor takes its picture from it).
class iTexturedFrame {
public:
    virtual ~iTexturedFrame() = default;
    virtual std::shared_ptr<ImageData> getFrameTexture() const = 0;
};

}  // namespace Kesh
