#include "media/video/theora_library.h"

#include <dlfcn.h>

namespace Kesh {

#define KESH_DEFINE_THEORA_POINTER(name) decltype(&::name) name = nullptr;
KESH_THEORA_FUNCTIONS(KESH_DEFINE_THEORA_POINTER)
#undef KESH_DEFINE_THEORA_POINTER

const char* const kTheoraLibrary = "libtheoradec.so.1";

bool loadTheoraLibrary(const char* library, std::string& error) {
    auto reason = [] {
        const char* text = dlerror();
        return text ? std::string(" (") + text + ")" : std::string();
    };
    // Kept for the life of the process, as a linked library would be.
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = std::string("cannot load ") + library + reason();
        return false;
    }
    struct Loaded {
#define KESH_THEORA_MEMBER(name) decltype(&::name) name = nullptr;
        KESH_THEORA_FUNCTIONS(KESH_THEORA_MEMBER)
#undef KESH_THEORA_MEMBER
    } loaded;
#define KESH_LOAD_THEORA(name)                                                                       \
    loaded.name = reinterpret_cast<decltype(loaded.name)>(dlsym(handle, #name));                    \
    if (!loaded.name) {                                                                              \
        error = std::string(library) + " has no function " #name + reason();                         \
        dlclose(handle);                                                                             \
        return false;                                                                                \
    }
    KESH_THEORA_FUNCTIONS(KESH_LOAD_THEORA)
#undef KESH_LOAD_THEORA
#define KESH_SET_THEORA_POINTER(name) name = loaded.name;
    KESH_THEORA_FUNCTIONS(KESH_SET_THEORA_POINTER)
#undef KESH_SET_THEORA_POINTER
    return true;
}

bool theoraLibraryLoaded(std::string& error) {
    static std::string failure;
    static const bool loaded = loadTheoraLibrary(kTheoraLibrary, failure);
    if (!loaded) error = failure;
    return loaded;
}

}  // namespace Kesh
