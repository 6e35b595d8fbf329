#pragma once
// A readable byte stream as the engine's loaders see it: a loose file on
// disk, a slice of an archive read in place, or a buffer in memory. The
// file system (engine/files) provides the streams; code below it, such as
// the Lua loader, reads through this interface and opens files through the
// opener the application installs.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/utf8string.h"

namespace Kesh {

class FileStream {
public:
    enum Storage { Disk = 0, ArchiveInPlace = 1, Memory = 2 };

    virtual ~FileStream() = default;
    // Bytes copied, 0 at the end.
    virtual int read(void* buffer, int count) = 0;
    // origin 0: from the start, 1: from the position, 2: back from the end.
    virtual uint32_t seek(int64_t offset, int origin) = 0;
    virtual uint32_t getSize() = 0;
    virtual uint32_t getPosition() const = 0;
    // The whole content in memory (two zero bytes follow it), null on failure.
    virtual uint8_t* loadIntoMemory() = 0;
    // Applies the scrambling transform once; false when already done or the
    // content could not be loaded.
    virtual bool descramble() = 0;
    virtual bool isDescramblePending() const = 0;
    virtual int getStorage() const = 0;
    virtual utf8string getPath() const = 0;
};

using FileOpener = std::function<std::shared_ptr<FileStream>(const utf8string& path)>;

// Installs the function that opens files by path (the application installs
// its file system). Without one, files are opened from disk.
void setFileOpener(FileOpener opener);
std::shared_ptr<FileStream> openFileStream(const utf8string& path);
std::shared_ptr<FileStream> openDiskFileStream(const utf8string& path);

}  // namespace Kesh
