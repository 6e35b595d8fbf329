// Files dropped on a window: which windows take them, and what a program
// reads of a drop. The drops themselves come with the user's input.

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/win32.h"
#include "platform/window_state.h"

namespace Kesh::Platform {

using namespace desktop;

// --------------------------------------------------------------- dropped files

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    if (WindowState* w = live(hwnd)) w->acceptFiles = accept != 0;
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    if (!drop || !ws().drops.count(drop)) return 0;
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size()) return 0;
    const std::string& name = drop->files[index];
    if (!buffer || size == 0) return static_cast<UINT>(name.size());
    const size_t n = std::min<size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    if (!drop || !ws().drops.count(drop)) return 0;
    if (point) *point = drop->point;
    return drop->inClient ? 1 : 0;
}

void DragFinish(HDROP drop) {
    if (!drop || !ws().drops.erase(drop)) return;
    delete drop;
}

// --------------------------------------------------------------- hooks

bool acceptsFiles(HWND hwnd) {
    WindowState* w = live(hwnd);
    return w && w->acceptFiles;
}

}  // namespace Kesh::Platform
