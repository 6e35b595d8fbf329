/*
 * Maps cursor names to kinds, steps custom cursor animations, and keeps a CursorRequest's entry in
 * the game window's owner lists in step with its state. Only an active request is listed: changing
 * its kind or owner unlists the old pair before listing the new one, and destroying it unlists it.
 * The window is reached through the application instance, and listing or unlisting does nothing
 * when either is missing.
 */
#include "window/cursor.h"

#include <cstring>

#include "script/application.h"
#include "window/game_window.h"

namespace Kesh {

int cursorKindByName(const char* name) {
    static const char* const names[] = {"arrow", "hand", "pointHand", "iBeam", "wait",
                                        "appStarting", "help", "dont", "none"};
    if (!name) return -1;
    // The index in names is the kind, so "none" gives 8, which is CursorKind::None.
    for (int i = 0; i < static_cast<int>(sizeof(names) / sizeof(names[0])); ++i)
        if (std::strcmp(names[i], name) == 0) return i;
    return -1;
}

// ---------------------------------------------------------------- custom cursor

bool CustomCursor::advance(int dt) {
    if (frameInterval <= 0) return false;
    elapsed += dt;
    const int count = image ? image->getFrameCount() : 0;
    bool stepped = false;
    // A loop, so one long dt can take several steps: with interval 100, elapsed 30 and dt 250,
    // elapsed becomes 280, two steps are taken and 80 is carried over.
    while (elapsed >= frameInterval) {
        elapsed -= frameInterval;
        ++frame;
        // Without an image the count is 0, so the frame falls back to 0 on every step and
        // currentFrame stays empty.
        if (frame >= count) frame = 0;
        stepped = true;
    }
    return stepped;
}

std::shared_ptr<BaseObject> CustomCursor::currentFrame() const {
    if (!image || frame < 0 || frame >= image->getFrameCount()) return nullptr;
    return image->getFrameObject(frame);
}

// ---------------------------------------------------------------- request

namespace {

GameWindow* applicationWindow() {
    Application* app = Application::instance;
    return app ? app->getWindow().get() : nullptr;
}

}  // namespace

CursorRequest::~CursorRequest() {
    if (active_) unregister();
}

void CursorRequest::registerOwner() {
    if (GameWindow* window = applicationWindow()) window->addCursorOwner(cursorKind_, owner_);
}

void CursorRequest::unregister() {
    if (GameWindow* window = applicationWindow()) window->removeCursorOwner(cursorKind_, owner_);
}

void CursorRequest::setActive(bool value) {
    if (value == active_) return;
    active_ = value;
    if (value)
        registerOwner();
    else
        unregister();
}

void CursorRequest::setCursor(int kind) {
    if (active_) unregister();
    cursorKind_ = kind;
    if (active_) registerOwner();
}

void CursorRequest::setOwner(const void* owner) {
    if (active_) unregister();
    owner_ = owner;
    if (active_) registerOwner();
}

}  // namespace Kesh
