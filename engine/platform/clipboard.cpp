// The clipboard and the movable memory blocks it holds. A backend with a
// system clipboard shares its text with it.

#include <string>

#include "platform/backend.h"
#include "platform/win32.h"
#include "platform/window_state.h"

namespace Kesh::Platform {

using namespace desktop;

namespace {

// The handle leaves the registry before it is freed, so GlobalLock, GlobalSize and GlobalFree
// later treat it as unknown.
void freeMemory(GlobalMemory* m) {
    ws().memory.erase(m);
    delete m;
}

// A backend with a system clipboard is the clipboard's source of truth: its
// text replaces the platform's own text entry whenever a program reads.
void syncClipboardFromSystem() {
    std::u16string text;
    if (!currentBackend().readSystemClipboard(&text)) return;
    Windows& s = ws();
    auto* m = new GlobalMemory;
    // The text is stored as UTF-16 little-endian with a two-byte terminator. For example, "Hi"
    // takes six bytes.
    m->bytes.resize(2 * text.size() + 2, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        m->bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        m->bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    m->ownedByClipboard = true;
    s.memory.insert(m);
    auto it = s.clipboard.find(CF_UNICODETEXT);
    // The replaced entry is freed even though the clipboard owned it, so any earlier
    // GetClipboardData handle for it becomes invalid.
    if (it != s.clipboard.end()) freeMemory(it->second);
    s.clipboard[CF_UNICODETEXT] = m;
}

}  // namespace

// --------------------------------------------------------------- clipboard

HGLOBAL GlobalAlloc(UINT, size_t bytes) {
    // Requests above kMaxGlobalBytes fail with null.
    if (bytes > kMaxGlobalBytes) return nullptr;
    auto* m = new GlobalMemory;
    m->bytes.assign(bytes, 0);
    ws().memory.insert(m);
    return m;
}

void* GlobalLock(HGLOBAL memory) {
    if (!memory || !ws().memory.count(memory)) return nullptr;
    return memory->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) { return (memory && ws().memory.count(memory)) ? 1 : 0; }

size_t GlobalSize(HGLOBAL memory) {
    if (!memory || !ws().memory.count(memory)) return 0;
    return memory->bytes.size();
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    // Unknown and clipboard-owned handles are returned unchanged, which signals that nothing was
    // freed.
    if (!memory || !ws().memory.count(memory) || memory->ownedByClipboard) return memory;
    freeMemory(memory);
    return nullptr;
}

BOOL OpenClipboard(HWND) {
    if (ws().clipboardOpen) return 0;
    ws().clipboardOpen = true;
    return 1;
}

BOOL CloseClipboard() {
    if (!ws().clipboardOpen) return 0;
    ws().clipboardOpen = false;
    return 1;
}

BOOL EmptyClipboard() {
    Windows& s = ws();
    if (!s.clipboardOpen) return 0;
    for (auto& entry : s.clipboard) freeMemory(entry.second);
    s.clipboard.clear();
    return 1;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    // The system's text is read even while the clipboard is closed.
    syncClipboardFromSystem();
    return ws().clipboard.count(format) ? 1 : 0;
}

HGLOBAL GetClipboardData(UINT format) {
    Windows& s = ws();
    if (!s.clipboardOpen) return nullptr;
    syncClipboardFromSystem();
    auto it = s.clipboard.find(format);
    return it == s.clipboard.end() ? nullptr : it->second;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL memory) {
    Windows& s = ws();
    if (!s.clipboardOpen || !memory || !s.memory.count(memory)) return nullptr;
    auto it = s.clipboard.find(format);
    // Setting the handle the clipboard already holds does not free it.
    if (it != s.clipboard.end() && it->second != memory) freeMemory(it->second);
    memory->ownedByClipboard = true;
    s.clipboard[format] = memory;
    if (format == CF_UNICODETEXT) {
        // The system clipboard gets the text up to its first zero unit.
        std::u16string text;
        // The i + 1 bound ignores a trailing odd byte, and a block with no zero unit is copied in
        // full.
        for (size_t i = 0; i + 1 < memory->bytes.size(); i += 2) {
            const auto unit = static_cast<char16_t>(memory->bytes[i] | (memory->bytes[i + 1] << 8));
            if (unit == 0) break;
            text.push_back(unit);
        }
        currentBackend().writeSystemClipboard(text);
    }
    return memory;
}

}  // namespace Kesh::Platform
