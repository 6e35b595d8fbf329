/*
 * Defines the pointers for every listed function of the sound libraries and loads each library's
 * set at most once, on the first request for it. Each library's table, built from the header's
 * X-macro lists, sits in a Library record with a once flag and the cached result.
 * soundLibraryLoaded indexes these records by SoundLibrary, so the array must keep the enum's
 * order.
 */
#include "audio/sound_libraries.h"

#include <iterator>
#include <mutex>

namespace Kesh {

// Each X-macro expansion defines one pointer per listed function, matching the header's
// declarations.
KESH_OPENAL_FUNCTIONS(KESH_DEFINE_LIBRARY_POINTER)
KESH_OGG_FUNCTIONS(KESH_DEFINE_LIBRARY_POINTER)
KESH_VORBIS_FUNCTIONS(KESH_DEFINE_LIBRARY_POINTER)
KESH_VORBISFILE_FUNCTIONS(KESH_DEFINE_LIBRARY_POINTER)
KESH_MPG123_FUNCTIONS(KESH_DEFINE_LIBRARY_POINTER)

namespace {

// One table per library, built from the same lists, which loadLibraryFunctions is given with its
// length.
const LibraryFunction openAlFunctions[] = {KESH_OPENAL_FUNCTIONS(KESH_LIBRARY_FUNCTION)};
const LibraryFunction oggFunctions[] = {KESH_OGG_FUNCTIONS(KESH_LIBRARY_FUNCTION)};
const LibraryFunction vorbisFunctions[] = {KESH_VORBIS_FUNCTIONS(KESH_LIBRARY_FUNCTION)};
const LibraryFunction vorbisFileFunctions[] = {KESH_VORBISFILE_FUNCTIONS(KESH_LIBRARY_FUNCTION)};
const LibraryFunction mpg123Functions[] = {KESH_MPG123_FUNCTIONS(KESH_LIBRARY_FUNCTION)};

struct Library {
    template <size_t N>
    explicit Library(const LibraryFunction (&table)[N]) : functions(table), count(N) {}
    const LibraryFunction* functions;
    size_t count;
    // Set by the first load, under its flag.
    std::once_flag once;
    bool ok = false;
    std::string error;
};

// In the order of SoundLibrary.
Library libraries[] = {Library(openAlFunctions), Library(oggFunctions), Library(vorbisFunctions),
                       Library(vorbisFileFunctions), Library(mpg123Functions)};

}  // namespace

const char* soundLibraryName(SoundLibrary library) {
    switch (library) {
    case SoundLibrary::OpenAl: return "libopenal.so.1";
    case SoundLibrary::Ogg: return "libogg.so.0";
    case SoundLibrary::Vorbis: return "libvorbis.so.0";
    case SoundLibrary::VorbisFile: return "libvorbisfile.so.3";
    case SoundLibrary::Mpg123: return "libmpg123.so.0";
    }
    return "";
}

bool soundLibraryLoaded(SoundLibrary which, std::string& error) {
    const size_t index = static_cast<size_t>(which);
    if (index >= std::size(libraries)) {
        error = "unknown sound library";
        return false;
    }
    Library& library = libraries[index];
    // Concurrent first callers wait for the one load, and later callers get the cached ok and
    // error without retrying a failed load.
    std::call_once(library.once, [&] {
        library.ok = loadLibraryFunctions(soundLibraryName(which), library.functions, library.count, library.error);
    });
    if (!library.ok) error = library.error;
    return library.ok;
}

}  // namespace Kesh
