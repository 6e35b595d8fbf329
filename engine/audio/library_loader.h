#pragma once
// Functions of a shared library loaded with dlopen when they are first
// needed, not at start-up. Each function the engine calls is a pointer of the
// same name in Kesh, declared from the library's own installed header: inside
// the namespace the pointer hides the global function, so the calls read as
// plain library calls, and the linker names any call a list forgot.
//
//   #define KESH_FOO_FUNCTIONS(X) X(foo_open) X(foo_read)
//   KESH_FOO_FUNCTIONS(KESH_DECLARE_LIBRARY_POINTER)   // in the header
//   KESH_FOO_FUNCTIONS(KESH_DEFINE_LIBRARY_POINTER)    // in one source file
//   const LibraryFunction table[] = {KESH_FOO_FUNCTIONS(KESH_LIBRARY_FUNCTION)};

#include <cstddef>
#include <string>

namespace Kesh {

// One function to load: its name in the library and the address of the
// pointer that receives it.
struct LibraryFunction {
    const char* name;
    void* pointer;
};

// Opens the library (kept for the life of the process, as a linked library
// would be) and fills every pointer of the table. On failure, false with
// the library or function that is missing (and dlerror's reason) in error;
// the pointers are then left as they were and the library is closed.
bool loadLibraryFunctions(const char* library, const LibraryFunction* functions, size_t count, std::string& error);

template <size_t N>
bool loadLibraryFunctions(const char* library, const LibraryFunction (&functions)[N], std::string& error) {
    return loadLibraryFunctions(library, functions, N, error);
}

#define KESH_LIBRARY_NAME2(name) #name
// The name after macro expansion: a header that renames a function with a
// macro (a large-file variant) gives the symbol the call really uses.
#define KESH_LIBRARY_NAME(name) KESH_LIBRARY_NAME2(name)
#define KESH_DECLARE_LIBRARY_POINTER(name) extern decltype(&::name) name;
#define KESH_DEFINE_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
#define KESH_LIBRARY_FUNCTION(name) ::Kesh::LibraryFunction{KESH_LIBRARY_NAME(name), &name},

}  // namespace Kesh
