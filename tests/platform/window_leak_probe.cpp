// A windowed run in small, for the leak checker's tests: opens a window on
// the desktop backend, presents a frame into it and closes it again, then
// returns from main, so that the sanitizers' leak check runs at exit as it
// does after the game.
//
//   window_leak_probe driver LIBRARY   a library loaded at run time (as the
//                                      OpenGL driver is) allocates memory it
//                                      never frees, and is unloaded once the
//                                      window is gone
//   window_leak_probe own              this program loses a block of its own
//   window_leak_probe sdl              this program loses a block SDL handed
//                                      it (the clipboard's text, never given
//                                      back with SDL_free)
//
// Every mode reads the clipboard through the backend first.
// Exits 2 where the window cannot be made; otherwise the leak check decides.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_library.h"
#include "platform/win32.h"

using namespace Kesh::Platform;

namespace {

// Out of line, so that the lost block's stack names this program.
[[gnu::noinline]] void loseABlock() {
    static void* volatile lost;
    lost = std::malloc(48);
    std::memset(lost, 1, 48);
    lost = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::string why;
    auto sdl = SdlBackend::create(&why);
    if (!sdl) {
        std::fprintf(stderr, "no display: %s\n", why.c_str());
        return 2;
    }
    installBackend(std::move(sdl));
    if (!currentBackend().start(CommandLine{}, &why)) return 2;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "WindowLeakProbe";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, "WindowLeakProbe", "Kesh leak probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 64,
                               48, nullptr, nullptr);
    if (!hwnd) return 2;
    currentBackend().pumpEvents();
    std::vector<uint32_t> frame(64 * 48, 0xff336699u);
    currentBackend().present(hwnd, frame.data(), 64, 48, 64 * 4);
    // The backend's own use of a block SDL hands it: the clipboard's text.
    std::u16string clipboard;
    currentBackend().writeSystemClipboard(u"leak probe");
    if (!currentBackend().readSystemClipboard(&clipboard) || clipboard != u"leak probe") {
        std::fprintf(stderr, "the clipboard did not give its text back\n");
        return 2;
    }

    void* library = nullptr;
    if (mode == "driver" && argc > 2) {
        library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
        auto leak = library ? reinterpret_cast<void (*)()>(dlsym(library, "allocateForTheProcessLife")) : nullptr;
        if (!leak) {
            std::fprintf(stderr, "cannot load %s: %s\n", argv[2], dlerror());
            return 2;
        }
        leak();
    } else if (mode == "own") {
        loseABlock();
    } else if (mode == "sdl") {
        const volatile size_t length = std::strlen(Kesh::Platform::SDL_GetClipboardText());
        (void)length;
    }

    DestroyWindow(hwnd);
    currentBackend().pumpEvents();
    UnregisterClass("WindowLeakProbe");
    installBackend(nullptr);
    // The library goes last, as the OpenGL driver goes when the display
    // closes.
    if (library) dlclose(library);
    return 0;
}
