// kesh-script-chunks: compiles the Lua scripts of a game folder and writes
// them, each beside the source text it was compiled from, as a C++ source
// file holding a table of Kesh::PrecompiledChunk. The game links the table
// and loads a script from it only while the file holds exactly that text
// (engine/script/precompiled_chunks.h), so a script edited after the build
// is read from its source.
//
//   kesh-script-chunks OUT.cpp FUNCTION ROOT FILE...
//
// FILE is a path below ROOT, named as the game names it when it runs the
// file (its chunk name is "@FILE", as the engine's loader gives it). A file
// that does not compile is left out (the game then reads it and names its
// mistake), and so is an empty one.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

namespace {

struct Chunk {
    std::string path;
    std::string source;
    std::string code;
};

int appendBytes(lua_State*, const void* data, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}

// The bytes as a C++ string literal of lines joined by the compiler;
// every byte that is not plain printable text as a three-digit octal escape.
void writeLiteral(std::ostream& out, const std::string& bytes) {
    std::string line = "    \"";
    auto flush = [&](bool last) {
        out << line << '"' << (last ? "" : "\n");
        line = "    \"";
    };
    for (unsigned char c : bytes) {
        if (c == '\\' || c == '"') {
            line += '\\';
            line += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f && c != '?') {
            line += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\%03o", c);
            line += escaped;
        }
        if (line.size() >= 100) flush(false);
    }
    flush(true);
}

bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: kesh-script-chunks OUT.cpp FUNCTION ROOT FILE...\n");
        return 2;
    }
    const std::string outPath = argv[1], function = argv[2], root = argv[3];
    std::vector<Chunk> chunks;
    lua_State* L = luaL_newstate();
    if (!L) {
        std::fprintf(stderr, "kesh-script-chunks: no Lua state\n");
        return 1;
    }
    for (int i = 4; i < argc; ++i) {
        Chunk chunk;
        chunk.path = argv[i];
        const std::string file = root + "/" + chunk.path;
        if (!readFile(file, chunk.source)) {
            std::fprintf(stderr, "kesh-script-chunks: %s: cannot read the file\n", file.c_str());
            lua_close(L);
            return 1;
        }
        if (chunk.source.empty()) continue;
        // As the engine loads it: a leading byte-order mark is skipped, and
        // text only (a precompiled file is never taken over).
        std::string text = chunk.source;
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
        if (!text.empty() && text[0] == LUA_SIGNATURE[0]) continue;
        const std::string name = "@" + chunk.path;
        if (luaL_loadbuffer(L, text.data(), text.size(), name.c_str()) != 0) {
            std::fprintf(stderr, "kesh-script-chunks: %s (left to be read from its source)\n", lua_tostring(L, -1));
            lua_settop(L, 0);
            continue;
        }
        lua_dump(L, appendBytes, &chunk.code);
        lua_settop(L, 0);
        chunks.push_back(std::move(chunk));
    }
    lua_close(L);
    std::sort(chunks.begin(), chunks.end(), [](const Chunk& a, const Chunk& b) { return a.path < b.path; });

    std::ostringstream out;
    out << "// Made by kesh-script-chunks from the game's scripts: do not edit.\n"
           "#include \"script/precompiled_chunks.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < chunks.size(); ++i) {
        out << "// " << chunks[i].path << "\nconst char kSource" << i << "[] =\n";
        writeLiteral(out, chunks[i].source);
        out << ";\nconst char kCode" << i << "[] =\n";
        writeLiteral(out, chunks[i].code);
        out << ";\n\n";
    }
    out << "const Kesh::PrecompiledChunk kChunks[] = {\n";
    for (size_t i = 0; i < chunks.size(); ++i)
        out << "    {\"" << chunks[i].path << "\", kSource" << i << ", " << chunks[i].source.size() << ", kCode" << i
            << ", " << chunks[i].code.size() << "},\n";
    if (chunks.empty()) out << "    {\"\", \"\", 0, \"\", 0},\n";
    out << "};\n\n}  // namespace\n\n"
        << "Kesh::PrecompiledChunks " << function << "() {\n    return {kChunks, " << chunks.size() << "};\n}\n";

    std::ofstream file(outPath, std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "kesh-script-chunks: %s: cannot write the file\n", outPath.c_str());
        return 1;
    }
    return 0;
}
