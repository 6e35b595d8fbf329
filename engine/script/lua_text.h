#pragma once
// Tables written as Lua text for the saved files: the boot scripts'
// "serializeTable" writes its value through Kesh.serializeText.

struct lua_State;

namespace Kesh {

// Kesh.serializeText(value): the Lua text of value. Strings are written as
// string.format's "%q" writes them; numbers keep all their digits (whole
// numbers below 1e15 as integers, NaN as "(0/0)", the infinities as
// "math.huge" and "-math.huge"); booleans as true and false; a table as
// "{", then one line a field, its keys in order (booleans, then numbers,
// then strings, each in their own order) as "[key] = value," indented by
// one tab a level, then "}". Fields whose key or value cannot be written
// (functions, userdata, tables as keys) are left out, and so is a table
// met again inside itself, which is written as nil. A table nested more
// than 62 levels deep is written as nil too (it could not be read back),
// and a second result then says what was left out.
int luaSerializeText(lua_State* L);

}  // namespace Kesh
