#pragma once
// Debugger output, message boxes and the names of the machine and build:
// the platform services every layer may need, below the Lua state and the
// window.

#include <cstdint>
#include <optional>
#include <string>

#include "core/utf8string.h"

namespace Kesh {

utf8string getPlatformName();        // "WIN": the text table's platform fallback key
utf8string getExeVersionText();      // the build's version, "1.0.2.15" style
utf8string getComputerName();        // the host name, "UNKNOWN" when unreadable

// Debugger output. With a prefix the text is sent as prefix, "\n\t", text.
void outputDebugText(const utf8string& text, const utf8string& prefix = utf8string());
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text on the debugger output the first time key is given in this run;
// false (and nothing said) after that. For mistakes in data that would
// otherwise be named at every frame or every save.
bool outputDebugTextOnce(const std::string& key, const utf8string& text);

// Message box styles: 0 OK, 1 OK/Cancel, 2 Yes/No, 3 Yes/No/Cancel,
// 4 Abort/Retry/Ignore. Results: 1 OK, 2 Cancel (and anything else),
// 3 Yes, 4 No, 5 Abort, 6 Retry, 202 Ignore.
// A box a script asked for gives the script's line as origin: its line on
// stderr names it, once (Platform::MessageBoxFrom).
int showMessageBox(const utf8string& text, const utf8string& caption, int style,
                   const std::optional<std::string>& origin = std::nullopt);

}  // namespace Kesh
