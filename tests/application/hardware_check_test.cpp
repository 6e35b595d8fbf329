// The hardware check: display, driver, every adapter stage and code, the
// rendering test with each of its failures, the error box, and the
// "HardwareCheck" setup entry that stops the start-up.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "application/hardware_check.h"
#include "application/startup_fixture.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/render_device.h"
#include "platform/software_device.h"
#include "nodes/task_manager.h"
#include "script/lua_state.h"

using namespace Kesh;
using namespace Kesh::Platform;

namespace {

// Failures of single calls, by operation name: the first `count` calls
// from call number `from` (1-based) fail.
struct Faults {
    // A rule covers calls from..from+count-1 of its operation, so {2, 3} fails calls 2, 3 and 4. A
    // count of 0 fails nothing.
    struct Rule {
        int from = 1;
        int count = 1;
    };
    // Keyed by operation names such as "clear", "update" or "lock:Managed". Names with no entry
    // never fail.
    std::map<std::string, Rule> rules;
    // Calls are counted for every operation, including those without a rule, so adding a rule
    // later still lines up with the 1-based call numbers.
    std::map<std::string, int> calls;
    // The counter is raised before the rule is checked. With rule {1, 1}, the first call gives n =
    // 1 and fails (1 >= 1 and 1 < 2). The second gives n = 2 and passes.
    bool hit(const std::string& op) {
        const int n = ++calls[op];
        auto it = rules.find(op);
        return it != rules.end() && n >= it->second.from && n < it->second.from + it->second.count;
    }
};

// Any pool other than Default or Managed is named "SystemMemory". This suffix forms the fault keys
// "create:", "surface:", "lock:" and "unlock:" plus the pool name.
const char* poolName(Pool pool) {
    return pool == Pool::Default ? "Default" : pool == Pool::Managed ? "Managed" : "SystemMemory";
}

// The software device's objects, with single calls made to fail.
class FaultyTexture : public RenderTexture {
public:
    // Keeps a reference to the shared Faults, so the Faults object must outlive every texture made
    // through a faulty device.
    FaultyTexture(std::shared_ptr<RenderTexture> inner, Faults& faults) : inner(std::move(inner)), faults(faults) {}
    int width() const override { return inner->width(); }
    int height() const override { return inner->height(); }
    PixelFormat format() const override { return inner->format(); }
    Pool pool() const override { return inner->pool(); }
    uint32_t usage() const override { return inner->usage(); }
    int levelCount() const override { return inner->levelCount(); }
    RenderResult getSurfaceLevel(int level, std::shared_ptr<RenderSurface>* surface) override {
        // The fault is checked before forwarding, so a failed call never reaches the inner texture
        // and leaves `surface` untouched.
        if (faults.hit(std::string("surface:") + poolName(pool()))) return RenderResult::Failed;
        return inner->getSurfaceLevel(level, surface);
    }
    RenderResult lockRect(int level, LockedRect* locked, const RECT* rect, uint32_t flags) override {
        if (faults.hit(std::string("lock:") + poolName(pool()))) return RenderResult::Failed;
        return inner->lockRect(level, locked, rect, flags);
    }
    RenderResult unlockRect(int level) override {
        // The inner unlock always runs first, so the texture really is unlocked even when the call
        // is reported as failed. Only the returned result is replaced.
        const RenderResult r = inner->unlockRect(level);
        return faults.hit(std::string("unlock:") + poolName(pool())) ? RenderResult::Failed : r;
    }
    RenderResult addDirtyRect(const RECT* rect) override { return inner->addDirtyRect(rect); }

    std::shared_ptr<RenderTexture> inner;
    Faults& faults;
};

// The inner device only knows its own texture objects. Calls that hand textures back to it pass
// them through here. A texture that was never wrapped is returned as it is.
std::shared_ptr<RenderTexture> unwrap(const std::shared_ptr<RenderTexture>& texture) {
    auto faulty = std::dynamic_pointer_cast<FaultyTexture>(texture);
    return faulty ? faulty->inner : texture;
}

// Forwards every call to the inner device. Only clear, getRenderTargetData ("readBack"),
// updateTexture ("update"), createTexture ("create:" plus the pool) and createVertexBuffer
// ("vertexBuffer") consult the faults.
class FaultyDevice : public RenderDevice {
public:
    FaultyDevice(std::shared_ptr<RenderDevice> inner, Faults& faults) : inner(std::move(inner)), faults(faults) {}
    RenderResult testCooperativeLevel() override { return inner->testCooperativeLevel(); }
    RenderResult reset(PresentParameters* p) override { return inner->reset(p); }
    RenderResult present() override { return inner->present(); }
    RenderResult beginScene() override { return inner->beginScene(); }
    RenderResult endScene() override { return inner->endScene(); }
    RenderResult clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override {
        if (faults.hit("clear")) return RenderResult::Failed;
        return inner->clear(flags, argb, z, stencil);
    }
    RenderResult getDeviceCaps(DeviceCaps* caps) override { return inner->getDeviceCaps(caps); }
    RenderResult getRenderTarget(int i, std::shared_ptr<RenderSurface>* s) override { return inner->getRenderTarget(i, s); }
    RenderResult setRenderTarget(int i, const std::shared_ptr<RenderSurface>& s) override {
        return inner->setRenderTarget(i, s);
    }
    RenderResult getRenderTargetData(const std::shared_ptr<RenderSurface>& target,
                                     const std::shared_ptr<RenderSurface>& destination) override {
        if (faults.hit("readBack")) return RenderResult::Failed;
        return inner->getRenderTargetData(target, destination);
    }
    RenderResult colorFill(const std::shared_ptr<RenderSurface>& s, const RECT* r, uint32_t argb) override {
        return inner->colorFill(s, r, argb);
    }
    RenderResult updateSurface(const std::shared_ptr<RenderSurface>& source, const RECT* sourceRect,
                               const std::shared_ptr<RenderSurface>& destination, const POINT* point) override {
        return inner->updateSurface(source, sourceRect, destination, point);
    }
    RenderResult updateTexture(const std::shared_ptr<RenderTexture>& source,
                               const std::shared_ptr<RenderTexture>& destination) override {
        if (faults.hit("update")) return RenderResult::Failed;
        // Both textures are unwrapped, since the caller holds the FaultyTexture wrappers made by
        // createTexture.
        return inner->updateTexture(unwrap(source), unwrap(destination));
    }
    RenderResult createTexture(int w, int h, int levels, uint32_t usage, PixelFormat format, Pool pool,
                               std::shared_ptr<RenderTexture>* texture) override {
        // A failed creation reports OutOfVideoMemory rather than Failed. The inner device is not
        // called and `*texture` is left as it was.
        if (faults.hit(std::string("create:") + poolName(pool))) return RenderResult::OutOfVideoMemory;
        // Every texture the inner device makes is wrapped, so its later surface, lock and unlock
        // calls can be made to fail as well.
        std::shared_ptr<RenderTexture> made;
        const RenderResult r = inner->createTexture(w, h, levels, usage, format, pool, &made);
        *texture = made ? std::make_shared<FaultyTexture>(made, faults) : nullptr;
        return r;
    }
    RenderResult createOffscreenPlainSurface(int w, int h, PixelFormat f, Pool p,
                                             std::shared_ptr<RenderSurface>* s) override {
        return inner->createOffscreenPlainSurface(w, h, f, p, s);
    }
    RenderResult createVertexBuffer(int bytes, uint32_t usage, Pool pool,
                                    std::shared_ptr<RenderVertexBuffer>* buffer) override {
        // Like texture creation, a vertex buffer fault reports OutOfVideoMemory without calling
        // the inner device.
        if (faults.hit("vertexBuffer")) return RenderResult::OutOfVideoMemory;
        return inner->createVertexBuffer(bytes, usage, pool, buffer);
    }
    RenderResult createIndexBuffer(int bytes, uint32_t usage, PixelFormat format, Pool pool,
                                   std::shared_ptr<RenderIndexBuffer>* buffer) override {
        return inner->createIndexBuffer(bytes, usage, format, pool, buffer);
    }
    RenderResult setStreamSource(int stream, const std::shared_ptr<RenderVertexBuffer>& buffer, int offset,
                                 int stride) override {
        return inner->setStreamSource(stream, buffer, offset, stride);
    }
    RenderResult setIndices(const std::shared_ptr<RenderIndexBuffer>& buffer) override { return inner->setIndices(buffer); }
    RenderResult setTransform(TransformState state, const Matrix4& matrix) override {
        return inner->setTransform(state, matrix);
    }
    RenderResult setRenderState(RenderState state, uint32_t value) override { return inner->setRenderState(state, value); }
    RenderResult getRenderState(RenderState state, uint32_t* value) override { return inner->getRenderState(state, value); }
    RenderResult setSamplerState(int sampler, SamplerState state, uint32_t value) override {
        return inner->setSamplerState(sampler, state, value);
    }
    RenderResult setTextureStageState(int stage, TextureStageState state, uint32_t value) override {
        return inner->setTextureStageState(stage, state, value);
    }
    RenderResult setTexture(int stage, const std::shared_ptr<RenderTexture>& texture) override {
        // Unwrapped for the same reason as in updateTexture.
        return inner->setTexture(stage, unwrap(texture));
    }
    RenderResult setFixedFunction() override { return inner->setFixedFunction(); }
    RenderResult drawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int numVertices,
                                      int startIndex, int primitiveCount) override {
        return inner->drawIndexedPrimitive(type, baseVertex, minIndex, numVertices, startIndex, primitiveCount);
    }
    RenderResult drawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) override {
        return inner->drawPrimitive(type, startVertex, primitiveCount);
    }
    RenderResult setCursorProperties(int x, int y, const std::shared_ptr<RenderSurface>& image) override {
        return inner->setCursorProperties(x, y, image);
    }
    bool showCursor(bool show) override { return inner->showCursor(show); }
    RenderResult evictManagedResources() override { return inner->evictManagedResources(); }

    std::shared_ptr<RenderDevice> inner;
    Faults& faults;
};

// Injects no faults of its own. Its only job is to wrap each device it creates, so faults reach
// the device and texture calls.
class FaultySystem : public RenderSystem {
public:
    FaultySystem(std::shared_ptr<RenderSystem> inner, Faults& faults) : inner(std::move(inner)), faults(faults) {}
    int getAdapterCount() override { return inner->getAdapterCount(); }
    HMONITOR getAdapterMonitor(int a) override { return inner->getAdapterMonitor(a); }
    RenderResult getAdapterDisplayMode(int a, DisplayMode* m) override { return inner->getAdapterDisplayMode(a, m); }
    RenderResult getDeviceCaps(int a, DeviceCaps* c) override { return inner->getDeviceCaps(a, c); }
    int getAdapterModeCount(int a, PixelFormat f) override { return inner->getAdapterModeCount(a, f); }
    RenderResult enumAdapterModes(int a, PixelFormat f, int i, DisplayMode* m) override {
        return inner->enumAdapterModes(a, f, i, m);
    }
    RenderResult getAdapterIdentifier(int a, uint32_t flags, AdapterIdentifier* id) override {
        return inner->getAdapterIdentifier(a, flags, id);
    }
    RenderResult checkDeviceFormat(int a, PixelFormat display, uint32_t usage, PixelFormat check) override {
        return inner->checkDeviceFormat(a, display, usage, check);
    }
    RenderResult createDevice(int a, HWND focus, uint32_t flags, PresentParameters* p,
                              std::shared_ptr<RenderDevice>* device) override {
        std::shared_ptr<RenderDevice> made;
        // A null device from the inner system stays null, and the inner result code is passed on
        // unchanged.
        const RenderResult r = inner->createDevice(a, focus, flags, p, &made);
        *device = made ? std::make_shared<FaultyDevice>(made, faults) : nullptr;
        return r;
    }
    std::shared_ptr<RenderSystem> inner;
    Faults& faults;
};

class FaultyDriver : public RenderDriver {
public:
    FaultyDriver(std::shared_ptr<RenderDriver> inner, Faults& faults) : inner(std::move(inner)), faults(faults) {}
    // An inner driver without a create function still yields an empty function here, so the check
    // sees the same "no create function" case as without the wrapper.
    RenderSystemCreateFunction createFunction() override {
        RenderSystemCreateFunction create = inner->createFunction();
        if (!create) return {};
        // The lambda holds a pointer to the Faults, so the Faults object must outlive the returned
        // function and every system it makes.
        Faults* f = &faults;
        // Each system the function creates is wrapped, and a null system stays null. This keeps
        // the "makes nothing" case visible through the wrapper.
        return [create, f](unsigned version) -> std::shared_ptr<RenderSystem> {
            std::shared_ptr<RenderSystem> system = create(version);
            return system ? std::make_shared<FaultySystem>(system, *f) : nullptr;
        };
    }
    std::shared_ptr<RenderDriver> inner;
    Faults& faults;
};

// A check whose driver fails the calls the faults name.
std::unique_ptr<HardwareCheck> faultyCheck(Faults& faults, LuaState* state = nullptr) {
    // The loader captures `faults` by reference, so the caller's Faults must outlive the returned
    // check.
    auto check = std::make_unique<HardwareCheck>(state);
    check->setDriverLoader([&faults]() -> std::shared_ptr<RenderDriver> {
        std::shared_ptr<RenderDriver> driver = loadRenderDriver();
        return driver ? std::make_shared<FaultyDriver>(driver, faults) : nullptr;
    });
    return check;
}

// Builds the default adapter with one defect, picked by `stage`. Stage 1 fails the caps query,
// stage 3 caps texture height at 1024, stage 4 gives a P8 desktop, and stage 6 drops render-target
// textures. Any other value returns the default adapter unchanged.
SoftwareDevice::Adapter adapterFailingAt(int stage) {
    SoftwareDevice::Adapter a = SoftwareDevice::defaultAdapter();
    switch (stage) {
    case 1: a.capsFail = true; break;
    case 3: a.caps.maxTextureHeight = 1024; break;
    case 4: a.desktop.format = PixelFormat::P8; break;
    case 6: a.renderTargetTextures = false; break;
    default: break;
    }
    return a;
}

// Each case sets the adapter list and the number of forced device-creation failures. It then
// expects the check's result, and the adapter chosen (-1 when none is).
TEST(HardwareCheck, AdapterStagesAndCodes) {
    using SoftwareDevice::Adapter;
    struct Case {
        const char* what;
        std::vector<Adapter> adapters;
        int failCreates;  // device creations made to fail
        int code;
        int adapter;
    };
    const Adapter ok = SoftwareDevice::defaultAdapter();
    // The two "furthest stage" cases expect code 8, the stage-6 failure, whether the stage-6
    // adapter comes first or second. The last case shows a passing second adapter is chosen as
    // index 1 after the first fails.
    const Case cases[] = {
        {"one good adapter", {ok}, 0, 0, 0},
        {"no adapter", {}, 0, 3, -1},
        {"no capabilities", {adapterFailingAt(1)}, 0, 4, -1},
        {"textures below 2048", {adapterFailingAt(3)}, 0, 6, -1},
        {"palettised desktop", {adapterFailingAt(4)}, 0, 7, -1},
        {"no device", {ok}, 1, 9, -1},
        {"no 32-bit render targets", {adapterFailingAt(6)}, 0, 8, -1},
        {"the furthest stage counts", {adapterFailingAt(3), adapterFailingAt(6)}, 0, 8, -1},
        {"the furthest stage counts, whatever the order", {adapterFailingAt(6), adapterFailingAt(1)}, 0, 8, -1},
        {"the second adapter passes", {adapterFailingAt(3), ok}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case so adapters, forced failures and records from the previous case do
        // not carry over.
        SoftwareDevice::resetForTests();
        SoftwareDevice::setAdapters(c.adapters);
        // With a good adapter, one forced creation failure makes the device stage fail, giving
        // code 9.
        SoftwareDevice::failNextCreates(c.failCreates);
        HardwareCheck check(nullptr);
        // The plain driver loader is used, without fault wrapping, so only the software adapter
        // settings decide the outcome.
        check.setDriverLoader([] { return loadRenderDriver(); });
        // Without a Lua state a failing check shows nothing.
        EXPECT_EQ(check.check(false), c.code == 0);
        EXPECT_EQ(check.getAdapter(), c.adapter);
        // A failing check with no Lua state still leaves the reported text empty.
        EXPECT_TRUE(check.getReportedText().empty());
    }
    // No case in the loop produced a message box.
    EXPECT_TRUE(messageBoxRecord().empty());
}

// Covers the two driver-level failures. A missing create function gives code 1, and a create
// function that returns no system gives code 2.
TEST(HardwareCheck, DriverFailures) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int code;  // of checkAdapters; -1: check stops before it
    };
    const Case cases[] = {
        {"no create function", [] { SoftwareDevice::setCreateFunctionAvailable(false); }, 1},
        {"the create function makes nothing", [] { SoftwareDevice::setCreateReturnsSystem(false); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoftwareDevice::resetForTests();
        c.arrange();
        HardwareCheck check(nullptr);
        // Only checkAdapters is run here, to read its code.
        EXPECT_EQ(check.checkAdapters(), c.code);
        // A fresh check object confirms that the full check(true) also fails under the same setup.
        HardwareCheck again(nullptr);
        EXPECT_FALSE(again.check(true));
    }
}

// Each case makes one operation fail for `count` calls starting at `from`, then expects
// testRendering's code. The two create:Default rows show that the test survives nine failed
// Default-pool creations but reports code 1 after ten.
TEST(HardwareCheck, RenderingTestCodes) {
    struct Case {
        const char* op;
        int from, count;
        bool buffering;
        int code;
    };
    // The update and readBack rows show both operations affect the result only with buffering.
    // Without it they pass with code 0.
    const Case cases[] = {
        {"", 1, 0, true, 0},
        {"", 1, 0, false, 0},
        {"create:Default", 1, 9, true, 0},  // nine failures, then the tenth attempt succeeds
        {"create:Default", 1, 10, true, 1},
        {"surface:Default", 1, 1, true, 2},
        {"create:SystemMemory", 1, 10, true, 3},
        {"create:SystemMemory", 1, 10, false, 3},
        {"surface:SystemMemory", 1, 1, false, 4},
        {"lock:SystemMemory", 1, 1, true, 5},
        {"unlock:SystemMemory", 1, 1, true, 6},
        {"update", 1, 1, true, 7},
        {"update", 1, 1, false, 0},  // without buffering there is no update
        {"create:Managed", 1, 1, false, 8},
        {"lock:Managed", 1, 1, true, 9},
        {"unlock:Managed", 1, 1, false, 10},
        {"readBack", 1, 1, true, 11},
        {"readBack", 1, 1, false, 0},
        {"vertexBuffer", 1, 1, true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + (c.buffering ? " with buffering" : " without buffering"));
        // Reset for each case, since the software device keeps its settings between checks.
        SoftwareDevice::resetForTests();
        Faults faults;
        // An empty operation name adds no rule, so the first two rows run the rendering test with
        // no faults.
        if (*c.op) faults.rules[c.op] = {c.from, c.count};
        auto check = faultyCheck(faults);
        // The adapter check must pass first, so every expected code below comes from testRendering
        // alone.
        ASSERT_EQ(check->checkAdapters(), 0);
        EXPECT_EQ(check->testRendering(c.buffering), c.code);
    }

    // The clear of the passing adapter's device.
    Faults faults;
    // Failing the first clear makes checkAdapters itself return 10, a code of the adapter check
    // rather than of the rendering test.
    faults.rules["clear"] = {1, 1};
    auto check = faultyCheck(faults);
    EXPECT_EQ(check->checkAdapters(), 10);
}

// Records every draw of a full passing check and pins down the single draw it makes.
TEST(HardwareCheck, TheRenderingTestDrawsOneQuadOverTheTarget) {
    // Draw recording is switched on before the check, since only draws made afterwards are
    // recorded.
    SoftwareDevice::setRecordDraws(true);
    HardwareCheck check(nullptr);
    ASSERT_TRUE(check.check(true));
    const auto& draws = SoftwareDevice::drawRecord();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, PrimitiveType::TriangleStrip);
    // A triangle strip of two triangles uses four vertices, which the next assertion checks.
    EXPECT_EQ(draws[0].primitiveCount, 2);
    ASSERT_EQ(draws[0].vertices.size(), 4u);
    EXPECT_EQ(draws[0].vertices[3].x, 63.5f);
    EXPECT_EQ(draws[0].vertices[3].color, 0xAAFFFFFFu);
    EXPECT_EQ(draws[0].vertices[3].u, 1.0f);
    // Alpha blending is expected to be on for the recorded draw.
    EXPECT_EQ(draws[0].alphaBlendEnable, 1u);
}

// The headless desktop with the display modes and driver a test gives.
class DisplayBackend : public HeadlessBackend {
public:
    // Replaces the headless desktop's display modes and driver name with the values a test
    // supplies.
    DisplayBackend(std::vector<DisplayMode> modes, std::string driver) : modes(std::move(modes)), driver(std::move(driver)) {}
    std::vector<DisplayMode> displayModes() override { return modes; }
    std::string displayDriverName() override { return driver; }
    std::vector<DisplayMode> modes;
    std::string driver;
};

// Every format becomes one 1024x768 mode at 60. An empty list gives a display with no modes, and
// the driver name defaults to "display".
void installDisplay(std::vector<PixelFormat> formats, const std::string& driver = "display") {
    std::vector<DisplayMode> modes;
    for (PixelFormat f : formats) modes.push_back({1024, 768, 60, f});
    installBackend(std::make_unique<DisplayBackend>(modes, driver));
}

class HardwareCheckReport : public ::testing::Test {
protected:
    // Every test in this fixture needs a working Lua interpreter, so it stops at once without one.
    void SetUp() override { ASSERT_TRUE(lua.getInterpreter()); }
    // Installing a null backend removes the DisplayBackend a test installed, so it does not reach
    // later tests.
    void TearDown() override { installBackend(nullptr); }
    LuaState lua{nullptr};
};

// Each case breaks one stage and expects a box with the message, the help text and a short code.
// Rendering faults give "WD" plus testRendering's code, so a failing lock gives WD5.
TEST_F(HardwareCheckReport, TheErrorBoxWithItsShortCodes) {
    lua.runString("texts = { ERROR = 'Error', ERROR_HELP = 'Please tell us the code',"
                  "  ERROR_NO_DRIVER = 'No display driver.', ERROR_WRONG_DIRECTX = 'No graphics library.',"
                  "  ERROR_NO_HARDWARESUPPORT = 'Unsuitable graphics card.', ERROR_WRONG_DRIVER = 'Bad driver.' }");
    struct Case {
        std::function<void()> arrange;
        std::string text;
    };
    // Adapter failures give "HS" plus checkAdapters' code: no adapters give HS3, and the stage-3
    // and stage-6 pair gives HS8. A display with no modes, or with a driver named "framebuf",
    // gives ND.
    const Case cases[] = {
        {[] { installDisplay({}); }, "No display driver.\n\nPlease tell us the code ND"},
        {[] { installDisplay({PixelFormat::X8R8G8B8}, "framebuf"); }, "No display driver.\n\nPlease tell us the code ND"},
        {[] { installDisplay({PixelFormat::R5G6B5, PixelFormat::P8}); },
         "Unsuitable graphics card.\n\nPlease tell us the code HS5"},
        {[] { SoftwareDevice::setDriverAvailable(false); }, "No graphics library.\n\nPlease tell us the code DX"},
        {[] { SoftwareDevice::setAdapters({}); }, "Unsuitable graphics card.\n\nPlease tell us the code HS3"},
        {[] { SoftwareDevice::setAdapters({adapterFailingAt(3), adapterFailingAt(6)}); },
         "Unsuitable graphics card.\n\nPlease tell us the code HS8"},
        {[] { SoftwareDevice::failNextLocks(1); }, "Bad driver.\n\nPlease tell us the code WD5"},
    };
    for (const Case& c : cases) {
        SoftwareDevice::resetForTests();
        // Drops any display installed by the previous case, so cases without installDisplay use
        // the default headless desktop.
        installBackend(nullptr);
        // The box record accumulates across cases and tests, so each case compares against the
        // count before it.
        const size_t before = messageBoxRecord().size();
        c.arrange();
        HardwareCheck check(&lua);
        EXPECT_FALSE(check.check(true));
        // Exactly one new box appears per failing check.
        ASSERT_EQ(messageBoxRecord().size(), before + 1) << c.text;
        EXPECT_EQ(messageBoxRecord().back().text, c.text);
        EXPECT_EQ(messageBoxRecord().back().caption, "Error");
        EXPECT_EQ(messageBoxRecord().back().type & 0xFu, 0u);  // one OK button
    }
}

// The 32-bit mode need not be the first in the list for the display stage to pass.
TEST_F(HardwareCheckReport, ADisplayWithA32BitModeBesideTheCurrentOnePasses) {
    installDisplay({PixelFormat::R5G6B5, PixelFormat::X8R8G8B8});
    HardwareCheck check(&lua);
    EXPECT_TRUE(check.check(true));
    EXPECT_TRUE(check.getReportedText().empty());
}

// No texts table is defined here, so the message, help and caption lookups all find nothing.
TEST_F(HardwareCheckReport, MissingTextsGiveAnEmptyMessageAroundTheCode) {
    HardwareCheck check(&lua);
    check.reportError("ERROR_NO_DRIVER", "ND", -1);
    ASSERT_EQ(messageBoxRecord().size(), 1u);
    // The empty message and help still keep their separators, giving "\n\n" plus a space and the
    // short code.
    EXPECT_EQ(messageBoxRecord()[0].text, "\n\n ND");
    EXPECT_EQ(messageBoxRecord()[0].caption, "");
    // The lookup made the table.
    EXPECT_EQ(lua.runString("return type(texts)").toString(), "table");

    // A long text is cut to fit the message buffer, never inside a character.
    lua.runString("texts.ERROR_WRONG_DRIVER = string.rep('\\195\\169', 600)");
    // 600 two-byte sequences make 1200 bytes. The recorded text is 1022 bytes and ends on a
    // complete two-byte sequence.
    check.reportError("ERROR_WRONG_DRIVER", "WD", 0);
    const std::string& text = messageBoxRecord().back().text;
    EXPECT_EQ(text.size(), 1022u);
    EXPECT_EQ(text.substr(1020), "\xC3\xA9");
}

// Uses the shared start-up fixture, which runs a setup script through the application's start-up.
class HardwareCheckEntry : public StartupTest::StartupFixture {};

// A first start with a working driver shows that the entries after HardwareCheck are applied. A
// second start with no driver shows that they are not.
TEST_F(HardwareCheckEntry, AFailedCheckStopsTheStartUp) {
    const std::string script =
        "return { { name = 'TaskManager' }, { name = 'HardwareCheck', usingBuffering = true },"
        "  { name = 'Application', gameId = 'AfterTheCheck' } }";
    start(script);
    EXPECT_TRUE(app().isRunning());
    EXPECT_EQ(app().getGameId().bytes(), "AfterTheCheck");

    // The driver is unavailable for the second start only, which gives the DX code.
    SoftwareDevice::setDriverAvailable(false);
    // The texts define only the caption, so the message and help are empty in the box.
    writeData("script/texts.lua", "texts = { ERROR = 'Error' }");
    const size_t before = messageBoxRecord().size();
    // substr(8) drops "return {" (8 characters). The Lua entry is placed before the three original
    // entries in the new list.
    start("return { { name = 'Lua', files = { { file = 'script/texts.lua' } } }," + script.substr(8));
    EXPECT_FALSE(app().isRunning());
    EXPECT_EQ(app().getGameId().bytes(), "<untitled>") << "later entries are not applied";
    // The task manager entry runs before the check, but no tasks are registered after the check
    // fails.
    EXPECT_TRUE(app().getTaskManager()->getTasks().empty()) << "services were not wired";
    ASSERT_EQ(messageBoxRecord().size(), before + 1);
    // ERROR_WRONG_DIRECTX is missing from the texts, so only the separators and the code remain.
    EXPECT_EQ(messageBoxRecord().back().text, "\n\n DX");
    EXPECT_EQ(messageBoxRecord().back().caption, "Error");
}

}  // namespace
