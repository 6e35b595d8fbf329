// The "GameWindow" setup entry: the window's size fitted to the desktop's
// work area, its units and aspect limits, its title, and the start-up
// cursor.

#include <climits>
#include <cmath>
#include <cstdint>

#include "application/engine_application.h"
#include "window/game_window.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "window/platform_utils.h"
#include "platform/win32.h"

namespace Kesh {

namespace {

// A number field truncated toward zero (and kept within int), or fallback
// when the field holds no number.
int intField(const LuaVar& setup, const char* key, int fallback) {
    LuaVar value = setup.get(key);
    if (!value.isNumber()) return fallback;
    const double v = value.toNumber();
    if (std::isnan(v)) return fallback;
    if (v <= INT_MIN) return INT_MIN;
    if (v >= INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

}  // namespace

void EngineApplication::applyGameWindowSetup(const LuaVar& setup) {
    int width = intField(setup, "width", 0);
    int height = intField(setup, "height", 0);
    const int unitWidth = intField(setup, "unitWidth", width);
    const int unitHeight = intField(setup, "unitHeight", height);
    float minAspect = GameWindow::kDefaultMinAspect;
    float maxAspect = GameWindow::kDefaultMaxAspect;
    setup.getFloat("minAspectRatio", minAspect);
    setup.getFloat("maxAspectRatio", maxAspect);

    // The design size comes from the first window entry unless a resource
    // list has given it already.
    if (builtForWidth == 0 && builtForHeight == 0) {
        builtForWidth = intField(setup, "builtForWidth", unitWidth);
        builtForHeight = intField(setup, "builtForHeight", unitHeight);
    }

    bool entryFullScreen = fullScreen;
    setup.getBool("fullScreen", entryFullScreen);
    fullScreen = settingsFullScreen(entryFullScreen);

    // Fit the requested client size into the work area, frame and caption
    // included, keeping its shape.
    const Rectangle_t<int> area = getWorkArea();
    const int maxWidth = area.width - 2 * Platform::GetSystemMetrics(Platform::SM_CXSIZEFRAME);
    const int maxHeight = area.height - Platform::GetSystemMetrics(Platform::SM_CYCAPTION);
    if (width > maxWidth && width > 0) {
        height = static_cast<int>(static_cast<int64_t>(height) * maxWidth / width);
        width = maxWidth;
    }
    if (height > maxHeight && height > 0) {
        width = static_cast<int>((static_cast<int64_t>(maxHeight) * width + height - 1) / height);
        height = maxHeight;
    }

    utf8string title("Corvenpal Application");
    if (luaState) {
        LuaVar texts = luaState->getGlobals().get("texts");
        if (texts.isTable()) texts.getString("GAME_TITLE", title);
        luaState->getGlobals().getString("GAME_TITLE", title);
    }

    // A window from an earlier entry goes first, with its system window.
    appStartCursor.setActive(false);
    if (window) {
        window->destroyWindow();
        window.reset();
    }
    window = GameWindowEx::createGameWindow(title, this, width, height, unitWidth, unitHeight, builtForWidth,
                                            builtForHeight);
    window->setAspectLimits(minAspect, maxAspect);
    appStartCursor.setActive(true);

    if (luaState && luaState->getInterpreter()) {
        LuaVar engine = luaState->getEngineTable();
        setLuaFunction(engine["getUnitWidth"], [this]() { return window ? window->getUnitWidth() : 0.0f; });
        setLuaFunction(engine["getUnitHeight"], [this]() { return window ? window->getUnitHeight() : 0.0f; });
    }
}

}  // namespace Kesh
