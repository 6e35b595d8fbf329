// Cursors on the headless backend: the system cursor shapes, the cursor set,
// its display count and position. The backend shows the cursor set.

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "platform/window_state.h"

namespace Kesh::Platform {

using namespace desktop;

// --------------------------------------------------------------- cursors

HCURSOR LoadCursor(void*, uintptr_t id) {
    for (const CursorShape& c : kCursors)
        if (c.id == id) return &c;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = ws().cursorShape;
    ws().cursorShape = cursor;
    if (old != cursor) currentBackend().showCursor(currentCursorId(), ws().cursorCount >= 0);
    return old;
}

HCURSOR GetCursor() { return ws().cursorShape; }

int ShowCursor(BOOL show) {
    const int count = show ? ++ws().cursorCount : --ws().cursorCount;
    currentBackend().showCursor(currentCursorId(), count >= 0);
    return count;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return 0;
    *point = ws().cursor;
    return 1;
}

BOOL SetCursorPos(int x, int y) {
    ws().cursor = POINT{x, y};
    return 1;
}

// --------------------------------------------------------------- hooks

UINT currentCursorId() {
    HCURSOR c = ws().cursorShape;
    return c ? static_cast<UINT>(c->id) : 0;
}

int cursorDisplayCount() { return ws().cursorCount; }

}  // namespace Kesh::Platform
