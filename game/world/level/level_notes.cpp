/*
 * A function-local static list holds the files a scene named. Each LevelNotes joins that list into
 * its source label when it is constructed, so files named later do not change notes that already
 * exist. noteOnce prints a key's text only once per notes object, and number and describe turn bad
 * script values into such notes.
 */
#include "game/world/level/level_notes.h"

#include <cmath>

#include "core/debug_output.h"

using namespace Kesh;

namespace {

std::vector<utf8string>& namedFiles() {
    static std::vector<utf8string> files;
    return files;
}

}  // namespace

void LevelNotes::setDescribingFiles(const std::vector<utf8string>& files) { namedFiles() = files; }

utf8string LevelNotes::describingFiles() {
    utf8string joined;
    // The separator goes in only once something is already joined, so {"a.lua", "b.lua"} gives
    // "a.lua, b.lua".
    for (const utf8string& file : namedFiles()) joined += (joined.empty() ? "" : ", ") + file;
    return joined.empty() ? utf8string("levelDesc") : joined;
}

LevelNotes::LevelNotes() : source_(describingFiles()) {}

bool LevelNotes::noteOnce(const std::string& key, const utf8string& text) {
    // The second member of insert's result is false when the key was noted before, so the text is
    // dropped.
    if (!noted_.insert(key).second) return false;
    outputDebugText(source_ + ": " + text + "\n");
    return true;
}

utf8string LevelNotes::describe(double number) {
    if (std::isnan(number)) return "nan";
    if (std::isinf(number)) return number > 0 ? "inf" : "-inf";
    // %.15g prints up to 15 significant digits, so 0.1 prints as "0.1".
    return utf8string::format("%.15g", number);
}

utf8string LevelNotes::describe(const LuaVar& value) {
    switch (value.type()) {
        case LuaVar::TNumber: return describe(value.toNumber());
        case LuaVar::TString: return "the string \"" + value.toString() + "\"";
        case LuaVar::TBoolean: return value.toBool() ? "true" : "false";
        case LuaVar::TTable: return "a table";
        case LuaVar::TFunction: return "a function";
        case LuaVar::TNil: return "nil";
        default: return "a userdata";
    }
}

double LevelNotes::number(const LuaVar& value, const std::string& key, double defaultValue) {
    if (value.isNil()) return defaultValue;
    if (value.isNumber() && std::isfinite(value.toNumber())) return value.toNumber();
    noteOnce(key, "\"" + utf8string(key.c_str()) + "\" is " + describe(value) + ", not a number; " +
                      describe(defaultValue) + " is used");
    return defaultValue;
}
