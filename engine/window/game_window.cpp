// The game window's rules: units, viewport, centring, notifications and the
// choice of cursor.

#include "window/game_window.h"

#include <climits>
#include <cmath>

#include "script/application.h"
#include "window/input_messages.h"
#include "script/lua_state.h"
#include "window/platform_utils.h"
#include "platform/win32.h"

namespace Kesh {

GameWindow::GameWindow(MessageSender* messageTarget) : target(messageTarget) {}

GameWindow::~GameWindow() = default;

void GameWindow::notify(int id, std::shared_ptr<Interface> payload) {
    // Each notification is queued on the target; with no target it is dropped.
    if (target) target->send(Message(id, std::move(payload)), MessageSender::kQueued);
}

void GameWindow::notifyFlag(int id, bool value) { notify(id, std::make_shared<TemplateMessageData<bool>>(value)); }

void GameWindow::setMinimized(bool value) {
    if (value == minimized) return;
    minimized = value;
    notifyFlag(MessageId::MinimizedChanged, value);
}

float GameWindow::getUnitScale() const {
    const float w = static_cast<float>(clientWidth);
    const float h = static_cast<float>(clientHeight);
    // A window without area (or without units) maps pixels to units 1:1.
    if (w <= 0.0f || h <= 0.0f) return 1.0f;
    const float r = w / h;
    // Keeping the unit width, the units span only the viewport's width. For a 2560x1080 client, r
    // is about 2.37, above 16/9, so the width is limited to 1920 and the scale is 1920 / 1024 =
    // 1.875.
    if (keepUnitWidth) {
        if (unitWidth <= 0.0f) return 1.0f;
        float effective = w;
        if (r > maxAspect) {
            const float limited = maxAspect * h;
            effective = static_cast<float>(static_cast<int>(limited));
        }
        return effective / unitWidth;
    }
    if (unitHeight <= 0.0f) return 1.0f;
    float effective = h;
    // Keeping the height, a client narrower than minAspect uses the letterboxed height. For
    // 1000x1000, r is 1, so the height is 750 and the scale is 750 / 768.
    if (r < minAspect) {
        const float limited = w / minAspect;
        effective = static_cast<float>(static_cast<int>(limited));
    }
    return effective / unitHeight;
}

Point_t<float> GameWindow::screenToUnits(float x, float y) const {
    const float scale = getUnitScale();
    return Point_t<float>(x / scale, y / scale);
}

void GameWindow::setTitle(const utf8string& text) { title = text; }

bool GameWindow::hasClientArea() const {
    const Rectangle_t<int> r = getClientRect();
    // Only the left and top edges are compared, so a client starting past the screen's right or
    // bottom edge counts as having no area.
    return r.x < screenWidth && r.y < screenHeight;
}

utf8string GameWindow::titleSuffix() {
    const utf8string build = getBuildIdentifier();
    return build.empty() ? utf8string() : " - " + build;
}

void GameWindow::updateViewport() {
    const int w = clientWidth;
    const int h = clientHeight;
    viewport = Rectangle_t<int>(0, 0, w, h);
    // A zero height leaves the whole client as the viewport and avoids dividing by zero.
    if (h <= 0) return;
    // Single precision throughout: 1280 / (4/3) is 960 here, not 959.
    const float r = static_cast<float>(w) / static_cast<float>(h);
    // A limit of 0 turns that side off. For 1280x1024, r is 1.25, below 4/3, so the height becomes
    // 960 and the picture starts 32 pixels down.
    if (minAspect != 0.0f && r < minAspect) {
        const float height = static_cast<float>(w) / minAspect;
        viewport.height = static_cast<int>(height);
        viewport.y = (h - viewport.height) / 2;
    } else if (maxAspect != 0.0f && r > maxAspect) {
        const float width = maxAspect * static_cast<float>(h);
        viewport.width = static_cast<int>(width);
        viewport.x = (w - viewport.width) / 2;
    }
}

void GameWindow::fitUnitsToClient() {
    float u = unitWidth;
    float v = unitHeight;
    if (clientWidth > 0 && clientHeight > 0) {
        const float w = static_cast<float>(clientWidth);
        const float h = static_cast<float>(clientHeight);
        // Only the side that is not kept follows the client's shape. For a 1000x1000 client with a
        // unit width of 1024, the height becomes 1024.
        if (keepUnitWidth)
            v = h / w * u;
        else
            u = w / h * v;
    }
    u = std::ceil(u);
    v = std::ceil(v);
    // A side that is still zero or negative is rebuilt from the other one at the minimum aspect.
    if (u <= 0.0f)
        u = minAspect * v;
    else if (v <= 0.0f)
        v = u / minAspect;
    const float r = u / v;
    // The kept side stays fixed, and the other side is moved to bring the ratio back within the
    // limits. In the 1000x1000 case, r is 1, so the height drops to about 768.
    if (keepUnitWidth) {
        if (r < minAspect)
            v = u / minAspect;
        else if (r > maxAspect)
            v = u / maxAspect;
    } else {
        if (r < minAspect)
            u = minAspect * v;
        else if (r > maxAspect)
            u = maxAspect * v;
    }
    unitWidth = u;
    unitHeight = v;
}

void GameWindow::centre() {
    const Rectangle_t<int> area =
        fullScreen ? Rectangle_t<int>(0, 0, screenWidth, screenHeight) : getWorkArea();
    const Rectangle_t<int> outer = windowRectForClient();
    // The outer rectangle comes from the current position, so the gap between its place and the
    // centred place is added to that position.
    positionX += (area.width - outer.width) / 2 + area.x - outer.x;
    positionY += (area.height - outer.height) / 2 + area.y - outer.y;
    updateViewport();
}

// ---------------------------------------------------------------- cursors

void GameWindow::addCustomCursor(int id, std::shared_ptr<iFramedImage> image, Point_t<int> hotspot,
                                 int frameInterval) {
    // This replaces any cursor with the same id.
    customCursors[id] = std::make_shared<CustomCursor>(std::move(image), hotspot, frameInterval);
    notify(MessageId::CursorChanged);
}

std::shared_ptr<CustomCursor> GameWindow::getCustomCursor() const {
    // Kinds below FirstCustom are system cursors and have no entry here.
    if (currentCursor < CursorKind::FirstCustom) return nullptr;
    auto it = customCursors.find(currentCursor);
    return it == customCursors.end() ? nullptr : it->second;
}

bool GameWindow::isCustomCursorShown() const {
    std::shared_ptr<CustomCursor> cursor = getCustomCursor();
    return cursor && cursor->currentFrame() && isMouseInside();
}

bool GameWindow::updateCursor(int dt) {
    std::shared_ptr<CustomCursor> cursor = getCustomCursor();
    // A custom cursor animates only while it is shown, and CursorChanged goes out only when a
    // frame actually stepped.
    if (!cursor || !isCustomCursorShown() || !cursor->advance(dt)) return false;
    notify(MessageId::CursorChanged);
    return true;
}

int GameWindow::requestedCursor() const {
    int best = INT_MIN;
    for (const auto& entry : cursorRequests) {
        if (entry.second.empty()) continue;
        // While custom cursors are off, the highest requested system kind wins.
        if (entry.first >= CursorKind::FirstCustom && !customCursorsEnabled) continue;
        if (entry.first > best) best = entry.first;
    }
    // With no owners at all, the result is 0, which is Arrow.
    return best == INT_MIN ? 0 : best;
}

bool GameWindow::isMouseInside() const {
    const Point_t<float> p = getCursorPosition(this);
    // The position is checked against the unit width and height, not against the client's pixel
    // size.
    return p.x >= 0.0f && p.y >= 0.0f && p.x < unitWidth && p.y < unitHeight;
}

void GameWindow::releaseCustomCursors() {
    // Only the images are dropped and the entries stay, so currentFrame returns empty and no
    // custom cursor is shown.
    for (auto& entry : customCursors)
        if (entry.second) entry.second->image.reset();
}

void GameWindow::addCursorOwner(int kind, const void* owner) { cursorRequests[kind].pushBack(owner); }

void GameWindow::removeCursorOwner(int kind, const void* owner) {
    auto it = cursorRequests.find(kind);
    if (it == cursorRequests.end()) return;
    // The kind's list is kept even when it empties, and requestedCursor skips empty lists.
    it->second.remove(owner);
}

int GameWindow::countCursorOwners(int kind) const {
    auto it = cursorRequests.find(kind);
    // Duplicate listings of the same owner each count.
    return it == cursorRequests.end() ? 0 : it->second.size();
}

}  // namespace Kesh
