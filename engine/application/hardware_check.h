#pragma once
// Kesh::HardwareCheck: before the renderer starts, tests whether the
// machine's display and render driver can run the game, with a throw-away
// device of its own: the display settings, the driver, the adapters (one
// must meet the engine's needs), and the texture and render-target
// operations the renderer relies on. A failure shows the player a message
// built from the game's text table and ends the start-up.

#include <functional>
#include <memory>

#include "core/utf8string.h"
#include "platform/render_device.h"

namespace Kesh {

class LuaState;

class HardwareCheck {
public:
    // Codes of checkAdapters: 0 an adapter passed; 1 the driver has no
    // create function; 2 it created no render system; 3 no adapter; 4 to 9
    // the stage at which the adapter that got furthest failed (4 caps, 5 no
    // 32-bit display mode, 6 textures below 2048, 7 palettised desktop,
    // 9 device creation, 8 no 32-bit render-target textures); 10 the
    // passing adapter's device could not clear its back buffer.
    //
    // Codes of testRendering: 0 passed; 1 render-target texture not created
    // (10 attempts); 2 its surface not obtained; 3 system-memory texture not
    // created (10 attempts); 4 its surface not obtained; 5 not locked; 6 not
    // unlocked; 7 render target not updated from it; 8 managed texture not
    // created; 9 not locked; 10 not unlocked; 11 the render target not read
    // back; 12 the test quad's vertex buffer not created or filled.

    // luaState may be null: a failure then shows nothing.
    explicit HardwareCheck(LuaState* luaState);
    virtual ~HardwareCheck();
    HardwareCheck(const HardwareCheck&) = delete;
    HardwareCheck& operator=(const HardwareCheck&) = delete;

    // Runs every stage, stopping at the first failure, which is reported
    // (reportError); answers whether the machine passed.
    bool check(bool usingBuffering);

    int checkAdapters();
    int testRendering(bool usingBuffering);

    // Shows "<text of key>\n\n<ERROR_HELP> <code><number>" with the text
    // "ERROR" as caption, the texts read from the script table "texts"; the
    // number is left out when below 0.
    void reportError(const char* key, const char* shortCode, int number);

    // The adapter that passed; -1 until one does.
    int getAdapter() const { return adapter; }
    // The message and caption of the last report (empty when none was shown).
    const utf8string& getReportedText() const { return reportedText; }
    const utf8string& getReportedCaption() const { return reportedCaption; }

    // Where the check gets the render driver (the platform's by default).
    using DriverLoader = std::function<std::shared_ptr<Platform::RenderDriver>()>;
    void setDriverLoader(DriverLoader loader) { driverLoader = std::move(loader); }

private:
    // The objects of the check; released with it.
    struct Direct {
        Platform::DeviceCaps caps;
        std::shared_ptr<Platform::RenderSystem> system;
        std::shared_ptr<Platform::RenderDriver> driver;
        std::shared_ptr<Platform::RenderDevice> device;
    };

    // The first stage (1 to 6) at which adapter i fails, 7 when it passes.
    int testAdapter(int i);

    std::unique_ptr<Direct> direct;
    int adapter = -1;
    LuaState* luaState;
    DriverLoader driverLoader;
    utf8string reportedText;
    utf8string reportedCaption;
};

}  // namespace Kesh
