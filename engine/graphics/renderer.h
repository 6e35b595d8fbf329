#pragma once
// Kesh::Renderer: the engine's renderer. One per application, made by the
// "Renderer" setup entry. It owns the drawing device and what lives on it:
// the back buffer's render target and drawing context, the one dynamic
// vertex buffer and index buffer all drawing shares, the registry of
// textures made on the device, and the cached device state. Drawing code
// never talks to the device: the drawing context writes vertices and
// indices into the shared buffers and hands RenderBatch records to
// drawBatch. The concrete renderer is RendererD3D (renderer_d3d.h).

#include <cstdint>
#include <memory>

#include "core/kesh_vector.h"
#include "script/lua_object.h"
#include "core/messages.h"
#include "core/object_model.h"
#include "core/utf8string.h"
#include "graphics/color.h"
#include "graphics/device_objects.h"
#include "graphics/render_batch.h"

namespace Kesh {

class Application;
class Image;
class LuaState;

// Results of init and reinit.
enum eRendererError : int {
    RendererErrorNone = 0,
    RendererErrorNoLibrary = 2,
    RendererErrorNoWindow = 3,
    RendererErrorNoCreateFunction = 4,
    RendererErrorReinitFailed = 5,
    RendererErrorNoDirectX = 6,
    RendererErrorNoAdapter = 7,
    RendererErrorNoDisplayMode = 8,
    RendererErrorNoHardware = 9,
    RendererErrorTextureSize = 10,
    RendererErrorNoFittingMode = 11,
    RendererErrorAdapterId = 12,
    RendererErrorCreateDevice = 13,
    RendererErrorNoDevice = 14,
};

class Renderer : public LuaObject, public iMessageListener {
public:
    // Indices are 16-bit: the vertex buffer never holds more vertices than
    // they can name.
    static constexpr int kMaxVertexCapacity = 65536;
    static constexpr int64_t kIdleTextureMs = 500;

    explicit Renderer(Application* application);
    ~Renderer() override;

    // "alwaysPad", "vertices", "zBuffer": effective before init.
    void setup(const LuaVar& setupTable) override;

    virtual int init() = 0;
    virtual int reinit() = 0;
    virtual int reservedQuery() = 0;
    // Pixel projection for an off-screen target of that size.
    virtual void setProjection(float width, float height) = 0;
    // Projection of the back buffer, letterbox included.
    virtual void setBackBufferProjection() = 0;
    virtual void beginFrame() = 0;
    // True when the frame may be presented.
    virtual bool endFrame() = 0;
    virtual void present() {}
    virtual void releaseResources();
    virtual int restore() = 0;
    virtual bool isDeviceLost() const = 0;
    // Asks the device; sets and returns the lost flag.
    virtual bool checkDeviceLost() = 0;
    virtual void setDeviceLost(bool lost) = 0;
    virtual void setBackBufferTarget(const std::shared_ptr<RenderTarget>& target);
    virtual void setBlendMode(int mode) = 0;
    virtual void setAlphaBlendEnabled(bool on) = 0;
    virtual void setRenderTarget(const std::shared_ptr<RenderTarget>& target);
    virtual void setTexture(const std::shared_ptr<ImageData>& texture);
    // flags: 1 the colour target, 2 the depth buffer.
    virtual void clear(const Color& color, int flags) = 0;
    virtual void drawBatch(const RenderBatch& batch) = 0;
    // A texture, with the size fallbacks: the size asked, then both sides
    // rounded up to powers of two, then a square of the larger.
    virtual std::shared_ptr<ImageData> createImageData(const utf8string& name, int accessMode, int width, int height,
                                                       int format, bool clear, bool registerIt);
    virtual std::shared_ptr<ImageData> createRenderTargetImageData(const utf8string& name, int width, int height,
                                                                   int format, bool clear, bool registerIt);
    // One attempt each.
    virtual std::shared_ptr<ImageData> createTexture(const utf8string& name, int accessMode, int width, int height,
                                                     int format, bool clear, bool registerIt) = 0;
    virtual std::shared_ptr<ImageData> createRenderTargetTexture(const utf8string& name, int width, int height,
                                                                 int format, bool clear, bool registerIt) = 0;
    // A registered 32-bit texture of exactly that size whose pixels are the
    // block given (ARGB words, rows without gaps), taken over without a
    // copy; null, with the block left as it was, where the device cannot
    // take it (the caller makes a texture and copies into it).
    virtual std::shared_ptr<ImageData> createImageDataOver(const utf8string& name, int width, int height,
                                                           Platform::ZeroedMemory& pixels) {
        (void)name, (void)width, (void)height, (void)pixels;
        return nullptr;
    }
    virtual std::shared_ptr<ImageData> getBackBufferImage() = 0;
    // Every registered texture gives up its default-pool memory.
    virtual void releaseDeviceTextures();
    virtual void evictManagedResources() {}
    virtual void notifyDeviceTextures();
    virtual void updateCursor() {}

    // Window messages 514 and 519 re-initialise, 517 too in full screen;
    // 524 updates the cursor.
    void onMessage(const Message& message) override;

    // The Lua class "Renderer" with its three setters.
    static void registerLuaClass(LuaState* state);

    // An image of one frame over a new registered 32-bit texture of that
    // size; made also when the texture could not be (its frame then has
    // none).
    std::shared_ptr<Image> createImage(const utf8string& name, int accessMode, int width, int height);

    void registerDeviceObject(const std::shared_ptr<ImageData>& texture);
    // Drops the texture's entries and those of textures that are gone.
    void unregisterDeviceObject(ImageData* texture);
    // The first live registered texture of that name.
    std::shared_ptr<ImageData> findImageData(const utf8string& name);
    // Textures last used more than 500 ms before nowMs give up their
    // default-pool memory.
    void purgeIdleTextures(int64_t nowMs);
    static utf8string getErrorText(int code);
    void roundTextureSize(int& width, int& height) const;
    static int nextPowerOfTwo(int value);

    // Setters of the Lua class.
    void setAlwaysPad(bool value) { alwaysPad = value; }
    // Clamped to 1..65536: indices are 16-bit.
    void setVertexCapacity(int value);
    void setZBuffer(bool value) { zBuffer = value; }

    bool isInitialised() const { return initialised; }
    bool hasSeparateAlphaBlend() const { return separateAlphaBlend; }
    bool needsPow2Textures() const { return pow2Textures; }
    bool needsSquareTextures() const { return squareTextures; }
    bool getAlwaysPad() const { return alwaysPad; }
    bool getZBuffer() const { return zBuffer; }
    int getVertexCapacity() const { return vertexCapacity; }
    int getMaxTextureWidth() const { return maxTextureWidth; }
    int getMaxTextureHeight() const { return maxTextureHeight; }
    const std::shared_ptr<RenderTarget>& getBackBufferTarget() const { return backBufferTarget; }
    const std::shared_ptr<Graphics>& getBackBufferGraphics() const { return backBufferGraphics; }
    const std::shared_ptr<VertexBuffer>& getVertexBuffer() const { return vertexBuffer; }
    const std::shared_ptr<IndexBuffer>& getIndexBuffer() const { return indexBuffer; }
    const std::shared_ptr<RenderTarget>& getCurrentTarget() const { return currentTarget; }
    const std::shared_ptr<ImageData>& getCurrentTexture() const { return currentTexture; }
    int64_t getLastPurgeTime() const { return lastPurgeTime; }
    float getAspectCorrectionX() const { return aspectCorrectionX; }
    float getAspectCorrectionY() const { return aspectCorrectionY; }
    Application* getApplication() const { return application; }
    size_t registeredTextureCount();

protected:
    // Calls fn on every live registered texture, on a snapshot of the list
    // taken under the mutex: a hook may release textures (which unregister
    // themselves) without disturbing the walk.
    template <typename F>
    void forEachTexture(F fn);

    bool initialised = false;
    bool separateAlphaBlend = true;
    bool pow2Textures = false;
    bool squareTextures = false;
    bool alwaysPad = false;
    bool zBuffer = false;
    std::shared_ptr<RenderTarget> backBufferTarget;
    std::shared_ptr<VertexBuffer> vertexBuffer;
    std::shared_ptr<IndexBuffer> indexBuffer;
    // A registered texture: a weak pointer, and its address to find the
    // entry from the texture's destructor, when the pointer has expired.
    struct DeviceObject {
        ImageData* address = nullptr;
        std::weak_ptr<ImageData> texture;
    };
    KeshVector<DeviceObject> deviceObjects;
    int maxTextureWidth = -1, maxTextureHeight = -1;
    int fallbackMaxTextureWidth = 2048, fallbackMaxTextureHeight = 2048;
    int vertexCapacity = 40000;
    std::shared_ptr<RenderTarget> currentTarget;
    std::shared_ptr<ImageData> currentTexture;
    std::shared_ptr<Graphics> backBufferGraphics;
    int64_t lastPurgeTime = 0;
    MutexWin32 mutex{"Renderer"};
    float aspectCorrectionX = 1, aspectCorrectionY = 1;
    int addressU = AddressModeClamp, addressV = AddressModeClamp;
    Application* application = nullptr;
};

}  // namespace Kesh
