/*
 * Platform services on a POSIX host: the names of platform, build and machine, debugger output
 * through Platform::OutputDebugString, and message boxes whose style codes and answers are
 * translated to and from the Win32-style constants of platform/win32.h.
 */
#include "core/debug_output.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include <unistd.h>

#include "platform/platform.h"
#include "platform/win32.h"

#ifndef KESH_VERSION_TEXT
#define KESH_VERSION_TEXT ""
#endif

namespace Kesh {

utf8string getPlatformName() { return utf8string("WIN"); }

utf8string getExeVersionText() { return utf8string(KESH_VERSION_TEXT); }

utf8string getComputerName() {
    char name[256] = {};
    // The buffer's last byte stays zero, so a name that fills the buffer still ends; a failed call
    // or an empty name gives UNKNOWN.
    if (::gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0') return utf8string("UNKNOWN");
    return utf8string(name);
}

void outputDebugText(const utf8string& text, const utf8string& prefix) {
    utf8string full = prefix.empty() ? text : prefix + "\n\t" + text;
    // Sent in pieces of at most 1024 UTF-16 units, as the debugger takes them.
    std::u16string wide = full.toWide();
    size_t pos = 0;
    while (pos < wide.size()) {
        size_t n = std::min<size_t>(1024, wide.size() - pos);
        // Keep a surrogate pair together.
        if (n == 1024 && pos + n < wide.size() && wide[pos + n - 1] >= 0xD800 && wide[pos + n - 1] <= 0xDBFF) --n;
        Platform::OutputDebugString(wideToUtf8(wide.substr(pos, n)).c_str());
        pos += n;
    }
}

void debugPrintf(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer output to 1023 bytes plus the terminator.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    outputDebugText(utf8string(buffer));
}

bool outputDebugTextOnce(const std::string& key, const utf8string& text) {
    if (!Platform::firstTimeSaid(key)) return false;
    outputDebugText(text);
    return true;
}

int showMessageBox(const utf8string& text, const utf8string& caption, int style, const std::optional<std::string>& origin) {
    using namespace Platform;
    UINT type = MB_OK;
    switch (style) {
    case 1: type = MB_OKCANCEL; break;
    case 2: type = MB_YESNO; break;
    case 3: type = MB_YESNOCANCEL; break;
    case 4: type = MB_ABORTRETRYIGNORE; break;
    default: break;
    }
    // Every box also gets the exclamation icon and is raised to the foreground and kept on top.
    type |= MB_ICONEXCLAMATION | MB_SETFOREGROUND | MB_TOPMOST;
    const int answer = origin ? MessageBoxFrom(*origin, text.c_str(), caption.c_str(), type)
                              : MessageBox(nullptr, text.c_str(), caption.c_str(), type);
    switch (answer) {
    case IDOK: return 1;
    case IDYES: return 3;
    case IDNO: return 4;
    case IDABORT: return 5;
    case IDRETRY: return 6;
    case IDIGNORE: return 202;
    // Cancel, a closed box and any other answer all come back as 2.
    default: return 2;
    }
}

}  // namespace Kesh
