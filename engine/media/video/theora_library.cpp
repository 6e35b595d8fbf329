/*
 * Defines the libtheoradec function pointers and fills them from the shared library once per
 * process.
 */
#include "media/video/theora_library.h"

namespace Kesh {

KESH_THEORA_FUNCTIONS(KESH_DEFINE_LIBRARY_POINTER)

const char* const kTheoraLibrary = "libtheoradec.so.1";

bool loadTheoraLibrary(const char* library, std::string& error) {
    const LibraryFunction functions[] = {KESH_THEORA_FUNCTIONS(KESH_LIBRARY_FUNCTION)};
    return loadLibraryFunctions(library, functions, error);
}

bool theoraLibraryLoaded(std::string& error) {
    static std::string failure;
    // A function-local static, so the load runs only on the first call and its failure text serves
    // every later call.
    static const bool loaded = loadTheoraLibrary(kTheoraLibrary, failure);
    if (!loaded) error = failure;
    return loaded;
}

}  // namespace Kesh
