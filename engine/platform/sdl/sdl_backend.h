#pragma once
// The SDL2 backend: the process's main window is a real window on the
// desktop. The shared platform layer keeps the window records and their
// messages; this backend mirrors the main window's title, size, visibility,
// minimised and full-screen state onto an SDL window, turns SDL's events
// into the user's input of the shared layer, shows presented frames, and
// brings the system's cursors, clipboard and display modes.

#include <memory>
#include <string>

#include "platform/backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
union SDL_Event;

namespace Kesh::Platform {

class SdlBackend : public PlatformBackend {
public:
    // Null, with the reason, when SDL's video cannot start (no display).
    static std::unique_ptr<SdlBackend> create(std::string* why);
    ~SdlBackend() override;

    Backend kind() const override { return Backend::Sdl; }
    bool start(const CommandLine& options, std::string* error) override;
    void stop() override;
    void pumpEvents() override;
    bool deliversText() const override { return true; }
    void pollInput(uint64_t completedFrames) override;
    void present(HWND hwnd, const uint32_t* pixels, int width, int height, int pitch) override;
    void showCursor(UINT cursorId, bool visible) override;
    bool readSystemClipboard(std::u16string* text) override;
    void writeSystemClipboard(const std::u16string& text) override;
    std::vector<DisplayMode> displayModes() override;
    int showMessageBox(const std::string& text, const std::string& caption, UINT type) override;

    // The SDL window of the main window (null while there is none): the
    // OpenGL device draws into it.
    SDL_Window* window() const { return sdlWindow; }
    // Another device presents into the window itself (OpenGL): frames handed
    // to present() are then ignored.
    void setPresentsItself(bool value) { presentsItself = value; }
    // SDL's OpenGL library was loaded once more (SDL_GL_LoadLibrary, which
    // counts its loads): the backend unloads it as often before SDL's video
    // stops, else SDL's record of the library is lost with the video.
    void noteGlLibraryLoaded() { ++glLibraryLoads; }

    // The engine's virtual-key code of an SDL key (0 for none); exposed for
    // tests.
    static UINT virtualKeyOf(int sdlScancode, int sdlKeycode);

private:
    SdlBackend() = default;
    void syncWindow();
    void handle(const SDL_Event& event);
    void dropWindow();

    SDL_Window* sdlWindow = nullptr;
    HWND mirrored = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_Cursor* cursor = nullptr;
    int glLibraryLoads = 0;
    UINT cursorId = 0;
    bool presentsItself = false;
    bool inputFile = false;
    bool syncing = false;
};

}  // namespace Kesh::Platform
