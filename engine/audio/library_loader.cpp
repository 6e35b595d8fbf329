/*
 * Opens one shared library and resolves a table of named functions into the pointers the table
 * points at, reporting which library or symbol failed.
 */
#include "audio/library_loader.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

namespace Kesh {

// The pointers are copied from dlsym's void*, which POSIX makes the size of
// a function pointer.
static_assert(sizeof(void*) == sizeof(void (*)()));

bool loadLibraryFunctions(const char* library, const LibraryFunction* functions, size_t count, std::string& error) {
    auto reason = [] {
        const char* text = dlerror();
        return text ? std::string(" (") + text + ")" : std::string();
    };
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = std::string("cannot load ") + library + reason();
        return false;
    }
    // Every address is looked up before any is stored, so a missing symbol leaves all pointers
    // untouched.
    std::vector<void*> found(count);
    for (size_t i = 0; i < count; ++i) {
        found[i] = dlsym(handle, functions[i].name);
        if (!found[i]) {
            error = std::string(library) + " has no function " + functions[i].name + reason();
            dlclose(handle);
            return false;
        }
    }
    // Copies the bytes of each void* into the function pointer rather than casting between object
    // and function pointer types.
    for (size_t i = 0; i < count; ++i) std::memcpy(functions[i].pointer, &found[i], sizeof(void*));
    return true;
}

}  // namespace Kesh
