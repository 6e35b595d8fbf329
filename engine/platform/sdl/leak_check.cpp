#include "platform/sdl/leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace Kesh::Platform {

#if defined(__SANITIZE_ADDRESS__)
void keepLoadedLibrariesMapped() {
    // Opening a loaded library again with RTLD_NODELETE marks it never to be
    // unmapped, whoever closes it later; RTLD_NOLOAD loads nothing new. That
    // mark alone keeps it: the handle is closed again at once, since a kept
    // handle would keep the library mapped too and leave the mark untested.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] == '/') {
                if (void* handle = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
            }
            return 0;
        },
        nullptr);
}
#else
void keepLoadedLibrariesMapped() {}
#endif

}  // namespace Kesh::Platform

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: the desktop libraries SDL talks to (D-Bus, the X and GL
// client libraries, the GL driver and the LLVM it compiles with) keep
// allocations for the life of the process, which the leak checker would
// otherwise report at exit. They stay mapped until then
// (keepLoadedLibrariesMapped), so that these names match.
//
// A rule matches any frame of an allocation's stack, so only libraries that
// hand our code no block of theirs to free are named. SDL is not: what it
// hands us (the clipboard's text, a dropped file's name) comes from its own
// allocator, and a block of those we lose is reported as ours. SDL itself
// frees what it keeps when its video stops.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX\nleak:libGL.so\nleak:swrast_dri\nleak:libLLVM\n";
}
// The suppressed leaks are expected: the checker keeps its list of them to
// itself instead of printing it at every exit.
//
// The checker does not follow __tls_get_addr either. GCC 12's runtime
// records every thread-local block that call hands out (the storage of
// libraries loaded later, Mesa's driver among them), and takes a block that
// starts 16 bytes into a page for one with the header old versions of glibc
// put before it: it reads the block's start and size from the 16 bytes in
// front, which on a heap block are the allocator's own header. At exit the
// checker scans that made-up range and crashes ("Tracer caught signal 11").
// Where a block lands depends on every allocation before it, down to the
// length of the folder names and the environment, so a build failed in one
// folder and passed in another. Without the records nothing goes unscanned:
// the dynamic linker allocates those blocks, and the checker follows
// whatever it allocates as reachable.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0:intercept_tls_get_addr=0"; }
#endif
