#include "platform/sdl/leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace Kesh::Platform {

#if defined(__SANITIZE_ADDRESS__)
void keepLoadedLibrariesMapped() {
    // Opening a loaded library again with RTLD_NODELETE marks it never to be
    // unmapped; RTLD_NOLOAD loads nothing new. The handles are kept, so the
    // counts they add never fall.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] == '/') dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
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
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX\nleak:libGL.so\nleak:swrast_dri\nleak:libLLVM\n"
           "leak:libSDL2\n";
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
