#pragma once
// The software render device: the render driver of headless runs. It keeps
// every surface in memory and rasterizes into them (software_rasterizer.h;
// see render_device.h for the rules it keeps), presents into the presented
// picture that --screenshot writes (presented_picture.h), and lets tests
// set up the machine it pretends to run on (adapters, their modes and
// limits), inject faults and watch the draw calls it receives.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/presented_picture.h"
#include "platform/render_device.h"

namespace Kesh::Platform::SoftwareDevice {

// One adapter of the pretend machine.
struct Adapter {
    HMONITOR monitor = 1;
    DisplayMode desktop;                // the desktop's current mode
    std::vector<DisplayMode> modes;     // every mode, in enumeration order
    DeviceCaps caps;
    AdapterIdentifier identifier;
    bool desktopModeFails = false;      // getAdapterDisplayMode fails
    bool capsFail = false;              // getDeviceCaps fails (no hardware device)
    bool identifierFails = false;
    bool renderTargetTextures = true;   // checkDeviceFormat for render targets
};

// The default machine: one adapter on monitor 1 showing the platform's
// screen size in X8R8G8B8, with a list of common modes in that format and
// in R5G6B5, textures up to 4096, separate alpha blending, no size rules.
Adapter defaultAdapter();
void setAdapters(const std::vector<Adapter>& adapters);
// The monitor MonitorFromWindow answers for every window (default 1).
void setWindowMonitor(HMONITOR monitor);

// Loading the driver: it can be missing, lack its create function, or its
// create function can return nothing.
void setDriverAvailable(bool available);
void setCreateFunctionAvailable(bool available);
void setCreateReturnsSystem(bool returnsSystem);

// Faults. Each count makes that many next calls of the kind fail:
// creations (devices, textures, surfaces, buffers), locks (textures,
// surfaces, buffers), presents and resets.
void failNextCreates(int count);
void failNextLocks(int count);
void failNextPresents(int count);
void failNextResets(int count);
// Loses every device: testCooperativeLevel answers DeviceNotReset when
// resettable, DeviceLost otherwise; presents fail and drawing is dropped
// until a successful reset.
void loseDevice(bool resettable = true);
void setDeviceResettable(bool resettable);

// Whether sprite-like triangles (flat colour times a 32-bit texture, the
// texture row the same along each row of pixels, into a 32-bit target)
// take the rasterizer's quick spans (default on). Off, every pixel takes the
// general path: tests compare the two.
void setFastSpans(bool on);
// Whether the back buffer of a headless run is drawn on demand (default
// off): its draw calls wait until something reads its pixels or the
// presented picture (a screenshot, a read back, a draw that cannot wait),
// so that frames nobody looks at are never rasterized; a clear of the
// whole back buffer drops the calls before it unread. The pixels read are
// those drawing at once gives.
void setDrawOnDemand(bool on);
// Filtered sprites drawn from the samples kept from an earlier draw of the
// same sprite (see SoftwareRaster::SampleCache) since the machine was last
// reset for tests.
uint64_t sampleReuses();
// The pixels and sprites the kept samples hold now; and a bound of their
// own for tests (what was kept is forgotten).
size_t samplePixelsKept();
size_t sampleSpritesKnown();
void setSampleBound(size_t pixels, size_t sprites);

// Draw calls as received (recorded only while recording is on).
struct DrawCall {
    PrimitiveType type = PrimitiveType::TriangleList;
    bool indexed = false;
    int baseVertex = 0, minIndex = 0, numVertices = 0, startIndex = 0, primitiveCount = 0;
    int startVertex = 0;
    const RenderTexture* texture = nullptr;
    const RenderSurface* target = nullptr;
    uint32_t alphaBlendEnable = 0, srcBlend = 0, destBlend = 0, separateAlpha = 0, blendOpAlpha = 0;
    uint32_t addressU = 0, addressV = 0, magFilter = 0, minFilter = 0;
    uint32_t colorOp = 0, colorArg1 = 0, alphaOp = 0, alphaArg1 = 0;
    std::vector<Vertex> vertices;    // the vertices the call read, in order of use
    std::vector<uint16_t> indices;   // indexed calls: the indices read
};
void setRecordDraws(bool record);
const std::vector<DrawCall>& drawRecord();
void clearDrawRecord();
// Draw calls since the last reset of the counters (always counted).
uint64_t drawCallCount();
uint64_t presentCount();
void resetCounters();

// The presented picture as this device's callers see it (see
// PresentedPicture): the picture last presented, whether presents keep it,
// and writing it for --screenshot.
using Platform::Picture;
const Picture& lastPresented();
void setKeepPresented(bool keep);
bool writeScreenshot(const std::string& path, std::string* error);

// The hardware cursor as last set: its hot spot, whether it is shown, and
// a copy of its picture (empty before the first setCursorProperties).
int cursorHotSpotX();
int cursorHotSpotY();
bool cursorShown();
const Picture& cursorPicture();

// The software render driver (null while tests make it unavailable).
std::shared_ptr<RenderDriver> loadDriver();

// Back to the default machine with no faults, records or pictures.
void resetForTests();

}  // namespace Kesh::Platform::SoftwareDevice
