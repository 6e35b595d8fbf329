#include "script/lua_state.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <lua.hpp>

#include "core/file_stream.h"
#include "script/application.h"
#include "script/lua_class.h"
#include "script/lua_safe.h"
#include "script/lua_text.h"
#include "script/precompiled_chunks.h"
#include "script/script_stamp.h"
#include "script/script_watchdog.h"
#include "core/debug_output.h"
#include "core/scramble.h"
#include "platform/platform.h"

namespace Kesh {

namespace {

constexpr const char* kStringChunkName = "Run From String";
constexpr const char* kStringChunkNameDecrypted = "Run From String (Decrypted)";
constexpr float kNoRegistration = -1.0f;

bool reportErrors() {
    static const bool enabled = [] {
        const char* v = std::getenv("KESH_LUA_ERRORS");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return enabled;
}

bool hasBom(const char* data, size_t size) {
    return size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF && static_cast<unsigned char>(data[1]) == 0xBB &&
           static_cast<unsigned char>(data[2]) == 0xBF;
}

// luaL_loadbuffer that skips a leading UTF-8 byte-order mark.
int loadBuffer(lua_State* L, const char* data, size_t size, const char* chunkName) {
    if (hasBom(data, size)) {
        data += 3;
        size -= 3;
    }
    return luaL_loadbuffer(L, data, size, chunkName);
}

// Lua takes a chunk that starts with this byte as precompiled code.
bool isPrecompiled(const char* data, size_t size) { return size > 0 && data[0] == LUA_SIGNATURE[0]; }

constexpr const char* kPrecompiledRefused = "precompiled chunks are not loaded";

// loadBuffer for a script's own text: a precompiled chunk is refused with
// the error text on the stack (Lua's loader of binary chunks does not check
// them, and a damaged one makes it allocate without end).
int loadText(lua_State* L, const char* data, size_t size, const char* chunkName) {
    const size_t mark = hasBom(data, size) ? 3 : 0;
    if (isPrecompiled(data + mark, size - mark)) {
        lua_pushstring(L, kPrecompiledRefused);
        return LUA_ERRSYNTAX;
    }
    return loadBuffer(L, data, size, chunkName);
}

// Reader for lua_load over an engine file stream, 512 bytes at a time; a
// byte-order mark at the start of the first block is skipped.
struct FileReaderState {
    FileStream* file = nullptr;
    char buffer[512];
    bool first = true;
    bool textOnly = false;  // a precompiled chunk is refused
    bool refused = false;
    std::string* capture = nullptr;  // gets every byte read, when given
};

const char* luaFileReader(lua_State*, void* data, size_t* size) {
    auto* st = static_cast<FileReaderState*>(data);
    int n = st->file->read(st->buffer, sizeof(st->buffer));
    if (n <= 0) {
        *size = 0;
        return nullptr;
    }
    if (st->capture) st->capture->append(st->buffer, static_cast<size_t>(n));
    const char* start = st->buffer;
    if (st->first) {
        st->first = false;
        if (n > 2 && hasBom(st->buffer, static_cast<size_t>(n))) {
            start += 3;
            n -= 3;
        }
        if (st->textOnly && isPrecompiled(start, static_cast<size_t>(n))) {
            // Ends the chunk here: the caller turns the empty chunk into an error.
            st->refused = true;
            *size = 0;
            return nullptr;
        }
    }
    *size = static_cast<size_t>(n);
    return start;
}

// Loads an opened file: stream first, then, on a syntax error of a file
// that may be scrambled, its descrambled memory copy. Leaves the chunk on
// the stack and returns 0, or returns an error status with the error text
// on the stack in its place. With textOnly, a precompiled chunk counts as a
// syntax error: Lua's loader of binary chunks does not check them, and
// crafted ones can break out of the interpreter. With capture, the file's
// bytes as read go there when the chunk loads from the stream (it is
// cleared when the chunk comes from the descrambled copy).
int loadFileStream(lua_State* L, FileStream& file, const char* chunkName, bool textOnly = false,
                   std::string* capture = nullptr) {
    int top = lua_gettop(L);
    FileReaderState reader;
    reader.file = &file;
    reader.textOnly = textOnly;
    reader.capture = capture;
    int status = lua_load(L, luaFileReader, &reader, chunkName);
    if (reader.refused) {
        lua_settop(L, top);
        lua_pushstring(L, kPrecompiledRefused);
        status = LUA_ERRSYNTAX;
    }
    if (status == LUA_ERRSYNTAX && file.isDescramblePending()) {
        // The text's own error stays the one reported: a file that does not
        // load descrambled either is a script with a mistake in it.
        lua_settop(L, top + 1);
        if (capture) capture->clear();
        file.descramble();
        const uint8_t* data = file.getStorage() == FileStream::Memory ? file.loadIntoMemory() : nullptr;
        uint32_t size = file.getSize();
        if (!data || size == 0) return LUA_ERRFILE;
        file.seek(0, 0);
        const char* text = reinterpret_cast<const char*>(data);
        size_t length = size;
        if (hasBom(text, length)) {
            text += 3;
            length -= 3;
        }
        if (textOnly && isPrecompiled(text, length)) return LUA_ERRSYNTAX;
        status = luaL_loadbuffer(L, text, length, chunkName);
        lua_remove(L, status == 0 ? top + 1 : -1);
        return status;
    }
    if (status != 0) lua_settop(L, top + 1);
    return status;
}

// Whether the file, read on from its current position to its end, holds
// exactly the size bytes at text.
bool streamHolds(FileStream& file, const char* text, size_t size) {
    size_t offset = 0;
    char buffer[4096];
    int n;
    while ((n = file.read(buffer, sizeof(buffer))) > 0) {
        if (offset + static_cast<size_t>(n) > size || std::memcmp(buffer, text + offset, static_cast<size_t>(n)) != 0)
            return false;
        offset += static_cast<size_t>(n);
    }
    return offset == size;
}

// Pushes the chunk compiled at build time from the file at path when
// sameText(chunk) finds the file holding exactly the text it was compiled
// from, and returns it; null, with nothing pushed, when there is none, the
// text differs or this Lua does not take the chunk.
template <typename SameText>
const PrecompiledChunk* loadCompiledChunk(lua_State* L, const std::string& path, const char* chunkName,
                                          SameText sameText) {
    const PrecompiledChunk* chunk = findPrecompiledChunk(path);
    if (!chunk || !sameText(*chunk)) return nullptr;
    if (luaL_loadbuffer(L, chunk->code, chunk->codeSize, chunkName) == 0) return chunk;
    lua_pop(L, 1);  // a chunk this Lua does not take: the source is parsed
    return nullptr;
}

// Loads the file's chunk compiled at build time when the file holds exactly
// the text it was compiled from; otherwise rewinds the file and returns
// false, for the caller to parse it. With capture, the file's bytes go there
// on success.
bool loadPrecompiledChunk(lua_State* L, const std::string& path, FileStream& file, const char* chunkName,
                          std::string* capture) {
    bool read = false;
    const PrecompiledChunk* chunk = loadCompiledChunk(L, path, chunkName, [&](const PrecompiledChunk& c) {
        if (file.getSize() != c.sourceSize) return false;
        read = true;
        return streamHolds(file, c.source, c.sourceSize);
    });
    if (chunk) {
        if (capture) capture->assign(chunk->source, chunk->sourceSize);
        return true;
    }
    if (read) file.seek(0, SEEK_SET);
    return false;
}

// A script file's chunk: the one compiled at build time from the same text,
// else the file parsed (loadFileStream).
int loadScriptFile(lua_State* L, const std::string& path, FileStream& file, const char* chunkName,
                   std::string* capture = nullptr) {
    if (loadPrecompiledChunk(L, path, file, chunkName, capture)) return 0;
    return loadFileStream(L, file, chunkName, false, capture);
}

// The last chunk isValidScriptFile loaded, kept in the registry as
// {path, bytes, chunk} until its file runs, so that a check followed by a
// run of the same file parses it once.
char checkedChunkKey;

// Stack: chunk (top). Keeps it with its file's path and bytes; pops it.
void keepCheckedChunk(lua_State* L, const std::string& path, const std::string& bytes) {
    lua_createtable(L, 3, 0);
    lua_pushlstring(L, path.data(), path.size());
    lua_rawseti(L, -2, 1);
    lua_pushlstring(L, bytes.data(), bytes.size());
    lua_rawseti(L, -2, 2);
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, 3);
    lua_pushlightuserdata(L, &checkedChunkKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
}

// Pushes the kept chunk of the file at path when the file, read from its
// current position, still holds the same bytes; else rewinds the file. A
// kept chunk of that path is let go either way.
bool takeCheckedChunk(lua_State* L, const std::string& path, FileStream& file) {
    lua_pushlightuserdata(L, &checkedChunkKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    const int kept = lua_gettop(L);
    size_t length = 0;
    lua_rawgeti(L, kept, 1);
    const char* keptPath = lua_tolstring(L, -1, &length);
    const bool samePath = keptPath && length == path.size() && std::memcmp(keptPath, path.data(), length) == 0;
    if (!samePath) {
        lua_settop(L, kept - 1);
        return false;
    }
    lua_rawgeti(L, kept, 2);
    const char* expected = lua_tolstring(L, -1, &length);
    const bool same = expected != nullptr && streamHolds(file, expected, length);
    if (same) {
        lua_rawgeti(L, kept, 3);
        // As a chunk loaded now would: the globals of this moment.
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        lua_setfenv(L, -2);
        lua_replace(L, kept);
        lua_settop(L, kept);
    } else {
        lua_settop(L, kept - 1);
        file.seek(0, SEEK_SET);
    }
    lua_pushlightuserdata(L, &checkedChunkKey);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return same;
}

// Lua's own "loadfile", "dofile", "loadstring" and "load", replaced so that
// files open by UTF-8 path, a leading byte-order mark is skipped and a
// precompiled chunk is refused, as saved data's is (a script of the game
// as it was built still runs from the chunk compiled with the build).
int loadFileFromDisk(lua_State* L, const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        lua_pushfstring(L, "cannot open %s", path);
        return LUA_ERRFILE;
    }
    std::string content;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) content.append(buf, n);
    std::fclose(f);
    std::string chunk = std::string("@") + path;
    // A script of the game as it was built runs from its compiled chunk.
    if (loadCompiledChunk(L, path, chunk.c_str(), [&content](const PrecompiledChunk& c) {
            return c.sourceSize == content.size() && std::memcmp(c.source, content.data(), content.size()) == 0;
        }))
        return 0;
    return loadText(L, content.data(), content.size(), chunk.c_str());
}

int luaLoadfileReplacement(lua_State* L) {
    const char* path = luaL_optstring(L, 1, nullptr);
    if (!path) return luaL_error(L, "loadfile needs a file name");
    if (loadFileFromDisk(L, path) != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

int luaDofileReplacement(lua_State* L) {
    const char* path = luaL_optstring(L, 1, nullptr);
    if (!path) return luaL_error(L, "dofile needs a file name");
    int n = lua_gettop(L);
    if (loadFileFromDisk(L, path) != 0) lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - n;
}

int luaLoadstringReplacement(lua_State* L) {
    size_t size = 0;
    const char* s = luaL_checklstring(L, 1, &size);
    const char* chunkName = luaL_optstring(L, 2, s);
    if (loadText(L, s, size, chunkName) != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

// "load": the reader's pieces, gathered in a table, then loaded as one text.
int luaLoadReplacement(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    lua_settop(L, 2);
    lua_newtable(L);
    const int pieces = lua_gettop(L);
    int count = 0;
    for (;;) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1) || (lua_isstring(L, -1) && lua_objlen(L, -1) == 0)) break;
        if (!lua_isstring(L, -1)) {
            lua_pushnil(L);
            lua_pushliteral(L, "reader function must return a string");
            return 2;
        }
        lua_rawseti(L, pieces, ++count);
    }
    luaL_Buffer text;
    luaL_buffinit(L, &text);
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, pieces, i);
        luaL_addvalue(&text);
    }
    luaL_pushresult(&text);
    size_t size = 0;
    const char* bytes = lua_tolstring(L, -1, &size);
    if (loadText(L, bytes, size, chunkName) != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

// The search of "require" for a Lua module along package.path, loading
// the file as loadfile does (a byte-order mark skipped). Leaves the chunk,
// or the list of files tried, on the stack and returns 0; returns an error
// status with its message on the stack when a file is there but does not
// load. No C++ object lives across the Lua error the caller raises.
int findModuleFile(lua_State* L, const char* name, std::string& failedFile) {
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) lua_getfield(L, -1, "path");
    const char* templates = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    std::string module = name;
    std::replace(module.begin(), module.end(), '.', '/');
    std::string tried;
    std::string all = templates;
    lua_settop(L, 1);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(';', start);
        if (end == std::string::npos) end = all.size();
        std::string candidate = all.substr(start, end - start);
        start = end + 1;
        if (candidate.empty()) continue;
        for (size_t at = candidate.find('?'); at != std::string::npos; at = candidate.find('?', at + module.size()))
            candidate.replace(at, 1, module);
        if (FILE* f = std::fopen(candidate.c_str(), "r")) {
            std::fclose(f);
            const int status = loadFileFromDisk(L, candidate.c_str());
            if (status != 0) failedFile = candidate;
            return status;
        }
        tried += "\n\tno file '" + candidate + "'";
    }
    lua_pushlstring(L, tried.data(), tried.size());
    return 0;
}

int luaModuleLoader(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    int status;
    {
        std::string failedFile;
        status = findModuleFile(L, name, failedFile);
        if (status != 0) {
            lua_pushfstring(L, "error loading module '%s' from file '%s':\n\t%s", name, failedFile.c_str(),
                            lua_tostring(L, -1));
        }
    }
    if (status != 0) return lua_error(L);
    return 1;
}

LuaState* stateOfUpvalue(lua_State* L) { return static_cast<LuaState*>(lua_touserdata(L, lua_upvalueindex(1))); }

// The engine table's functions. Each takes its arguments as the bound
// functions of the engine do: missing ones are nil.
int engineNoop(lua_State*) { return 0; }

int engineMessageBox(lua_State* L) {
    LuaState* state = stateOfUpvalue(L);
    LuaVar arg = LuaVar::none(state);
    if (lua_gettop(L) >= 1) {
        lua_pushvalue(L, 1);
        lua_xmove(L, state->getInterpreter(), 1);
        arg.popFromStack();
    }
    lua_pushnumber(L, LuaState::messageBoxFromLua(arg, LuaSafe::scriptPosition(L)));
    return 1;
}

int engineLoadfile(lua_State* L) {
    LuaState* state = stateOfUpvalue(L);
    utf8string name = lua_type(L, 1) == LUA_TSTRING ? utf8string(lua_tostring(L, 1)) : utf8string();
    bool flag = lua_type(L, 2) == LUA_TBOOLEAN ? lua_toboolean(L, 2) != 0 : true;
    LuaVar result = state->loadFileFor(LuaSafe::scriptPosition(L), name, flag);
    result.pushOn(L);
    return 1;
}

int engineCreateFilePath(lua_State* L) {
    const char* path = lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER ? lua_tostring(L, 1) : "";
    std::string p = path;
    size_t cut = p.find_last_of("/\\");
    std::string folder = cut == std::string::npos ? std::string() : p.substr(0, cut);
    if (!folder.empty()) {
        std::replace(folder.begin(), folder.end(), '\\', '/');
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    return 0;
}

void setEngineFunction(lua_State* L, LuaState* state, const char* name, lua_CFunction fn) {
    lua_getglobal(L, "Kesh");
    lua_pushstring(L, name);
    lua_pushlightuserdata(L, state);
    lua_pushcclosure(L, fn, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

}  // namespace

bool isReadOnlySetter(lua_State* L, int index) { return lua_tocfunction(L, index) == engineNoop; }

namespace {

// The error's text with the stack trace below it, as debug.traceback
// writes it; the text alone when that cannot be had.
const char* errorWithTraceback(lua_State* L, const char* message) {
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "traceback");
        if (lua_isfunction(L, -1)) {
            lua_pushstring(L, message);
            lua_pushinteger(L, 2);
            if (LuaSafe::pcall(L, 2, 1, 0) == 0 && lua_isstring(L, -1)) return lua_tostring(L, -1);
        }
    }
    return message;
}

// The text of the error at index 1, in a message handler. A value with no
// text (error({})) is named with the line that raised it: the stack is
// still the one that failed.
const char* errorText(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    if (message) return message;
    const std::string where = LuaSafe::scriptPosition(L);
    return lua_pushfstring(L, "%s%s(error object is a %s value)", where.c_str(), where.empty() ? "" : ": ",
                           luaL_typename(L, 1));
}

// The message handler of a script file's run: keeps the error's text, with
// the stack trace when KESH_LUA_ERRORS asks for it, for reportFileError.
int fileErrorHandler(lua_State* L) {
    const char* message = errorText(L);
    lua_pushstring(L, reportErrors() ? errorWithTraceback(L, message) : message);
    return 1;
}

constexpr const char* kTracebackStart = "\nstack traceback:";

// One line on the debug output (stderr) for a script file that failed to
// load or run: the file, and Lua's text of the error, which mostly starts
// with the file and line itself. A stack trace follows on lines of its own.
void reportFileError(const utf8string& fileName, const char* error) {
    // The watchdog named its stop as it stopped the script.
    if (ScriptWatchdog::isStop(error)) return;
    std::string text = error ? error : "unknown error";
    std::string trace;
    const size_t cut = text.find(kTracebackStart);
    if (cut != std::string::npos) {
        trace = text.substr(cut + 1) + "\n";
        text.resize(cut);
    }
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    const std::string& file = fileName.bytes();
    if (text.compare(0, file.size() + 1, file + ":") != 0) text = file + ": " + text;
    outputDebugText(utf8string("Lua error: " + text + "\n" + trace));
}

}  // namespace

namespace {

// Registry key of the table of the errors already written (their texts
// mapped to true, with their count under kSeenCount).
char seenErrorsKey;
constexpr const char* kSeenCount = "\1count";
// Distinct errors written before the rest are left to KESH_LUA_ERRORS.
constexpr int kMaxSeenErrors = 100;

// One line for an error of a script that native code called, the first
// time its text occurs in this state: a callback that fails every frame
// is named once, not every frame.
void reportFirstTime(lua_State* L, const char* message) {
    if (!lua_checkstack(L, 4)) return;
    lua_pushlightuserdata(L, &seenErrorsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, &seenErrorsKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    const int seen = lua_gettop(L);
    lua_getfield(L, seen, message);
    const bool known = !lua_isnil(L, -1);
    lua_getfield(L, seen, kSeenCount);
    const int count = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 2);
    if (!known && count <= kMaxSeenErrors) {
        lua_pushinteger(L, count + 1);
        lua_setfield(L, seen, kSeenCount);
        std::string text;
        if (count < kMaxSeenErrors) {
            lua_pushboolean(L, 1);
            lua_setfield(L, seen, message);
            text = message;
            std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
        } else {
            text = "further errors are not shown; KESH_LUA_ERRORS=1 shows every error with its stack trace";
        }
        outputDebugText(utf8string("Lua error: " + text + "\n"));
    }
    lua_pop(L, 1);
}

}  // namespace

void reportErrorOnce(lua_State* L, const char* message) {
    if (reportErrors())
        outputDebugText(utf8string("Lua error: ") + errorWithTraceback(L, message) + "\n");
    else
        reportFirstTime(L, message);
}

int luaErrorHandler(lua_State* L) {
    // The watchdog named its stop as it stopped the script.
    const char* message = errorText(L);
    if (!ScriptWatchdog::isStop(message)) reportErrorOnce(L, message);
    return 0;
}

LuaState::LuaState(Application* application) : application_(application) {
    interpreter_ = luaL_newstate();
    if (!interpreter_) return;
    lua_State* L = interpreter_;
    lua_pushcfunction(L, luaErrorHandler);
    lua_setglobal(L, "_ALERT");
    lua_atpanic(L, luaErrorHandler);
    luaL_openlibs(L);
    LuaSafe::install(L);
    defineGlobals();
}

void LuaState::defineGlobals() {
    lua_State* L = interpreter_;
    lua_pushcfunction(L, luaLoadfileReplacement);
    lua_setglobal(L, "loadfile");
    lua_pushcfunction(L, luaDofileReplacement);
    lua_setglobal(L, "dofile");
    lua_pushcfunction(L, luaLoadstringReplacement);
    lua_setglobal(L, "loadstring");
    lua_pushcfunction(L, luaLoadReplacement);
    lua_setglobal(L, "load");
    // "require" finds Lua modules through the same loader.
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "loaders");
        if (lua_istable(L, -1)) {
            lua_pushcfunction(L, luaModuleLoader);
            lua_rawseti(L, -2, 2);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    lua_pushlightuserdata(L, nullptr);
    lua_setglobal(L, "null");
    lua_pushboolean(L, 0);
    lua_setglobal(L, "isDebug");
    lua_pushboolean(L, 1);
    lua_setglobal(L, "Windows");
    lua_getglobal(L, "Kesh");
    bool missing = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (missing) {
        lua_newtable(L);
        lua_setglobal(L, "Kesh");
    }
    setEngineFunction(L, this, "playTestTrackEvent", engineNoop);
    setEngineFunction(L, this, "messageBox", engineMessageBox);
    setEngineFunction(L, this, "loadfile", engineLoadfile);
    lua_getglobal(L, "Kesh");
    lua_pushcfunction(L, ScriptWatchdog::callAsCallback);
    lua_setfield(L, -2, "callAsCallback");
    lua_pop(L, 1);
    setEngineFunction(L, this, "errorFunction", engineNoop);
    setEngineFunction(L, this, "create_file_path", engineCreateFilePath);
    setEngineFunction(L, this, "serializeText", luaSerializeText);
    installClassModel(L);
}

LuaState::~LuaState() { close(); }

void LuaState::close() {
    if (!interpreter_) return;
    lua_State* L = interpreter_;
    lua_close(L);
    interpreter_ = nullptr;
    freeReferences_.clear();
}

void LuaState::leaveToProcessEnd() {
    if (!interpreter_) return;
    // Held for good (never destroyed, not even by the exit's destructors),
    // so that a leak check at exit finds the interpreter's memory reachable.
    static auto* const left = new std::vector<lua_State*>();
    left->push_back(interpreter_);
    interpreter_ = nullptr;
    freeReferences_.clear();
}

int LuaState::setCollectionPause(int percent) {
    return interpreter_ ? lua_gc(interpreter_, LUA_GCSETPAUSE, percent) : 0;
}

int LuaState::takeReference(lua_State* L) {
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return LUA_REFNIL;
    }
    if (freeReferences_.empty()) return luaL_ref(L, LUA_REGISTRYINDEX);
    const int ref = freeReferences_.back();
    freeReferences_.pop_back();
    lua_rawseti(L, LUA_REGISTRYINDEX, ref);
    return ref;
}

void LuaState::releaseReference(lua_State* L, int ref) {
    if (ref <= 0) return;
    lua_pushboolean(L, 0);
    lua_rawseti(L, LUA_REGISTRYINDEX, ref);
    freeReferences_.push_back(ref);
}

LuaVar LuaState::execute(const utf8string& text, int mode, bool mustExist) {
    lua_State* L = interpreter_;
    if (!L) return LuaVar();
    if (mode == 0) return executeFile(text, mustExist);
    int base = lua_gettop(L);
    LuaStackGuard guard(L);
    int status;
    if (mode == 1) {
        status = loadBuffer(L, text.c_str(), static_cast<size_t>(text.byteLength()), kStringChunkName);
        if (status == LUA_ERRSYNTAX) {
            lua_pop(L, 1);
            std::string bytes = text.bytes();
            descrambleBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
            status = loadBuffer(L, bytes.data(), bytes.size(), kStringChunkNameDecrypted);
        }
    } else {
        status = LUA_ERRRUN;
    }
    if (status != 0) return LuaVar::none(this).nilValue();
    // The chunk is at base + 1; call it like every other protected call.
    LuaSafe::protectedCall(L, 0, base);
    return firstResult(base);
}

LuaVar LuaState::executeFile(const utf8string& fileName, bool mustExist) {
    lua_State* L = interpreter_;
    int base = lua_gettop(L);
    LuaStackGuard guard(L);
    executedFiles_.pushBack(fileName);
    failedFiles_.erase(fileName.bytes());
    std::shared_ptr<FileStream> file = openFileStream(fileName);
    if (!file) {
        if (mustExist) reportFailure(fileName, "cannot open the file");
        return LuaVar::none(this).nilValue();
    }
    // "@" makes Lua name the file as it is in its messages.
    const std::string chunkName = "@" + fileName.bytes();
    if (!takeCheckedChunk(L, fileName.bytes(), *file) && loadScriptFile(L, fileName.bytes(), *file, chunkName.c_str()) != 0) {
        reportFailure(fileName, lua_tostring(L, -1));
        return LuaVar::none(this).nilValue();
    }
    lua_pushcfunction(L, fileErrorHandler);
    lua_insert(L, base + 1);
    if (LuaSafe::pcall(L, 0, LUA_MULTRET, base + 1) != 0) {
        reportFailure(fileName, lua_tostring(L, -1));
        return LuaVar::none(this).nilValue();
    }
    lua_remove(L, base + 1);
    return firstResult(base);
}

void LuaState::setFailureNote(const utf8string& fileName, const utf8string& note) {
    failureNotes_[fileName.bytes()] = note.bytes();
}

void LuaState::reportFailure(const utf8string& fileName, const char* error) {
    failedFiles_.insert(fileName.bytes());
    std::string text = error ? error : "unknown error";
    // A rerun of the scripts, or a Kesh.loadfile called again, meets the
    // same error again: it was said.
    const std::string said = fileName.bytes() + "\n" + text.substr(0, text.find(kTracebackStart));
    if (!failuresSaid_.insert(said).second) return;
    const auto note = failureNotes_.find(fileName.bytes());
    if (note != failureNotes_.end()) {
        const size_t trace = text.find(kTracebackStart);
        text.insert(trace == std::string::npos ? text.size() : trace, "; " + note->second);
    }
    reportFileError(fileName, text.c_str());
}

LuaVar LuaState::firstResult(int base) {
    lua_State* L = interpreter_;
    if (lua_gettop(L) <= base) return LuaVar::none(this).nilValue();
    lua_settop(L, base + 1);
    LuaVar result;
    result.takeTop(this);
    return result;
}

LuaVar LuaState::runFile(const utf8string& fileName, bool mustExist, float priority) {
    if (priority != kNoRegistration) {
        bool known = false;
        for (const LuaScriptEntry& e : scripts_) {
            if (e.name == fileName) {
                known = true;
                break;
            }
        }
        if (!known) {
            LuaScriptEntry entry;
            entry.name = fileName;
            entry.mode = 0;
            entry.priority = priority;
            entry.mustExist = mustExist;
            scripts_.pushBack(entry);
            std::stable_sort(scripts_.begin(), scripts_.end(),
                             [](const LuaScriptEntry& a, const LuaScriptEntry& b) { return a.priority < b.priority; });
        }
    }
    return execute(fileName, 0, mustExist);
}

LuaVar LuaState::loadFileFor(const std::string& caller, const utf8string& fileName, bool mustExist) {
    if (mustExist && !openFileStream(fileName)) {
        // Named here, with the line that asked: a call in an "onTick" would
        // otherwise name the file every frame, and not say where from.
        failedFiles_.insert(fileName.bytes());
        reportScriptMistakeAt(caller, "Kesh.loadfile(\"" + fileName + "\"): cannot open the file; it answers nil.");
        return LuaVar::none(this).nilValue();
    }
    return runFile(fileName, mustExist, kNoRegistration);
}

LuaVar LuaState::runString(const utf8string& code, float priority) {
    // Code text is never registered for reruns: a rerun runs files only.
    (void)priority;
    return execute(code, 1);
}

void LuaState::rerunScripts() {
    executedFiles_.clear();
    // Work on a copy: a rerun script may register further files.
    KeshVector<LuaScriptEntry> entries(scripts_);
    for (const LuaScriptEntry& e : entries) {
        if (e.mode == 0) {
            bool done = false;
            for (const utf8string& f : executedFiles_) {
                if (f == e.name) {
                    done = true;
                    break;
                }
            }
            if (done) continue;
        }
        execute(e.name, e.mode, e.mustExist);
    }
}

bool LuaState::isValidScriptFile(const utf8string& path, bool report) {
    lua_State* L = interpreter_;
    if (!L) return false;
    std::shared_ptr<FileStream> file = openFileStream(path);
    if (!file) {
        if (report) reportFileError(path, "cannot open the file");
        return false;
    }
    if (file->getStorage() == FileStream::ArchiveInPlace) return true;
    LuaStackGuard guard(L);
    const std::string chunkName = "@" + path.bytes();
    std::string bytes;
    if (loadScriptFile(L, path.bytes(), *file, chunkName.c_str(), &bytes) == 0) {
        // Kept for the run that usually follows the check.
        if (!bytes.empty()) keepCheckedChunk(L, path.bytes(), bytes);
        return true;
    }
    if (report) reportFileError(path, lua_tostring(L, -1));
    return false;
}

bool LuaState::isValidScriptBuffer(utf8string& buffer) {
    lua_State* L = interpreter_;
    if (!L) return false;
    LuaStackGuard guard(L);
    int status = loadBuffer(L, buffer.c_str(), static_cast<size_t>(buffer.byteLength()), "Valid Buffer Check");
    if (status == LUA_ERRSYNTAX) {
        lua_pop(L, 1);
        std::string bytes = buffer.bytes();
        descrambleBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        buffer = utf8string(bytes);
        status = loadBuffer(L, bytes.data(), bytes.size(), "Valid Buffer Check (Decrypted)");
    }
    return status == 0;
}

namespace {

// The size of a file in bytes, -1 when it cannot be read.
int64_t fileSize(const utf8string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

// Flushes a file's (or a folder's) data from the system's cache to the disk.
bool syncToDisk(const utf8string& path, bool folder) {
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_WRONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

bool readWholeFile(const utf8string& path, std::string& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char chunk[16384];
    size_t n;
    out.clear();
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

utf8string folderOf(const utf8string& path) {
    const std::string bytes = path.bytes();
    const size_t cut = bytes.find_last_of('/');
    if (cut == std::string::npos) return utf8string(".");
    return utf8string(cut == 0 ? std::string("/") : bytes.substr(0, cut));
}

}  // namespace

namespace {

// The device and inode of a regular file; false when it is not one.
bool identifyFile(const utf8string& path, uint64_t& device, uint64_t& inode) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    device = static_cast<uint64_t>(st.st_dev);
    inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

}  // namespace

namespace {

// Whether the file that serializeTable writes of the table under the name
// reads back within the data copy limit of runDataFile (defined below).
bool readsBackWithinLimit(lua_State* L, const LuaVar& table, const utf8string& name);

// The reason a system call failed.
utf8string systemError() { return utf8string(std::strerror(errno)); }

}  // namespace

LuaVar LuaState::serializeTable(const LuaVar& table, const utf8string& name, const utf8string& path, bool scramble,
                                utf8string* reason, bool syncFolder) {
    utf8string why;
    LuaVar written = writeSerializedTable(table, name, path, scramble, syncFolder, why);
    if (reason) *reason = why;
    return written;
}

LuaVar LuaState::writeSerializedTable(const LuaVar& table, const utf8string& name, const utf8string& path,
                                      bool scramble, bool syncFolder, utf8string& reason) {
    lua_State* L = interpreter_;
    if (!L) {
        reason = "no Lua state";
        return LuaVar();
    }
    LuaVar fn = getGlobals().get("serializeTable");
    if (!fn.isCallable()) {
        reason = "the boot scripts define no serializeTable";
        return LuaVar();
    }
    // What runDataFile would refuse to read back is not written: the old
    // file stays.
    if (!readsBackWithinLimit(L, table, name)) {
        reason = utf8string::format("the data is larger than a saved file may hold (%d MB)",
                                    static_cast<int>(kSavedDataLimit >> 20));
        return LuaVar();
    }
    // The text goes to a temporary file beside the target, which replaces
    // the target only once it is complete (and scrambled): a program that
    // dies halfway leaves the old file as it was.
    const utf8string temporary = path + ".tmp";
    // A file-size limit (ulimit -f) would end the program with SIGXFSZ at
    // the write that crosses it; ignored, that write fails (EFBIG) and the
    // save fails like one on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    int b = lua_gettop(L);
    fn.pushOn(L);
    push(name);
    push(table);
    push(temporary);
    push(3);
    LuaVar r = fn.callWithPushedArgs(4, b);
    LuaVar first = r.isTable() ? r.get(1) : LuaVar();
    LuaVar second = r.isTable() ? r.get(2) : LuaVar();
    bool ok = r.isTable() && first.isString() && !second.isTrue();
    if (!ok) reason = first.isString() ? first.toString() : utf8string("serializeTable failed");
    // Values the text could not hold (tables nested too deeply to be read
    // back) are named; the rest of the table is written.
    const LuaVar leftOut = ok ? r.get(3) : LuaVar();
    // Once a run for each file and thing left out: the same table is
    // saved again and again.
    if (leftOut.isString())
        outputDebugTextOnce("left out " + path.bytes() + ": " + leftOut.toString().bytes(),
                            "Error: " + path + ": " + leftOut.toString() + ".\n");
    // The script reports a write that failed part-way (a full disk, a size
    // limit); a file it left empty is never complete either (the text names
    // at least the table). Only a complete temporary file, once it is on the
    // disk, replaces the old file.
    if (ok && !(ok = fileSize(temporary) > 0)) reason = "the file was left empty";
    if (ok && scramble && !(ok = scrambleFileInPlace(temporary))) reason = "the file could not be scrambled";
    auto sync = [this](const utf8string& what, bool folder) {
        ++syncs_;
        return syncToDisk(what, folder);
    };
    // The file there already holds these bytes: nothing to replace.
    std::string bytes;
    const bool read = ok && readWholeFile(temporary, bytes);
    // Whether a file stands there for this save to replace.
    uint64_t device = 0, inode = 0;
    const bool replacing = ok && identifyFile(path, device, inode);
    if (read) {
        const auto known = writtenFiles_.find(path.bytes());
        std::string there;
        const bool same = replacing && readWholeFile(path, there) && there == bytes;
        // The file this state wrote and synced there last: on the disk.
        if (same && known != writtenFiles_.end() && known->second.bytes == bytes && device == known->second.device &&
            inode == known->second.inode) {
            std::remove(temporary.c_str());
            return first;
        }
        // A file an earlier run (or another program) left: synced as it is,
        // so that it lasts as a replacement would, which costs next to
        // nothing when it is on the disk already. A sync that fails falls
        // back to writing the file anew.
        if (same && sync(path, false) && (!syncFolder || sync(folderOf(path), true))) {
            std::remove(temporary.c_str());
            if (syncFolder) writtenFiles_[path.bytes()] = WrittenFile{std::move(bytes), device, inode};
            return first;
        }
    }
    writtenFiles_.erase(path.bytes());
    // A new file whose folder is not synced replaces nothing: a power cut
    // that loses its bytes loses nothing saved before (the readers set an
    // empty or cut-short file aside and start as they would with none), so
    // it is not synced either.
    if (ok && (syncFolder || replacing) && !(ok = sync(temporary, false))) reason = systemError();
    if (ok && !(ok = std::rename(temporary.c_str(), path.c_str()) == 0)) reason = systemError();
    // The folder's sync makes the rename itself last; without it the file is
    // still whole (its bytes are on the disk before the rename), but after
    // a power cut the old one may be back until the next synced save in the
    // folder.
    const bool lasting = ok && syncFolder && sync(folderOf(path), true);
    if (!ok) {
        std::remove(temporary.c_str());
        return LuaVar();
    }
    WrittenFile written;
    if (read && lasting && identifyFile(path, written.device, written.inode)) {
        written.bytes = std::move(bytes);
        writtenFiles_[path.bytes()] = std::move(written);
    }
    return first;
}

namespace {

// A copy of the data a saved file built: strings, numbers, booleans and
// tables of them. Functions, userdata and metatables are left out. A table
// met again while its own copy is still being made (a cycle) is left out
// there, as the serializer leaves it out; a table met again later shares its
// one copy. The size of the copy is counted as the serializer would write
// it, a shared table each time it is met: a file of a few bytes can share
// one table so often that writing it out would take gigabytes, and such a
// file is refused.
constexpr size_t kDataCopyLimit = LuaState::kSavedDataLimit;  // bytes, about those of the text written
constexpr size_t kCopyInProgress = SIZE_MAX;

size_t scalarCost(lua_State* L, int index) {
    size_t length = 0;
    if (lua_type(L, index) == LUA_TSTRING) lua_tolstring(L, index, &length);
    return 8 + length;
}

struct DataCopy {
    lua_State* L = nullptr;
    int seen = 0;  // stack index of the table mapping originals to copies
    std::unordered_map<const void*, size_t> sizes;  // tables copied (or being copied) and their size
};

// Pushes the copy of the value at index and sets cost to its size; false
// (with the stack left as it is) when the copy passes the limit.
bool pushDataCopy(DataCopy& c, int index, int depth, size_t& cost) {
    lua_State* L = c.L;
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    cost = 0;
    switch (lua_type(L, index)) {
    case LUA_TSTRING:
    case LUA_TNUMBER:
    case LUA_TBOOLEAN:
        lua_pushvalue(L, index);
        cost = scalarCost(L, index);
        return true;
    case LUA_TTABLE: break;
    default: lua_pushnil(L); return true;
    }
    // Each level holds a few values on the stack, which must have room.
    if (depth > 64 || !lua_checkstack(L, 8)) {
        lua_pushnil(L);
        return true;
    }
    const void* original = lua_topointer(L, index);
    auto known = c.sizes.find(original);
    if (known != c.sizes.end()) {
        if (known->second == kCopyInProgress) {
            lua_pushnil(L);
            return true;
        }
        cost = known->second;
        lua_pushvalue(L, index);
        lua_rawget(L, c.seen);
        return true;
    }
    c.sizes[original] = kCopyInProgress;
    lua_newtable(L);
    int copy = lua_gettop(L);
    lua_pushvalue(L, index);
    lua_pushvalue(L, copy);
    lua_rawset(L, c.seen);
    size_t size = 8;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        int k = lua_type(L, -2);
        if (k == LUA_TSTRING || k == LUA_TNUMBER || k == LUA_TBOOLEAN) {
            size_t valueCost = 0;
            if (!pushDataCopy(c, -1, depth + 1, valueCost)) return false;
            if (!lua_isnil(L, -1)) {
                size += scalarCost(L, -3) + valueCost;
                if (size > kDataCopyLimit) return false;
                lua_pushvalue(L, -3);
                lua_insert(L, -2);
                lua_rawset(L, copy);
            } else {
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    c.sizes[original] = size;
    cost = size;
    return true;
}

// The file holds `name = table`, a dotted name nesting (a.b is a["b"]):
// read back, its globals { name = table } are copied by the same rules.
bool readsBackWithinLimit(lua_State* L, const LuaVar& table, const utf8string& name) {
    if (!lua_checkstack(L, 12)) return false;
    LuaStackGuard guard(L);
    lua_newtable(L);
    const int globals = lua_gettop(L);
    int outer = globals;
    const std::string path = name.bytes();
    for (size_t at = 0; at < path.size();) {
        size_t end = path.find('.', at);
        if (end == std::string::npos) end = path.size();
        if (end > at) {
            lua_pushlstring(L, path.data() + at, end - at);
            if (end == path.size()) table.pushOn(L);
            else lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_insert(L, -3);
            lua_rawset(L, outer);
            outer = lua_gettop(L);
        }
        at = end + 1;
    }
    DataCopy copy;
    copy.L = L;
    lua_newtable(L);
    copy.seen = lua_gettop(L);
    size_t size = 0;
    return pushDataCopy(copy, globals, 0, size);
}

// A saved file only builds tables, a few instructions per value it
// stores; one that runs far longer (a loop that never ends) is not data and
// must not hold up the start of the game.
constexpr int kDataFileInstructionLimit = 20000000;

void stopEndlessDataFile(lua_State* L, lua_Debug*) { luaL_error(L, "saved data runs too long"); }

// Nor may it take more memory than its data can need: while it runs, the
// interpreter's allocator refuses to grow its memory by more than this, and
// the run fails with a memory error.
constexpr int64_t kDataFileMemoryBudget = int64_t(64) << 20;

struct MemoryBudget {
    lua_Alloc allocator = nullptr;
    void* allocatorData = nullptr;
    int64_t grown = 0;  // bytes taken since the run began, less those given back
};

void* allocateWithinBudget(void* data, void* block, size_t oldSize, size_t newSize) {
    auto* budget = static_cast<MemoryBudget*>(data);
    const int64_t change = static_cast<int64_t>(newSize) - static_cast<int64_t>(block ? oldSize : 0);
    if (change > 0 && budget->grown + change > kDataFileMemoryBudget) return nullptr;
    void* result = budget->allocator(budget->allocatorData, block, oldSize, newSize);
    if (result || newSize == 0) budget->grown += change;
    return result;
}

// Why a saved file that holds more than its data may is refused.
const utf8string kTooLarge = utf8string::format("too large: it holds more than the %d MB of data a saved file may",
                                                  static_cast<int>(LuaState::kSavedDataLimit >> 20));

}  // namespace

LuaVar LuaState::runDataFile(const utf8string& path, utf8string* failure) {
    if (failure) *failure = "damaged or cut short";
    lua_State* L = interpreter_;
    if (!L) return LuaVar();
    std::shared_ptr<FileStream> file = openFileStream(path);
    if (!file) return LuaVar::none(this).nilValue();
    LuaStackGuard guard(L);
    int base = lua_gettop(L);
    if (const int loaded = loadFileStream(L, *file, path.c_str(), true)) {
        if (failure && loaded == LUA_ERRMEM) *failure = kTooLarge;
        return LuaVar::none(this).nilValue();
    }
    // The chunk sees a fresh global table with nothing in it but what the
    // serializer's output needs: it can build tables and nothing else.
    lua_newtable(L);
    int env = lua_gettop(L);
    lua_newtable(L);
    lua_pushnumber(L, HUGE_VAL);
    lua_setfield(L, -2, "huge");
    lua_setfield(L, env, "math");
    lua_pushvalue(L, env);
    lua_setfenv(L, base + 1);
    // Strings lose their methods while the file runs: the string library's
    // pattern matching and repetition would run (and allocate) beyond the
    // reach of the instruction limit.
    lua_pushliteral(L, "");
    if (!lua_getmetatable(L, -1)) lua_pushnil(L);
    int stringMeta = lua_gettop(L);
    lua_pushliteral(L, "");
    lua_pushnil(L);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
    LuaSafe::pushErrorHandler(L);
    int handler = lua_gettop(L);
    lua_pushvalue(L, base + 1);
    MemoryBudget budget;
    budget.allocator = lua_getallocf(L, &budget.allocatorData);
    lua_setallocf(L, allocateWithinBudget, &budget);
    // The file's own limit stands in for the hook while it runs.
    const lua_Hook hook = lua_gethook(L);
    const int hookMask = lua_gethookmask(L), hookCount = lua_gethookcount(L);
    lua_sethook(L, stopEndlessDataFile, LUA_MASKCOUNT, kDataFileInstructionLimit);
    const int status = LuaSafe::pcall(L, 0, 0, handler);
    lua_sethook(L, hook, hookMask, hookCount);
    lua_setallocf(L, budget.allocator, budget.allocatorData);
    lua_pushliteral(L, "");
    lua_pushvalue(L, stringMeta);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
    if (status != 0) {
        if (failure && status == LUA_ERRMEM) *failure = kTooLarge;
        // What a refused file built is garbage now: it goes at once.
        lua_settop(L, base);
        lua_gc(L, LUA_GCCOLLECT, 0);
        return LuaVar::none(this).nilValue();
    }
    lua_settop(L, env);
    lua_pushnil(L);
    lua_setfield(L, env, "math");
    lua_newtable(L);
    DataCopy copy;
    copy.L = L;
    copy.seen = env + 1;
    size_t size = 0;
    if (!pushDataCopy(copy, env, 0, size)) {
        if (failure) *failure = kTooLarge;
        return LuaVar::none(this).nilValue();
    }
    LuaVar result;
    result.takeTop(this);
    return result;
}

LuaVar LuaState::getGlobals() { return LuaVar::none(this).getGlobals(); }

LuaVar LuaState::getEngineTable() { return getGlobals().get("Kesh"); }

LuaTableRef LuaState::getGlobal(const utf8string& name) { return LuaTableRef(getGlobals(), LuaVar(this, name)); }

LuaVar LuaState::getClass(const utf8string& className) {
    LuaVar fn = getGlobals().get("getClass");
    bool native = false;
    if (lua_State* L = fn.interpreter()) {
        fn.pushOn(L);
        native = isNativeGetClass(L, -1);
        lua_pop(L, 1);
    }
    if (!native) return fn.call(LuaVar(this, className));
    // The engine's own getClass only reads the class table: where the
    // table runs no code of its own (it has no metatable) and holds the
    // class, it is read here without a call.
    if (lua_State* L = fn.interpreter()) {
        const int top = lua_gettop(L);
        lua_pushliteral(L, "classes");
        lua_rawget(L, LUA_GLOBALSINDEX);
        if (lua_istable(L, -1) && !lua_getmetatable(L, -1)) {
            lua_pushlstring(L, className.bytes().data(), className.bytes().size());
            lua_rawget(L, -2);
            if (lua_istable(L, -1)) {
                LuaVar found = LuaVar::fromStack(this, L, -1);
                lua_settop(L, top);
                return found;
            }
        }
        lua_settop(L, top);
    }
    ScriptStamp::Still still;
    return fn.call(LuaVar(this, className));
}

LuaVar LuaState::newTable() { return LuaVar::none(this).newTable(); }

int LuaState::collectGarbage() {
    lua_State* L = interpreter_;
    if (!L) return 0;
    int before = lua_gc(L, LUA_GCCOUNT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return before - lua_gc(L, LUA_GCCOUNT, 0);
}

void LuaState::push(const char* text) {
    if (interpreter_) lua_pushstring(interpreter_, text ? text : "");
}
void LuaState::push(const utf8string& text) { push(text.c_str()); }
void LuaState::push(int number) {
    if (interpreter_) lua_pushnumber(interpreter_, number);
}
void LuaState::push(float number) {
    if (interpreter_) lua_pushnumber(interpreter_, number);
}
void LuaState::push(double number) {
    if (interpreter_) lua_pushnumber(interpreter_, number);
}
void LuaState::push(const LuaVar& value) {
    if (!interpreter_) return;
    if (value.getState() == this)
        value.pushOn(interpreter_);
    else
        lua_pushnil(interpreter_);
}
void LuaState::pushBool(bool value) {
    if (interpreter_) lua_pushboolean(interpreter_, value ? 1 : 0);
}
void LuaState::pushPointer(void* pointer) {
    if (!interpreter_) return;
    if (pointer)
        lua_pushlightuserdata(interpreter_, pointer);
    else
        lua_pushnil(interpreter_);
}

int LuaState::messageBoxFromLua(const LuaVar& argument, const std::string& origin) {
    // The player's time to answer is not the script's; a box that nobody
    // waits for counts, as any other work of the script.
    std::optional<ScriptWatchdog::Pause> pause;
    if (Platform::messageBoxWaitsForPlayer()) pause.emplace();
    utf8string caption = "Lua message";
    utf8string text;
    int style = 0;
    if (argument.isString()) {
        text = argument.toString();
    } else if (argument.isTable()) {
        if (!argument.getString("msg", text)) argument.getString(1, text);
        utf8string head;
        if (argument.getString("head", head) || argument.getString(2, head)) caption = head;
        static const char* const kStyles[] = {"ok", "ok_cancel", "yes_no", "yes_no_cancel", "abort_retry_ignore", nullptr};
        style = std::max(0, argument.getEnumField("style", kStyles));
    }
    return showMessageBox(text, caption, style, origin);
}

}  // namespace Kesh
