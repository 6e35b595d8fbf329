#include "script/lua_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include <lua.hpp>

namespace Kesh {

namespace {

void writeNumber(std::string& out, double n) {
    char buffer[64];
    if (n != n) {
        out += "(0/0)";
    } else if (n == HUGE_VAL) {
        out += "math.huge";
    } else if (n == -HUGE_VAL) {
        out += "-math.huge";
    } else if (n - std::floor(n) == 0 && n > -1e15 && n < 1e15) {
        out.append(buffer, static_cast<size_t>(std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(n))));
    } else {
        out.append(buffer, static_cast<size_t>(std::snprintf(buffer, sizeof buffer, "%.17g", n)));
    }
}

// As string.format("%q") writes it.
void writeQuoted(std::string& out, const char* s, size_t length) {
    out += '"';
    for (size_t i = 0; i < length; ++i) {
        const char c = s[i];
        switch (c) {
        case '"':
        case '\\':
        case '\n':
            out += '\\';
            out += c;
            break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\000"; break;
        default: out += c;
        }
    }
    out += '"';
}

struct Key {
    int type;  // LUA_TBOOLEAN, LUA_TNUMBER or LUA_TSTRING
    double number = 0;
    const char* text = nullptr;  // held by the table being written
    size_t length = 0;
};

// Lua's order of two strings: strcoll over the pieces between zero bytes.
int compareStrings(const char* l, size_t ll, const char* r, size_t lr) {
    for (;;) {
        const int order = std::strcoll(l, r);
        if (order != 0) return order;
        size_t length = std::strlen(l);
        if (length == lr) return length == ll ? 0 : 1;
        if (length == ll) return -1;
        ++length;
        l += length;
        ll -= length;
        r += length;
        lr -= length;
    }
}

// Keys of different types by the names of their types, then false before
// true, numbers and strings as "<" orders them.
bool keyBefore(const Key& a, const Key& b) {
    if (a.type != b.type) return a.type < b.type;  // boolean, number, string: their names' order too
    if (a.type == LUA_TSTRING) return compareStrings(a.text, a.length, b.text, b.length) < 0;
    return a.number < b.number;
}

// Lua reads back no more than 200 nested tables, and about 125 in a file
// with more than 256 different keys and values (each open table then holds
// a register for its key too); a saved file read as data keeps 64 levels
// below its globals (LuaState::runDataFile). A table nested deeper than 62
// levels, which leaves room for a name of up to three parts ("a.b.c"), is
// written as nil.
constexpr size_t kMaxDepth = 62;
// The keys of the path to the first table left out that a note names.
constexpr size_t kNotedKeys = 4;

class TextWriter {
public:
    explicit TextWriter(lua_State* L) : L_(L) {}

    // Writes the value at index (absolute); false when the stack has no
    // room for the walk.
    bool write(int index, std::string& indent) {
        switch (lua_type(L_, index)) {
        case LUA_TSTRING: {
            size_t length = 0;
            const char* s = lua_tolstring(L_, index, &length);
            writeQuoted(out, s, length);
            return true;
        }
        case LUA_TNUMBER: writeNumber(out, lua_tonumber(L_, index)); return true;
        case LUA_TBOOLEAN: out += lua_toboolean(L_, index) ? "true" : "false"; return true;
        case LUA_TTABLE: return writeTable(index, indent);
        default: out += "nil"; return true;
        }
    }

    // What was left out because it nests too deeply, for a note; empty when
    // nothing was.
    std::string refusedNote() const {
        if (refused_ == 0) return std::string();
        std::string where;
        for (size_t i = 0; i < refusedPath_.size() && i < kNotedKeys; ++i) where += refusedPath_[i];
        if (refusedPath_.size() > kNotedKeys) where += "...";
        return std::to_string(refused_) + (refused_ == 1 ? " table" : " tables") + " nested deeper than " +
               std::to_string(kMaxDepth) + " levels left out (the first at " + where +
               "), as it could not be read back; the rest is written";
    }

    std::string out;

private:
    bool writeTable(int index, std::string& indent) {
        const void* table = lua_topointer(L_, index);
        if (indent.size() >= kMaxDepth) {
            // The keys to it are gathered as the walk comes back up.
            if (refused_++ == 0) refusedLevel_ = indent.size();
            out += "nil";
            return true;
        }
        if (!active_.insert(table).second) {
            out += "nil";
            return true;
        }
        if (!lua_checkstack(L_, 3)) return false;
        const size_t level = indent.size();
        out += "{\n";
        std::vector<Key> keys;
        lua_pushnil(L_);
        while (lua_next(L_, index)) {
            Key key{lua_type(L_, -2)};
            if (key.type == LUA_TSTRING) {
                key.text = lua_tolstring(L_, -2, &key.length);
            } else if (key.type == LUA_TNUMBER) {
                key.number = lua_tonumber(L_, -2);
            } else if (key.type == LUA_TBOOLEAN) {
                key.number = lua_toboolean(L_, -2) ? 1 : 0;
            } else {
                lua_pop(L_, 1);
                continue;
            }
            keys.push_back(key);
            lua_pop(L_, 1);
        }
        std::sort(keys.begin(), keys.end(), keyBefore);
        indent += '\t';
        for (const Key& key : keys) {
            if (key.type == LUA_TSTRING)
                lua_pushlstring(L_, key.text, key.length);
            else if (key.type == LUA_TNUMBER)
                lua_pushnumber(L_, key.number);
            else
                lua_pushboolean(L_, key.number != 0);
            lua_rawget(L_, index);
            const int type = lua_type(L_, -1);
            if (type == LUA_TSTRING || type == LUA_TNUMBER || type == LUA_TBOOLEAN || type == LUA_TTABLE) {
                out += indent;
                const size_t keyStart = out.size();
                out += '[';
                if (key.type == LUA_TSTRING)
                    writeQuoted(out, key.text, key.length);
                else if (key.type == LUA_TNUMBER)
                    writeNumber(out, key.number);
                else
                    out += key.number != 0 ? "true" : "false";
                out += ']';
                const size_t keyEnd = out.size();
                out += " = ";
                if (!write(lua_gettop(L_), indent)) return false;
                if (refused_ > 0 && refusedLevel_ == level + 1) {
                    refusedPath_.insert(refusedPath_.begin(), out.substr(keyStart, keyEnd - keyStart));
                    refusedLevel_ = level;
                }
                out += ",\n";
            }
            lua_pop(L_, 1);
        }
        indent.pop_back();
        out += indent;
        out += '}';
        active_.erase(table);
        return true;
    }

    lua_State* L_;
    std::unordered_set<const void*> active_;
    // Tables left out for their depth; the level of the first one's parent
    // table whose key is not yet in the path, and that path's keys.
    int refused_ = 0;
    size_t refusedLevel_ = 0;
    std::vector<std::string> refusedPath_;
};

}  // namespace

int luaSerializeText(lua_State* L) {
    lua_settop(L, 1);
    bool written;
    int results = 1;
    {
        TextWriter writer(L);
        std::string indent;
        written = writer.write(1, indent);
        if (written) {
            lua_pushlstring(L, writer.out.data(), writer.out.size());
            const std::string note = writer.refusedNote();
            if (!note.empty()) {
                lua_pushlstring(L, note.data(), note.size());
                results = 2;
            }
        }
    }
    if (!written) return luaL_error(L, "serializeTable: out of stack space");
    return results;
}

}  // namespace Kesh
