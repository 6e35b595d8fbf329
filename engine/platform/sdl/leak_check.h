#pragma once
// What sanitizer builds of a desktop run need for their leak check at exit.
//
// The desktop libraries below SDL (the X client, D-Bus, the OpenGL library
// and its driver) keep allocations for the life of the process; the checker
// is told to pass over what their code allocated (by library name, in
// leak_check.cpp). SDL's own blocks are checked like ours. A name only matches while the library is still mapped:
// a library unloaded before the check (the OpenGL driver, unloaded when the
// X display closes) leaves frames of no known module, which no rule can
// match, and its allocations would count as ours.

namespace Kesh::Platform {

// Keeps every shared library loaded so far mapped until the process ends,
// whoever unloads it later, so that the leak check at exit can still tell
// which library allocated what. Called where the desktop backend begins to
// tear its window, its devices and SDL down. Does nothing in builds without
// the leak checker.
void keepLoadedLibrariesMapped();

}  // namespace Kesh::Platform
