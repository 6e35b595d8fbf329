#pragma once
// The functions of SDL2 and OpenGL that the desktop backend and the OpenGL
// device call, loaded with dlopen when the desktop backend starts: SDL2
// pulls in some fifty libraries (X11, Wayland, PulseAudio, D-Bus, ...) that
// a headless run never needs, and would cost every start their loading.
//
// Only the two files of the desktop backend include this header. Each
// function is a pointer of the same name in Kesh::Platform, which hides
// the global function inside that namespace, so the calls read as plain
// SDL and OpenGL calls.

#include <string>

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

namespace Kesh::Platform {

#define KESH_SDL_FUNCTIONS(X)                                                                                         \
    X(SDL_CreateColorCursor) X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_CreateRenderer)                              \
    X(SDL_CreateSystemCursor) X(SDL_CreateTexture) X(SDL_CreateWindow) X(SDL_DestroyRenderer)                         \
    X(SDL_DestroyTexture) X(SDL_DestroyWindow) X(SDL_EventState) X(SDL_FreeCursor) X(SDL_FreeSurface)                 \
    X(SDL_GL_CreateContext) X(SDL_GL_DeleteContext) X(SDL_GL_GetCurrentContext) X(SDL_GL_GetCurrentWindow)            \
    X(SDL_GL_GetDrawableSize) X(SDL_GL_GetProcAddress) X(SDL_GL_LoadLibrary) X(SDL_GL_MakeCurrent) X(SDL_GL_UnloadLibrary)\
    X(SDL_GL_SetAttribute) X(SDL_GL_SetSwapInterval) X(SDL_GL_SwapWindow) X(SDL_GetClipboardText)                     \
    X(SDL_GetCursor) X(SDL_GetDesktopDisplayMode) X(SDL_GetDisplayMode) X(SDL_GetDisplayName)                         \
    X(SDL_GetDisplayUsableBounds) X(SDL_GetError) X(SDL_GetMouseState) X(SDL_GetNumDisplayModes)                      \
    X(SDL_GetNumVideoDisplays) X(SDL_GetWindowFlags) X(SDL_GetWindowID) X(SDL_GetWindowSize)                          \
    X(SDL_GetWindowTitle) X(SDL_HasClipboardText) X(SDL_HideWindow) X(SDL_InitSubSystem) X(SDL_MinimizeWindow)        \
    X(SDL_PollEvent) X(SDL_QuitSubSystem) X(SDL_RaiseWindow) X(SDL_RenderClear) X(SDL_RenderCopy)                     \
    X(SDL_RenderPresent) X(SDL_RestoreWindow) X(SDL_SetClipboardText) X(SDL_SetCursor) X(SDL_SetHint)                 \
    X(SDL_SetWindowFullscreen) X(SDL_SetWindowResizable) X(SDL_SetWindowSize) X(SDL_SetWindowTitle)                   \
    X(SDL_ShowCursor) X(SDL_ShowMessageBox) X(SDL_ShowWindow) X(SDL_StartTextInput) X(SDL_UpdateTexture)              \
    X(SDL_free)

#define KESH_GL_FUNCTIONS(X)                                                                                          \
    X(glBindFramebuffer) X(glBindTexture) X(glBlendEquation) X(glBlendEquationSeparate) X(glBlendFunc)                \
    X(glBlendFuncSeparate) X(glClear) X(glClearColor) X(glColorPointer) X(glDeleteFramebuffers)                       \
    X(glDeleteTextures) X(glDisable) X(glDrawArrays) X(glDrawElements) X(glEnable) X(glEnableClientState)             \
    X(glFlush) X(glFramebufferTexture2D) X(glGenFramebuffers) X(glGenTextures) X(glGetIntegerv)                       \
    X(glLoadIdentity) X(glLoadMatrixf) X(glMatrixMode) X(glPixelStorei) X(glReadPixels) X(glScissor)                  \
    X(glTexCoordPointer) X(glTexEnvfv) X(glTexEnvi) X(glTexImage2D) X(glTexParameteri) X(glTexSubImage2D)             \
    X(glVertexPointer) X(glViewport)

#define KESH_DECLARE_POINTER(name) extern decltype(&::name) name;
KESH_SDL_FUNCTIONS(KESH_DECLARE_POINTER)
KESH_GL_FUNCTIONS(KESH_DECLARE_POINTER)
#undef KESH_DECLARE_POINTER

// Loads SDL2 (once; every later call answers the same). False, with the
// library or function that is missing and dlerror's reason in error.
bool loadSdlLibrary(std::string* error);

// Loads the OpenGL functions through SDL (after SDL_GL_LoadLibrary); false,
// with the first function missing, when any is.
bool loadGlFunctions(std::string* error);

}  // namespace Kesh::Platform
