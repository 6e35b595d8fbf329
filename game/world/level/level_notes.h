#pragma once
// LevelNotes: what a level says about its description, each thing once:
// a value the game cannot use (a string or table where a number belongs,
// NaN, an infinite or out-of-range number), a callback a helper lacks.
// Every note goes to the debug output (stderr) as "FILES: text", FILES the
// scripts that described the level (the room's script and the shift's
// scripts run after it), so that a game maker finds the file and the key.
//
// The scenes name the files each time they run a room's scripts, before
// the level is made from "levelDesc"; a level takes the names at its
// construction. Without them (a level made from a table by other means)
// the notes begin with "levelDesc".

#include <string>
#include <unordered_set>
#include <vector>

#include "core/utf8string.h"
#include "script/lua_var.h"

class LevelNotes {
public:
    // The files that describe the levels made from now on: the scripts a
    // scene has just run to define "levelDesc", in their order.
    static void setDescribingFiles(const std::vector<Kesh::utf8string>& files);
    // Those files as the notes name them: joined by ", ", or "levelDesc".
    static Kesh::utf8string describingFiles();

    // Takes the files named last.
    LevelNotes();

    // Says "FILES: text" on the debug output the first time key is noted;
    // false (and nothing said) after that.
    bool noteOnce(const std::string& key, const Kesh::utf8string& text);
    const Kesh::utf8string& source() const { return source_; }

    // What a script value is, for a note: "a string", "a table", "nan",
    // "inf", "-inf", "nil", ...
    static Kesh::utf8string describe(const Kesh::LuaVar& value);
    static Kesh::utf8string describe(double number);

    // A number of the level's description: the value itself when it is a
    // finite number; defaultValue when it is nil; otherwise defaultValue
    // after a note, once, that key holds what it holds.
    double number(const Kesh::LuaVar& value, const std::string& key, double defaultValue);

private:
    Kesh::utf8string source_;
    std::unordered_set<std::string> noted_;
};
