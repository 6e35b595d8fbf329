/*
 * Defines one pointer for each SDL2 and OpenGL function the header lists and fills them at run
 * time: SDL's from the shared library opened with dlopen, OpenGL's through SDL_GL_GetProcAddress.
 * loadSdlLibrary does the loading once and gives every caller the stored result. loadGlFunctions
 * calls it first, so it works on its own.
 */
#include "platform/sdl/sdl_library.h"

#include <dlfcn.h>

namespace Kesh::Platform {

#define KESH_DEFINE_POINTER(name) decltype(&::name) name = nullptr;
KESH_SDL_FUNCTIONS(KESH_DEFINE_POINTER)
KESH_GL_FUNCTIONS(KESH_DEFINE_POINTER)
#undef KESH_DEFINE_POINTER

namespace {

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

std::string loadSdl() {
    // Kept for the life of the process, as a linked library would be.
    void* handle = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        return std::string("cannot load ") + kSdlLibrary + (reason ? std::string(" (") + reason + ")" : std::string());
    }
// The first symbol that is missing ends the load; pointers set before it keep their values.
#define KESH_LOAD_SDL(name)                                                      \
    name = reinterpret_cast<decltype(name)>(dlsym(handle, #name));               \
    if (!name) return std::string(kSdlLibrary) + " has no function " #name;
    KESH_SDL_FUNCTIONS(KESH_LOAD_SDL)
#undef KESH_LOAD_SDL
    return std::string();
}

}  // namespace

bool loadSdlLibrary(std::string* error) {
    // A function-local static: the load runs once, and its failure text (empty on success) is what
    // every later call reports.
    static const std::string failure = loadSdl();
    if (!failure.empty() && error) *error = failure;
    return failure.empty();
}

bool loadGlFunctions(std::string* error) {
    if (!loadSdlLibrary(error)) return false;
#define KESH_LOAD_GL(name)                                                       \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress(#name));       \
    if (!name) {                                                                 \
        if (error) *error = "OpenGL has no function " #name;                     \
        return false;                                                            \
    }
    KESH_GL_FUNCTIONS(KESH_LOAD_GL)
#undef KESH_LOAD_GL
    return true;
}

}  // namespace Kesh::Platform
