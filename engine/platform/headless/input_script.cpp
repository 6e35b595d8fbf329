// Input files (--input FILE): the user's input as timed text lines, so that
// a headless run can click, type and close its way through the program.
//
//     # a comment
//     frame 30 lbuttondown 512 384
//     frame 31 lbuttonup 512 384
//     frame 40 char a
//     frame 50 key return
//     frame 55 screenshot shot.png
//     frame 60 close
//
// "frame N" puts the event after the N-th completed frame (N from 1): it
// reaches the program with the messages taken before frame N + 1. The events
// of one frame keep their order in the file. The README lists the events.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/presented_picture.h"
#include "platform/win32.h"
#include "platform/window_internal.h"

namespace Kesh::Platform {

namespace {

// One parsed line. The fields used depend on the name: numbers holds X Y for mouse events and
// drop, the notch count for wheel and W H for resize; key holds the key for key, keydown and
// keyup; text holds what char types or the file screenshot writes; files holds the dropped names.
struct ScriptEvent {
    uint64_t frame = 0;
    std::string name;                 // the event, lower case
    std::vector<int> numbers;
    UINT key = 0;
    std::string text;
    std::vector<std::string> files;
};

struct Script {
    std::vector<ScriptEvent> events;  // in frame order, stable
    // Index of the first event not yet queued; runInputScript moves it forward, and loading and
    // clearing set it back to 0.
    size_t next = 0;
    bool screenshots = false;         // some event writes a screenshot
};

// The one script shared by parsing, running and clearing, built on the first call.
Script& script() {
    static Script s;
    return s;
}

std::string lower(std::string s) {
    // Only ASCII A to Z are folded, because adding 32 gives the lower-case letter; other bytes
    // stay as they are.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

struct KeyName {
    const char* name;
    UINT vk;
};

constexpr KeyName kKeys[] = {
    {"backspace", VK_BACK},   {"tab", VK_TAB},           {"return", VK_RETURN},       {"enter", VK_RETURN},
    {"shift", VK_SHIFT},      {"lshift", VK_LSHIFT},     {"rshift", VK_RSHIFT},       {"control", VK_CONTROL},
    {"ctrl", VK_CONTROL},     {"lcontrol", VK_LCONTROL}, {"rcontrol", VK_RCONTROL},   {"alt", VK_MENU},
    {"lalt", VK_LMENU},       {"ralt", VK_RMENU},        {"pause", VK_PAUSE},         {"capslock", VK_CAPITAL},
    {"escape", VK_ESCAPE},    {"esc", VK_ESCAPE},        {"space", VK_SPACE},         {"pageup", VK_PRIOR},
    {"pagedown", VK_NEXT},    {"end", VK_END},           {"home", VK_HOME},           {"left", VK_LEFT},
    {"up", VK_UP},            {"right", VK_RIGHT},       {"down", VK_DOWN},           {"insert", VK_INSERT},
    {"delete", VK_DELETE},    {"lwin", VK_LWIN},         {"rwin", VK_RWIN},           {"apps", VK_APPS},
    {"multiply", VK_MULTIPLY}, {"add", VK_ADD},          {"separator", VK_SEPARATOR}, {"subtract", VK_SUBTRACT},
    {"decimal", VK_DECIMAL},  {"divide", VK_DIVIDE},     {"numlock", VK_NUMLOCK},     {"scrolllock", VK_SCROLL},
    {"semicolon", VK_OEM_1},  {"plus", VK_OEM_PLUS},     {"comma", VK_OEM_COMMA},     {"minus", VK_OEM_MINUS},
    {"period", VK_OEM_PERIOD}, {"slash", VK_OEM_2},
};

// A key by name: the names above, a letter or digit, "f1" to "f24",
// "numpad0" to "numpad9". 0 when unknown.
UINT keyByName(const std::string& name) {
    // A single letter becomes its upper-case code and a digit stays itself, for example "a" gives
    // 97 - 32 = 65; this runs before the table lookup.
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return static_cast<UINT>(c - 32);
        if (c >= '0' && c <= '9') return static_cast<UINT>(c);
    }
    for (const KeyName& k : kKeys)
        if (name == k.name) return k.vk;
    // Takes the prefix followed by one or two digits in [low, high] and returns first plus the
    // offset: "f12" gives VK_F1 + 11, while "f0", "f25" and "f007" give 0. A bare prefix is
    // rejected by the size check.
    auto numbered = [&](const char* prefix, int low, int high, UINT first) -> UINT {
        const size_t n = std::strlen(prefix);
        if (name.size() <= n || name.compare(0, n, prefix) != 0) return 0;
        const std::string digits = name.substr(n);
        if (digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
        const int v = std::atoi(digits.c_str());
        return (v >= low && v <= high) ? first + static_cast<UINT>(v - low) : 0;
    };
    if (UINT vk = numbered("numpad", 0, 9, VK_NUMPAD0)) return vk;
    if (UINT vk = numbered("f", 1, 24, VK_F1)) return vk;
    return 0;
}

// Splits a line into words; a word in double quotes may hold spaces.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        // A quote opens a quoted word only at the start of a word. Text right after the closing
        // quote begins a new word: "a"b gives a and b, and "" gives an empty word.
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                error = "a quoted word has no closing '\"'";
                return false;
            }
            word = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

bool parseNumber(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty()) return false;
    // errno is cleared so that an out-of-range value from strtoll shows up, and end must reach the
    // terminator, so "12px" fails; strtoll still takes a sign, so "+5" passes.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

// "click" is in this list so that it is parsed with X Y, although mouseMessage has no message for
// it; queueEvent handles it first.
bool isMouseEvent(const std::string& name) {
    static const char* const names[] = {"mousemove",   "lbuttondown", "lbuttonup",     "lbuttondblclk",
                                        "rbuttondown", "rbuttonup",   "rbuttondblclk", "mbuttondown",
                                        "mbuttonup",   "mbuttondblclk", "click"};
    return std::find_if(std::begin(names), std::end(names), [&](const char* n) { return name == n; }) !=
           std::end(names);
}

UINT mouseMessage(const std::string& name) {
    if (name == "mousemove") return WM_MOUSEMOVE;
    if (name == "lbuttondown") return WM_LBUTTONDOWN;
    if (name == "lbuttonup") return WM_LBUTTONUP;
    if (name == "lbuttondblclk") return WM_LBUTTONDBLCLK;
    if (name == "rbuttondown") return WM_RBUTTONDOWN;
    if (name == "rbuttonup") return WM_RBUTTONUP;
    if (name == "rbuttondblclk") return WM_RBUTTONDBLCLK;
    if (name == "mbuttondown") return WM_MBUTTONDOWN;
    if (name == "mbuttonup") return WM_MBUTTONUP;
    if (name == "mbuttondblclk") return WM_MBUTTONDBLCLK;
    return 0;
}

// Parses one line into an event; false with a reason otherwise.
bool parseLine(const std::string& raw, ScriptEvent& event, std::string& error) {
    std::vector<std::string> words;
    if (!splitWords(raw, words, error)) return false;
    // At least "frame", N and an event name are needed; "frame" may be written in any case.
    if (words.size() < 3 || lower(words[0]) != "frame") {
        error = "expected 'frame N EVENT ...'";
        return false;
    }
    long long frame = 0;
    if (!parseNumber(words[1], 1, 1000000000LL, frame)) {
        error = "the frame number must be a whole number from 1, not '" + words[1] + "'";
        return false;
    }
    event.frame = static_cast<uint64_t>(frame);
    event.name = lower(words[2]);
    // The words after the event name; each branch below checks how many of them it needs.
    const std::vector<std::string> args(words.begin() + 3, words.end());
    // Requires exactly count arguments, each a whole number in [low, high], appending each to
    // event.numbers; what names the expected form in the error.
    auto numbers = [&](size_t count, const char* what, long long low, long long high) {
        if (args.size() != count) {
            error = "'" + event.name + "' takes " + what;
            return false;
        }
        for (const std::string& a : args) {
            long long v = 0;
            if (!parseNumber(a, low, high, v)) {
                error = "'" + event.name + "' takes " + what + ", not '" + a + "'";
                return false;
            }
            event.numbers.push_back(static_cast<int>(v));
        }
        return true;
    };
    // Mouse coordinates are held to the signed 16-bit range, negative values included.
    if (isMouseEvent(event.name)) return numbers(2, "two whole numbers X Y (client pixels)", -32768, 32767);
    if (event.name == "wheel") {
        // One wheel message carries at most 32767 / WHEEL_DELTA notches.
        const long long most = 32767 / WHEEL_DELTA;
        // The integer division rounds down, so most times WHEEL_DELTA, which queueEvent sends,
        // never goes past 32767.
        const std::string what =
            "a whole number of notches from " + std::to_string(-most) + " to " + std::to_string(most);
        return numbers(1, what.c_str(), -most, most);
    }
    if (event.name == "resize") return numbers(2, "two whole numbers W H (client pixels)", 0, 32767);
    if (event.name == "key" || event.name == "keydown" || event.name == "keyup") {
        if (args.size() != 1) {
            error = "'" + event.name + "' takes one key name";
            return false;
        }
        // The name is lower-cased before the lookup, so "Return" and "RETURN" both work; 0 means
        // no key matched.
        event.key = keyByName(lower(args[0]));
        if (!event.key) {
            error = "unknown key '" + args[0] + "'";
            return false;
        }
        return true;
    }
    if (event.name == "char") {
        // The rest of the line after the event's name, spaces included.
        const size_t at = raw.find(words[2]) + words[2].size();
        std::string text = at < raw.size() ? raw.substr(at + 1) : std::string();
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
        if (text.empty()) {
            error = "'char' takes the text to type";
            return false;
        }
        event.text = text;
        return true;
    }
    if (event.name == "drop") {
        // X Y come first, then one or more file names, each of which may be quoted to hold spaces.
        if (args.size() < 3) {
            error = "'drop' takes X Y and one or more file names";
            return false;
        }
        const std::vector<std::string> point(args.begin(), args.begin() + 2);
        for (const std::string& a : point) {
            long long v = 0;
            if (!parseNumber(a, -32768, 32767, v)) {
                error = "'drop' takes two whole numbers X Y first, not '" + a + "'";
                return false;
            }
            event.numbers.push_back(static_cast<int>(v));
        }
        event.files.assign(args.begin() + 2, args.end());
        return true;
    }
    if (event.name == "screenshot") {
        // An empty quoted name "" is rejected as well as a missing one.
        if (args.size() != 1 || args[0].empty()) {
            error = "'screenshot' takes one file name";
            return false;
        }
        event.text = args[0];
        return true;
    }
    if (event.name == "close" || event.name == "activate" || event.name == "deactivate" ||
        event.name == "minimize" || event.name == "restore") {
        if (!args.empty()) {
            error = "'" + event.name + "' takes nothing more";
            return false;
        }
        return true;
    }
    // The error shows the event name as written in the file, not lower-cased.
    error = "unknown event '" + words[2] + "'";
    return false;
}

// Turns one parsed event into injected input. It relies on parseLine having filled numbers for the
// events that read it. click becomes a down then an up at the same point, key a down then an up,
// and wheel notches are multiplied back by WHEEL_DELTA.
void queueEvent(const ScriptEvent& e) {
    if (e.name == "click") {
        injectMouse(nullptr, WM_LBUTTONDOWN, e.numbers[0], e.numbers[1]);
        injectMouse(nullptr, WM_LBUTTONUP, e.numbers[0], e.numbers[1]);
    } else if (UINT message = mouseMessage(e.name)) {
        injectMouse(nullptr, message, e.numbers[0], e.numbers[1]);
    } else if (e.name == "wheel") {
        injectWheel(nullptr, e.numbers[0] * WHEEL_DELTA);
    } else if (e.name == "key") {
        injectKey(e.key, true);
        injectKey(e.key, false);
    } else if (e.name == "keydown") {
        injectKey(e.key, true);
    } else if (e.name == "keyup") {
        injectKey(e.key, false);
    } else if (e.name == "char") {
        injectChar(e.text);
    } else if (e.name == "drop") {
        injectDropFiles(nullptr, e.files, e.numbers[0], e.numbers[1]);
    } else if (e.name == "close") {
        injectClose(nullptr);
    } else if (e.name == "activate" || e.name == "deactivate") {
        injectActivate(nullptr, e.name == "activate");
    } else if (e.name == "minimize" || e.name == "restore") {
        injectMinimize(nullptr, e.name == "minimize");
    } else if (e.name == "resize") {
        injectResize(nullptr, e.numbers[0], e.numbers[1]);
    } else if (e.name == "screenshot") {
        // The picture of the frame just presented, as --screenshot writes
        // the last one.
        std::string error;
        // Written as soon as the event is queued, that is after the frame that has just completed;
        // a failure is only printed and the run goes on.
        if (!PresentedPicture::instance().writeScreenshot(e.text, &error))
            std::fprintf(stderr, "kesh-game: screenshot not written: %s\n", error.c_str());
    }
}

}  // namespace

// Parses every line into a local list first, so a bad line leaves the loaded script as it was and
// returns false with "file:N: reason". Blank and comment lines still count toward N; a trailing CR
// is dropped for CRLF files, and spaces may come before '#'.
bool parseInputScript(const std::string& text, const std::string& fileName, std::string* error) {
    std::vector<ScriptEvent> events;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        ScriptEvent event;
        std::string reason;
        if (!parseLine(line.substr(first), event, reason)) {
            if (error) *error = fileName + ":" + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        events.push_back(std::move(event));
    }
    // The stable sort keeps file order within a frame: lines for frames 50, 40 and 50 run as 40,
    // then the two 50s in their file order.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    // Computed before the events are moved into the script, while the local list still holds them.
    script().screenshots = std::any_of(events.begin(), events.end(),
                                       [](const ScriptEvent& e) { return e.name == "screenshot"; });
    script().events = std::move(events);
    // Back to the first event, so a script loaded again starts over.
    script().next = 0;
    return true;
}

bool loadInputScript(const std::string& path, std::string* error) {
    // A folder opens like a file but cannot be read: every read is checked.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    // The fopen error is taken at once, before any later call can change errno.
    int failure = in ? 0 : errno;
    std::string text;
    if (in) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
        // A read error that left errno at 0 is reported as EIO, so failure stays non-zero; an
        // empty file reads cleanly and parses to an empty script.
        if (std::ferror(in)) failure = errno ? errno : EIO;
        std::fclose(in);
    }
    if (failure) {
        if (error) *error = path + ": cannot read the input file (" + std::strerror(failure) + ")";
        return false;
    }
    // Parse errors carry the path as the file name.
    return parseInputScript(text, path, error);
}

namespace detail {

// Queues, in order, each event whose frame is at most completedFrames and moves past it, so each
// event is queued once. If the count jumps past several frames, all their events come together at
// this poll.
void runInputScript(uint64_t completedFrames) {
    Script& s = script();
    while (s.next < s.events.size() && s.events[s.next].frame <= completedFrames) queueEvent(s.events[s.next++]);
}

// Drops the events and the screenshot flag; start calls this before loading a file and stop calls
// it too.
void clearInputScript() {
    script().events.clear();
    script().next = 0;
    script().screenshots = false;
}

}  // namespace detail

// True when --screenshot named a file or the loaded script has a screenshot event.
bool screenshotsWanted() { return !options().screenshotFile.empty() || script().screenshots; }

}  // namespace Kesh::Platform
