/*
 * Keeps the one installed chunk table and finds a chunk in it by path with a binary search, which
 * relies on the table being sorted by path.
 */
#include "script/precompiled_chunks.h"

#include <algorithm>

namespace Kesh {

namespace {

PrecompiledChunks& installed() {
    static PrecompiledChunks table;
    return table;
}

}  // namespace

void setPrecompiledChunks(PrecompiledChunks chunks) { installed() = chunks; }

const PrecompiledChunk* findPrecompiledChunk(std::string_view path) {
    const PrecompiledChunks& table = installed();
    const PrecompiledChunk* end = table.chunks + table.count;
    const PrecompiledChunk* at = std::lower_bound(
        table.chunks, end, path, [](const PrecompiledChunk& c, std::string_view p) { return std::string_view(c.path) < p; });
    // lower_bound only gives where the path would go, so the path there must match exactly.
    return at != end && std::string_view(at->path) == path ? at : nullptr;
}

}  // namespace Kesh
