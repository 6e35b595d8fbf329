#pragma once
// The functions of libtheoradec that the video decoder calls, loaded with
// dlopen when the first video is opened, not at start-up: the library pulls
// in cairo with its X11, fontconfig and freetype libraries (some twenty),
// which every start would otherwise load and relocate.
//
// Only the video decoder includes this header. Each function is a pointer
// of the same name in Kesh, which hides the global function inside that
// namespace, so the calls read as plain libtheoradec calls.

#include <string>

#include <theora/theoradec.h>

#include "audio/library_loader.h"

namespace Kesh {

#define KESH_THEORA_FUNCTIONS(X)                                                                     \
    X(th_info_init) X(th_info_clear) X(th_comment_init) X(th_comment_clear) X(th_decode_headerin)   \
    X(th_setup_free) X(th_decode_alloc) X(th_decode_free) X(th_decode_ctl) X(th_decode_packetin)    \
    X(th_granule_time) X(th_decode_ycbcr_out)

KESH_THEORA_FUNCTIONS(KESH_DECLARE_LIBRARY_POINTER)

// The library's soname ("libtheoradec.so.1").
extern const char* const kTheoraLibrary;

// Loads every function from the library named. False, with the library or
// function that is missing (and dlerror's reason) in error; the pointers
// are then left as they were.
bool loadTheoraLibrary(const char* library, std::string& error);

// Loads the functions from kTheoraLibrary on the first call and keeps them;
// false with the reason in error when they cannot be loaded (every later
// call gives the same reason).
bool theoraLibraryLoaded(std::string& error);

}  // namespace Kesh
