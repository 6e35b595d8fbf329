/*
 * Loads the libav functions at run time: avLibraryName turns the headers' major versions into
 * sonames, loadAvLibrary opens the three libraries and resolves each function KESH_AV_FUNCTIONS
 * lists, and avLibrary does this once and keeps the outcome.
 */
#include "audio/av_library.h"

#include <dlfcn.h>

namespace Kesh {

// Two levels, so the version macro is expanded before # turns it into text, giving its number
// rather than its name.
#define KESH_AV_STRING2(x) #x
#define KESH_AV_STRING(x) KESH_AV_STRING2(x)

const char* avLibraryName(int library) {
    static const char* const names[3] = {
        "libavformat.so." KESH_AV_STRING(LIBAVFORMAT_VERSION_MAJOR),
        "libavcodec.so." KESH_AV_STRING(LIBAVCODEC_VERSION_MAJOR),
        "libavutil.so." KESH_AV_STRING(LIBAVUTIL_VERSION_MAJOR),
    };
    // Any index outside 0 to 2 gives an empty string.
    return library >= 0 && library < 3 ? names[library] : "";
}

bool loadAvLibrary(AvLibrary& out, const char* const names[3], std::string& error) {
    void* handles[3] = {nullptr, nullptr, nullptr};
    // Closes every library opened so far and clears out, so a failure leaves nothing loaded or
    // half filled.
    auto fail = [&](const std::string& what) {
        const char* reason = dlerror();
        error = what + (reason ? std::string(" (") + reason + ")" : std::string());
        for (void* handle : handles)
            if (handle) dlclose(handle);
        out = AvLibrary{};
        return false;
    };
    // libavutil first: the other two need it.
    for (int library : {2, 1, 0}) {
        handles[library] = dlopen(names[library], RTLD_NOW | RTLD_LOCAL);
        if (!handles[library]) return fail(std::string("cannot load ") + names[library]);
    }
#define KESH_AV_LOAD(library, name)                                                                  \
    out.name = reinterpret_cast<decltype(out.name)>(dlsym(handles[library], #name));                 \
    if (!out.name) return fail(std::string(names[library]) + " has no function " #name);
    KESH_AV_FUNCTIONS(KESH_AV_LOAD)
#undef KESH_AV_LOAD
    return true;
}

const AvLibrary* avLibrary(std::string& error) {
    struct Loaded {
        AvLibrary library;
        std::string error;
        bool ok = false;
    };
    // A function-local static is initialized once, so a failed load is never retried and later
    // callers get the same error, while on success the handles stay open.
    static const Loaded loaded = [] {
        Loaded l;
        const char* const names[3] = {avLibraryName(0), avLibraryName(1), avLibraryName(2)};
        l.ok = loadAvLibrary(l.library, names, l.error);
        return l;
    }();
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.library;
}

}  // namespace Kesh
