// Painting a window's client area: device contexts, solid brushes and the
// colour a window was last filled with.

#include "platform/platform.h"
#include "platform/win32.h"
#include "platform/window_state.h"

namespace Kesh::Platform {

using namespace desktop;

// --------------------------------------------------------------- drawing

HDC GetDC(HWND hwnd) {
    // Every context handed out is recorded, so ReleaseDC and FillRect can tell live handles from
    // stale ones.
    if (!live(hwnd)) return nullptr;
    auto* dc = new DeviceContext{hwnd};
    ws().contexts.insert(dc);
    return dc;
}

int ReleaseDC(HWND, HDC dc) {
    // A handle not in the set (already released or never given) returns 0 without being deleted,
    // so a second release frees nothing.
    if (!dc || !ws().contexts.erase(dc)) return 0;
    delete dc;
    return 1;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto* brush = new BrushState{color};
    ws().brushes.insert(brush);
    return brush;
}

BOOL DeleteObject(HBRUSH brush) {
    // Brushes follow the same rule: only a recorded brush is deleted, and only once.
    if (!brush || !ws().brushes.erase(brush)) return 0;
    delete brush;
    return 1;
}

int FillRect(HDC dc, const RECT*, HBRUSH brush) {
    if (!dc || !ws().contexts.count(dc) || !brush || !ws().brushes.count(brush)) return 0;
    WindowState* w = live(dc->hwnd);
    if (!w) return 0;
    // The rectangle is ignored; only the brush colour is kept as the window's fill, which
    // clientFillColor reads back.
    w->fill = brush->color;
    return 1;
}

// --------------------------------------------------------------- hooks

COLORREF clientFillColor(HWND hwnd) {
    WindowState* w = live(hwnd);
    return w ? w->fill : 0xFFFFFFFFu;
}

}  // namespace Kesh::Platform
