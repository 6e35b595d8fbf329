/*
 * Maps pixel formats to byte sizes and alpha, and decides which render batches can be merged.
 * Keeps a mutex-guarded list of weak texture registrations and binds the renderer's options to Lua
 * setters. Selects render targets and projections, retries texture creation at rounded sizes when
 * one is refused, reacts to window messages, and purges idle textures. Walks over textures
 * snapshot the live ones under the mutex and call into them only after unlocking.
 */
#include "graphics/renderer.h"

#include "script/application.h"
#include "window/game_window.h"
#include "window/input_messages.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "graphics/graphics.h"
#include "graphics/image.h"

namespace Kesh {

// RGB24 gives 3; an unknown value such as 7 gives 4.
int bytesPerPixelOfFormat(int format) {
    switch (format) {
    case PixelFormatARGB16:
    case PixelFormatRGB565: return 2;
    case PixelFormatRGB24: return 3;
    case PixelFormatAlpha8:
    case PixelFormatLuminance8: return 1;
    default: return 4;
    }
}

bool formatHasAlpha(int format) {
    return format == PixelFormatARGB32 || format == PixelFormatARGB16 || format == PixelFormatAlpha8;
}

uint16_t* RenderBatch::indexData() const {
    if (!indexBuffer) return nullptr;
    uint8_t* data = indexBuffer->getData();
    // firstIndex counts 16-bit indices, so firstIndex 6 starts 12 bytes in.
    return data ? reinterpret_cast<uint16_t*>(data) + firstIndex : nullptr;
}

bool RenderBatch::canMerge(const RenderBatch& next) const {
    // Batches on different buffers or of different types never merge.
    if (vertexBuffer != next.vertexBuffer || indexBuffer != next.indexBuffer || type != next.type) return false;
    if (type == Clear) return clearColor == next.clearColor;
    // Only primitive 0 merges, so strip and fan batches are always drawn alone.
    return texture == next.texture && blendMode == next.blendMode && addressU == next.addressU &&
           addressV == next.addressV && alphaBlend == next.alphaBlend && primitive == 0 && next.primitive == 0;
}

Renderer::Renderer(Application* app) : application(app) { setLuaClass("Renderer"); }

Renderer::~Renderer() {
    // Textures that outlive the renderer must not call back into it.
    mutex.lock();
    // The list is copied and cleared under the lock, and detaching runs after unlocking, so no
    // texture call happens with the mutex held.
    KeshVector<DeviceObject> objects = deviceObjects;
    deviceObjects.clear();
    mutex.unlock();
    for (const DeviceObject& entry : objects)
        if (auto texture = entry.texture.lock()) texture->detachRenderer();
}

void Renderer::setup(const LuaVar& setupTable) {
    LuaObject::setup(setupTable);
    // Without a Lua class (no Lua state) the setters are applied directly.
    if (!luaTable.isTrue() && setupTable.isTable()) {
        bool flag = false;
        if (setupTable.getBool("alwaysPad", flag)) setAlwaysPad(flag);
        if (setupTable.getBool("zBuffer", flag)) setZBuffer(flag);
        int vertices = 0;
        // The value goes through the same clamping as the Lua setter.
        if (setupTable.getInt("vertices", vertices)) setVertexCapacity(vertices);
    }
}

void Renderer::setVertexCapacity(int value) {
    // 0 or a negative value gives 1; values above kMaxVertexCapacity give kMaxVertexCapacity.
    vertexCapacity = value < 1 ? 1 : (value > kMaxVertexCapacity ? kMaxVertexCapacity : value);
}

void Renderer::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<LuaObject>(state, "Renderer", "LuaObject");
    if (!cls.isTable()) return;
    LuaClassBinder<Renderer> binder(state, cls);
    binder.method("setAlwaysPad", &Renderer::setAlwaysPad)
        .method("setVertices", &Renderer::setVertexCapacity)
        .method("setZBuffer", &Renderer::setZBuffer);
    // These setters entries let assigning alwaysPad, vertices or zBuffer on the Lua object call
    // the bound methods.
    cls.getSetters().rawSetField("alwaysPad", cls.rawGetField("setAlwaysPad"));
    cls.getSetters().rawSetField("vertices", cls.rawGetField("setVertices"));
    cls.getSetters().rawSetField("zBuffer", cls.rawGetField("setZBuffer"));
}

template <typename F>
void Renderer::forEachTexture(F fn) {
    mutex.lock();
    // The snapshot holds strong references, so each texture stays alive while fn runs even if it
    // is unregistered in the meantime; expired entries are skipped.
    std::vector<std::shared_ptr<ImageData>> live;
    live.reserve(size_t(deviceObjects.size()));
    for (const DeviceObject& entry : deviceObjects)
        if (auto texture = entry.texture.lock()) live.push_back(std::move(texture));
    mutex.unlock();
    for (const auto& texture : live) fn(*texture);
}

void Renderer::releaseDeviceTextures() {
    forEachTexture([](ImageData& t) { t.releaseDefaultPool(); });
}

void Renderer::notifyDeviceTextures() {
    forEachTexture([](ImageData& t) { t.lastHook(); });
}

// Textures release their default pool, then preRelease, then their device memory, while they stay
// registered. The buffers, targets and current texture are dropped afterwards.
void Renderer::releaseResources() {
    releaseDeviceTextures();
    forEachTexture([](ImageData& t) { t.preRelease(); });
    forEachTexture([](ImageData& t) { t.releaseDeviceMemory(); });
    vertexBuffer.reset();
    indexBuffer.reset();
    backBufferTarget.reset();
    backBufferGraphics.reset();
    currentTexture.reset();
    currentTarget.reset();
}

void Renderer::setBackBufferTarget(const std::shared_ptr<RenderTarget>& target) {
    backBufferTarget = target;
    // A null target clears both the target and its graphics.
    backBufferGraphics = target ? target->createGraphics() : nullptr;
}

void Renderer::setRenderTarget(const std::shared_ptr<RenderTarget>& target) {
    // A null target is ignored and the current one is kept. The back buffer uses its own
    // projection; other targets use their pixel size.
    if (!target) return;
    currentTarget = target;
    if (target == backBufferTarget)
        setBackBufferProjection();
    else
        setProjection(float(target->getWidth()), float(target->getHeight()));
}

void Renderer::setTexture(const std::shared_ptr<ImageData>& texture) {
    // The last use is stamped with the time of the last purge, not the current time, and only for
    // textures that have a renderer.
    if (texture && texture->getRenderer()) texture->setLastUse(lastPurgeTime);
    currentTexture = texture;
}

std::shared_ptr<ImageData> Renderer::createImageData(const utf8string& name, int accessMode, int width, int height,
                                                     int format, bool clear, bool registerIt) {
    if (auto t = createTexture(name, accessMode, width, height, format, clear, registerIt)) return t;
    // After the exact size, each axis is rounded up to a power of two, then the larger one is used
    // on both. 100x300 tries 100x300, then 128x512, then 512x512; a size equal to the previous
    // attempt is skipped.
    const int w2 = nextPowerOfTwo(width), h2 = nextPowerOfTwo(height);
    if (w2 != width || h2 != height)
        if (auto t = createTexture(name, accessMode, w2, h2, format, clear, registerIt)) return t;
    const int s = std::max(w2, h2);
    if (width != s || height != s)
        if (auto t = createTexture(name, accessMode, s, s, format, clear, registerIt)) return t;
    return nullptr;
}

std::shared_ptr<ImageData> Renderer::createRenderTargetImageData(const utf8string& name, int width, int height,
                                                                 int format, bool clear, bool registerIt) {
    if (auto t = createRenderTargetTexture(name, width, height, format, clear, registerIt)) return t;
    const int w2 = nextPowerOfTwo(width), h2 = nextPowerOfTwo(height);
    if (w2 != width || h2 != height)
        if (auto t = createRenderTargetTexture(name, w2, h2, format, clear, registerIt)) return t;
    const int s = std::max(w2, h2);
    if (width != s || height != s)
        if (auto t = createRenderTargetTexture(name, s, s, format, clear, registerIt)) return t;
    return nullptr;
}

std::shared_ptr<Image> Renderer::createImage(const utf8string& name, int accessMode, int width, int height) {
    // A single-frame image is built even when every creation attempt fails; its frame then has no
    // texture.
    return std::make_shared<Image>(createImageData(name, accessMode, width, height, PixelFormatARGB32, false, true), 1);
}

void Renderer::onMessage(const Message& message) {
    switch (message.id) {
    case MessageId::FullScreenChanged:
    case MessageId::Resized: reinit(); break;
    case MessageId::MinimizedChanged: {
        const auto& window = application ? application->getWindow() : nullptr;
        // A change in minimized state only reinitialises in full screen.
        if (window && window->isFullScreen()) reinit();
        break;
    }
    case MessageId::CursorChanged: updateCursor(); break;
    default: break;
    }
}

void Renderer::registerDeviceObject(const std::shared_ptr<ImageData>& texture) {
    if (!texture) return;
    mutex.lock();
    // Entries are appended without a duplicate check, and the raw address is stored so the entry
    // can still be matched after the weak reference expires.
    deviceObjects.pushBack(DeviceObject{texture.get(), texture});
    mutex.unlock();
}

void Renderer::unregisterDeviceObject(ImageData* texture) {
    mutex.lock();
    // The loop walks backwards so erasing does not skip entries, and it also prunes every expired
    // entry.
    for (int i = deviceObjects.size() - 1; i >= 0; --i) {
        const DeviceObject& entry = deviceObjects[i];
        if (entry.address == texture || entry.texture.expired()) deviceObjects.erase(i);
    }
    mutex.unlock();
}

std::shared_ptr<ImageData> Renderer::findImageData(const utf8string& name) {
    // The first live texture with the name is returned as a strong reference; otherwise null.
    std::shared_ptr<ImageData> found;
    mutex.lock();
    for (const DeviceObject& entry : deviceObjects) {
        auto texture = entry.texture.lock();
        if (texture && texture->getName() == name) {
            found = std::move(texture);
            break;
        }
    }
    mutex.unlock();
    return found;
}

size_t Renderer::registeredTextureCount() {
    mutex.lock();
    const size_t n = size_t(deviceObjects.size());
    mutex.unlock();
    return n;
}

void Renderer::purgeIdleTextures(int64_t nowMs) {
    // The purge time is stored first, so textures stamped afterwards in setTexture count as used
    // now. Textures whose stamp is older than nowMs minus kIdleTextureMs lose their default pool.
    lastPurgeTime = nowMs;
    forEachTexture([nowMs](ImageData& t) {
        if (t.getLastUse() < nowMs - kIdleTextureMs) t.releaseDefaultPool();
    });
}

utf8string Renderer::getErrorText(int code) {
    // Code 1 and any unlisted code give "Unknown error.".
    switch (code) {
    case 0: return "None.";
    case 2: return "DirectX DLL not found.\nPlease make sure DirectX 9 or higher is installed.";
    case 3: return "No window handle.";
    case 4: return "No DirectX create function.";
    case 5: return "Re-initialization failed.";
    case 6: return "Failed to create a DirectX object.";
    case 7: return "Couldn't find any adapters.";
    case 8: return "Getting the current adapter's display mode failed.";
    case 9:
        return "No adapter supports hardware acceleration.\nPlease make DirectX and hardware acceleration are "
               "enabled on your computer.";
    case 10: return "No adapter supports the minimum required texture size (1024x1024).";
    case 11: return "No adapter can provide a fitting display mode.";
    case 12: return "Could not read the adapter ID.";
    case 13: return "Failed to create a DirectX device.";
    case 14: return "The DirectX device was NULL.";
    default: return "Unknown error.";
    }
}

int Renderer::nextPowerOfTwo(int value) {
    // Gives the smallest power of two that is at least the value, capped at 1 << 30; 100 gives
    // 128, 128 stays 128, and values of 1 or less give 1.
    int p = 1;
    while (p < value && p < (1 << 30)) p <<= 1;
    return p;
}

void Renderer::roundTextureSize(int& width, int& height) const {
    // With both flags, 100x300 becomes 512x512; with only power-of-two sizes it becomes 128x512.
    if (squareTextures) {
        int side = std::max(width, height);
        if (pow2Textures) side = nextPowerOfTwo(side);
        width = height = side;
    } else if (pow2Textures) {
        width = nextPowerOfTwo(width);
        height = nextPowerOfTwo(height);
    }
}

}  // namespace Kesh
