#pragma once
// The engine's render-device layer: a small interface shaped like the
// Direct3D 9 one the renderer was designed against (a driver that is loaded
// at run time, a render system with adapters, a device with its cooperative
// level, surfaces, textures, dynamic buffers, fixed-function states and
// indexed drawing). Backends provide devices behind it: the software device
// (software_device.h) for headless runs and tests, and GPU devices.
//
// Conventions every device keeps:
// - Results are RenderResult values; nothing throws.
// - Device objects are shared pointers; a default-pool object (render-target
//   texture, dynamic buffer) must be released before the device is reset,
//   and managed textures survive a reset.
// - Vertices are 20 bytes: x, y (floats), colour (ARGB), u, v (floats).
//   Positions go through world x view x projection (row vectors, as
//   v' = v M) to clip space; clip (-1, 1) is the top-left corner of the
//   target. Pixel (i, j) of the target has its centre at window position
//   (i, j) and a triangle covers the pixels whose centre lies inside it, by
//   the top-left rule: two triangles sharing an edge never both cover a
//   pixel and leave no gap. Any half-pixel shift a caller wants belongs in
//   the projection it sets.
// - Texel (i, j) of a texture of size W x H has its centre at
//   u = (i + 0.5) / W, v = (j + 0.5) / H.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "platform/zeroed_memory.h"

namespace Kesh::Platform {

enum class RenderResult : int {
    Ok = 0,
    Failed,            // generic failure
    InvalidCall,       // bad arguments or a call the object's state does not allow
    DeviceLost,        // the device is lost and cannot be reset yet
    DeviceNotReset,    // the device is lost and may be reset now
    OutOfVideoMemory,
    NotAvailable,      // the adapter does not support what was asked
};
inline bool succeeded(RenderResult r) { return r == RenderResult::Ok; }
inline bool failed(RenderResult r) { return r != RenderResult::Ok; }

// Pixel formats (numbered as the Direct3D 9 formats they stand for).
enum class PixelFormat : int {
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    A4R4G4B4 = 26,
    A8 = 28,
    P8 = 41,    // palettised desktop; never a texture format
    L8 = 50,
    D16 = 80,   // depth buffer
    Index16 = 101,
};
// Bytes per pixel of a format (0 for Unknown and P8 1).
int bytesPerPixel(PixelFormat format);
// Converts one pixel of the format at p to 32-bit ARGB, and back.
uint32_t readPixelARGB(PixelFormat format, const uint8_t* p);
void writePixelARGB(PixelFormat format, uint8_t* p, uint32_t argb);

enum class Pool : int { Default = 0, Managed = 1, SystemMemory = 2 };

// Usage flags of textures and buffers.
enum : uint32_t {
    UsageRenderTarget = 0x1,
    UsageWriteOnly = 0x8,
    UsageSoftwareProcessing = 0x10,
    UsageDynamic = 0x200,
};

// Lock flags.
enum : uint32_t {
    LockReadOnly = 0x10,
    LockNoOverwrite = 0x1000,
    LockDiscard = 0x2000,
    LockNoDirtyUpdate = 0x8000,
};

struct LockedRect {
    int pitch = 0;          // bytes per row
    uint8_t* bits = nullptr;
};

// The vertex every draw call takes.
struct Vertex {
    float x = 0, y = 0;
    uint32_t color = 0xFFFFFFFFu;  // ARGB
    float u = 0, v = 0;
};
static_assert(sizeof(Vertex) == 20, "the vertex is 20 bytes");

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    PixelFormat format = PixelFormat::Unknown;
};

struct AdapterIdentifier {
    std::string driver;
    std::string description;
    std::string deviceName;
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
};

struct DeviceCaps {
    int maxTextureWidth = 0;   // 0: the device names no limit
    int maxTextureHeight = 0;
    bool pow2Textures = false;        // texture sides must be powers of two
    bool squareOnlyTextures = false;  // textures must be square
    bool separateAlphaBlend = false;  // alpha can be blended apart from colour
    bool hardwareTransformAndLighting = false;
};

using HMONITOR = intptr_t;
constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
// The monitor that shows most of the window (0 for no window with
// MONITOR_DEFAULTTONULL).
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);

enum class SwapEffect : int { Discard = 1, Flip = 2, Copy = 3 };
enum : int { PresentIntervalDefault = 0, PresentIntervalOne = 1, PresentIntervalImmediate = -1 };

struct PresentParameters {
    int backBufferWidth = 0;    // 0 in windowed mode: the window's client size
    int backBufferHeight = 0;
    PixelFormat backBufferFormat = PixelFormat::Unknown;
    int backBufferCount = 0;
    SwapEffect swapEffect = SwapEffect::Discard;
    HWND deviceWindow = nullptr;
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    PixelFormat autoDepthStencilFormat = PixelFormat::Unknown;
    uint32_t flags = 0;
    int fullScreenRefreshRate = 0;
    int presentationInterval = PresentIntervalDefault;
};

// Device creation flags.
enum : uint32_t {
    CreateSoftwareVertexProcessing = 0x20,
    CreateHardwareVertexProcessing = 0x40,
    CreateMultithreaded = 0x4,
};

enum class PrimitiveType : int {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

enum class TransformState : int { World = 0, View = 1, Projection = 2 };

// A 4 x 4 matrix in row order (m[row][column]); points are row vectors.
struct Matrix4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Matrix4 identity() { return Matrix4(); }
};

enum class RenderState : int {
    ZEnable,
    Lighting,
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    BlendOp,
    SeparateAlphaBlendEnable,
    SrcBlendAlpha,
    DestBlendAlpha,
    BlendOpAlpha,
    Count
};

enum Blend : uint32_t {
    BlendZero = 1,
    BlendOne = 2,
    BlendSrcColor = 3,
    BlendInvSrcColor = 4,
    BlendSrcAlpha = 5,
    BlendInvSrcAlpha = 6,
    BlendDestAlpha = 7,
    BlendInvDestAlpha = 8,
    BlendDestColor = 9,
    BlendInvDestColor = 10,
};

enum BlendOperation : uint32_t {
    BlendOpAdd = 1,
    BlendOpSubtract = 2,
    BlendOpRevSubtract = 3,
    BlendOpMin = 4,
    BlendOpMax = 5,
};

enum class SamplerState : int { AddressU, AddressV, MagFilter, MinFilter, Count };
enum TextureAddress : uint32_t { AddressWrap = 1, AddressMirror = 2, AddressClamp = 3 };
enum TextureFilter : uint32_t { FilterNone = 0, FilterPoint = 1, FilterLinear = 2 };

enum class TextureStageState : int { ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2, Constant, Count };
enum TextureOp : uint32_t { OpDisable = 1, OpSelectArg1 = 2, OpSelectArg2 = 3, OpModulate = 4 };
enum TextureArg : uint32_t { ArgDiffuse = 0, ArgCurrent = 1, ArgTexture = 2, ArgConstant = 6 };

// Clear flags.
enum : uint32_t { ClearTarget = 0x1, ClearZBuffer = 0x2 };

class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual PixelFormat format() const = 0;
    virtual Pool pool() const = 0;
    virtual uint32_t usage() const = 0;
    // rect null: the whole surface.
    virtual RenderResult lockRect(LockedRect* locked, const RECT* rect, uint32_t flags) = 0;
    virtual RenderResult unlockRect() = 0;
};

class RenderTexture {
public:
    virtual ~RenderTexture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual PixelFormat format() const = 0;
    virtual Pool pool() const = 0;
    virtual uint32_t usage() const = 0;
    virtual int levelCount() const = 0;
    virtual RenderResult getSurfaceLevel(int level, std::shared_ptr<RenderSurface>* surface) = 0;
    virtual RenderResult lockRect(int level, LockedRect* locked, const RECT* rect, uint32_t flags) = 0;
    virtual RenderResult unlockRect(int level) = 0;
    // rect null: all of it.
    virtual RenderResult addDirtyRect(const RECT* rect) = 0;
};

class RenderVertexBuffer {
public:
    virtual ~RenderVertexBuffer() = default;
    virtual int sizeInBytes() const = 0;
    // sizeToLock 0: from offset to the end.
    virtual RenderResult lock(int offset, int sizeToLock, void** data, uint32_t flags) = 0;
    virtual RenderResult unlock() = 0;
};

class RenderIndexBuffer {
public:
    virtual ~RenderIndexBuffer() = default;
    virtual int sizeInBytes() const = 0;
    virtual RenderResult lock(int offset, int sizeToLock, void** data, uint32_t flags) = 0;
    virtual RenderResult unlock() = 0;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Ok, DeviceLost (cannot be reset yet) or DeviceNotReset (reset now).
    virtual RenderResult testCooperativeLevel() = 0;
    // Fails with InvalidCall while default-pool objects made before it live.
    virtual RenderResult reset(PresentParameters* parameters) = 0;
    virtual RenderResult present() = 0;
    virtual RenderResult beginScene() = 0;
    virtual RenderResult endScene() = 0;
    virtual RenderResult clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;
    virtual RenderResult getDeviceCaps(DeviceCaps* caps) = 0;

    virtual RenderResult getRenderTarget(int index, std::shared_ptr<RenderSurface>* surface) = 0;
    virtual RenderResult setRenderTarget(int index, const std::shared_ptr<RenderSurface>& surface) = 0;
    // Copies a render target into a system-memory surface of the same size.
    virtual RenderResult getRenderTargetData(const std::shared_ptr<RenderSurface>& renderTarget,
                                             const std::shared_ptr<RenderSurface>& destination) = 0;
    // Fills a rectangle of a default-pool surface (rect null: all of it).
    virtual RenderResult colorFill(const std::shared_ptr<RenderSurface>& surface, const RECT* rect,
                                   uint32_t argb) = 0;
    // Copies a system-memory surface into a default-pool surface (rect
    // null: all of it; point null: the same place).
    virtual RenderResult updateSurface(const std::shared_ptr<RenderSurface>& source, const RECT* sourceRect,
                                       const std::shared_ptr<RenderSurface>& destination,
                                       const POINT* destinationPoint) = 0;
    // Copies a system-memory texture into a default-pool texture.
    virtual RenderResult updateTexture(const std::shared_ptr<RenderTexture>& source,
                                       const std::shared_ptr<RenderTexture>& destination) = 0;

    // levels 0: the full chain (the devices keep level 0 only and report 1).
    virtual RenderResult createTexture(int width, int height, int levels, uint32_t usage, PixelFormat format,
                                       Pool pool, std::shared_ptr<RenderTexture>* texture) = 0;
    // A texture of one level whose pixels are the block given, rows without
    // gaps, taken over without a copy. The block must hold exactly
    // width x height pixels of the format. The block is taken only when
    // the result is Ok; NotAvailable from a device that keeps its pixels
    // elsewhere (the caller then makes a texture and copies the pixels in).
    virtual RenderResult createTextureOver(int width, int height, PixelFormat format, Pool pool, ZeroedMemory& pixels,
                                           std::shared_ptr<RenderTexture>* texture) {
        (void)width, (void)height, (void)format, (void)pool, (void)pixels;
        if (texture) texture->reset();
        return RenderResult::NotAvailable;
    }
    virtual RenderResult createOffscreenPlainSurface(int width, int height, PixelFormat format, Pool pool,
                                                     std::shared_ptr<RenderSurface>* surface) = 0;
    virtual RenderResult createVertexBuffer(int bytes, uint32_t usage, Pool pool,
                                            std::shared_ptr<RenderVertexBuffer>* buffer) = 0;
    // format is Index16: indices are 16-bit.
    virtual RenderResult createIndexBuffer(int bytes, uint32_t usage, PixelFormat format, Pool pool,
                                           std::shared_ptr<RenderIndexBuffer>* buffer) = 0;

    // stride is 20 (sizeof(Vertex)).
    virtual RenderResult setStreamSource(int stream, const std::shared_ptr<RenderVertexBuffer>& buffer,
                                         int offsetInBytes, int stride) = 0;
    virtual RenderResult setIndices(const std::shared_ptr<RenderIndexBuffer>& buffer) = 0;
    virtual RenderResult setTransform(TransformState state, const Matrix4& matrix) = 0;
    virtual RenderResult setRenderState(RenderState state, uint32_t value) = 0;
    virtual RenderResult getRenderState(RenderState state, uint32_t* value) = 0;
    virtual RenderResult setSamplerState(int sampler, SamplerState state, uint32_t value) = 0;
    virtual RenderResult setTextureStageState(int stage, TextureStageState state, uint32_t value) = 0;
    virtual RenderResult setTexture(int stage, const std::shared_ptr<RenderTexture>& texture) = 0;
    // The fixed-function pipeline: drops any vertex program.
    virtual RenderResult setFixedFunction() = 0;

    // Indexed drawing from the stream source and the indices: index i
    // names vertex baseVertex + i.
    virtual RenderResult drawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int numVertices,
                                              int startIndex, int primitiveCount) = 0;
    virtual RenderResult drawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) = 0;

    // The hardware cursor's picture (an A8R8G8B8 surface) and visibility.
    virtual RenderResult setCursorProperties(int hotSpotX, int hotSpotY,
                                             const std::shared_ptr<RenderSurface>& image) = 0;
    virtual bool showCursor(bool show) = 0;
    virtual RenderResult evictManagedResources() = 0;
};

// The render system of the loaded driver: adapters and device creation.
class RenderSystem {
public:
    virtual ~RenderSystem() = default;
    virtual int getAdapterCount() = 0;
    virtual HMONITOR getAdapterMonitor(int adapter) = 0;
    // The desktop's current mode on the adapter.
    virtual RenderResult getAdapterDisplayMode(int adapter, DisplayMode* mode) = 0;
    // Capabilities of the adapter's hardware device.
    virtual RenderResult getDeviceCaps(int adapter, DeviceCaps* caps) = 0;
    virtual int getAdapterModeCount(int adapter, PixelFormat format) = 0;
    virtual RenderResult enumAdapterModes(int adapter, PixelFormat format, int index, DisplayMode* mode) = 0;
    virtual RenderResult getAdapterIdentifier(int adapter, uint32_t flags, AdapterIdentifier* identifier) = 0;
    // Whether textures or surfaces of checkFormat with the usage can be made
    // while the display is in displayFormat.
    virtual RenderResult checkDeviceFormat(int adapter, PixelFormat displayFormat, uint32_t usage,
                                           PixelFormat checkFormat) = 0;
    virtual RenderResult createDevice(int adapter, HWND focusWindow, uint32_t behaviourFlags,
                                      PresentParameters* parameters, std::shared_ptr<RenderDevice>* device) = 0;
};

// The driver, loaded at run time like a system library: loading can fail
// (no driver), the driver can lack its create function, and the create
// function can return nothing.
constexpr unsigned kRenderSdkVersion = 32;
using RenderSystemCreateFunction = std::function<std::shared_ptr<RenderSystem>(unsigned sdkVersion)>;

class RenderDriver {
public:
    virtual ~RenderDriver() = default;
    // Empty when the driver has no create function.
    virtual RenderSystemCreateFunction createFunction() = 0;
};

// Loads the render driver of the active backend; null when there is none.
std::shared_ptr<RenderDriver> loadRenderDriver();

}  // namespace Kesh::Platform
