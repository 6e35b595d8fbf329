/*
 * Opens files as FileStream objects, through the opener installed with setFileOpener or, when none
 * is set, straight from disk. The disk stream reads through stdio until loadIntoMemory copies the
 * whole file into a heap buffer and closes the file; after that, reads and seeks use only the
 * buffer. Descrambling works on that buffer, so it loads the buffer first, and it runs at most
 * once per stream.
 */
#include "core/file_stream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "core/scramble.h"

namespace Kesh {

namespace {

// A loose file read straight from disk, used when no file system has been
// installed (tools and tests that run scripts without an application).
class DiskFileStream final : public FileStream {
public:
    DiskFileStream(FILE* f, const utf8string& path) : file_(f), path_(path) {
        ::fseeko(file_, 0, SEEK_END);
        off_t n = ::ftello(file_);
        // Streams address 32-bit sizes; a larger file is read up to that.
        size_ = n > 0 ? static_cast<uint32_t>(std::min<off_t>(n, 0xFFFFFFFFu)) : 0;
        ::fseeko(file_, 0, SEEK_SET);
    }
    ~DiskFileStream() override {
        if (file_) std::fclose(file_);
        std::free(memory_);
    }

    int read(void* buffer, int count) override {
        if (count <= 0 || position_ >= size_) return 0;
        uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(count), size_ - position_);
        if (memory_) {
            std::memcpy(buffer, memory_ + position_, n);
        } else {
            // A short fread moves the position forward only by the bytes it got.
            n = static_cast<uint32_t>(std::fread(buffer, 1, n, file_));
        }
        position_ += n;
        return static_cast<int>(n);
    }

    uint32_t seek(int64_t offset, int origin) override {
        int64_t p = position_;
        switch (origin) {
        case 0: p = offset; break;
        case 1: p = position_ + offset; break;
        // Origin 2 counts the offset back from the end: with a size of 100, an offset of 10 gives
        // 90.
        case 2: p = static_cast<int64_t>(size_) - offset; break;
        default: return position_;
        }
        // Results outside 0..size are clamped; an unknown origin returns the position unchanged.
        if (p < 0) p = 0;
        if (p > size_) p = size_;
        position_ = static_cast<uint32_t>(p);
        if (file_) ::fseeko(file_, static_cast<off_t>(position_), SEEK_SET);
        return position_;
    }

    uint32_t getSize() override { return size_; }
    uint32_t getPosition() const override { return position_; }

    uint8_t* loadIntoMemory() override {
        if (memory_) return memory_;
        if (!file_) return nullptr;
        // Two zeroed bytes follow the data in memory, and the copy starts at the beginning of the
        // file whatever the current position.
        memory_ = static_cast<uint8_t*>(std::calloc(size_ + 2, 1));
        if (!memory_) return nullptr;
        std::fseek(file_, 0, SEEK_SET);
        size_t got = std::fread(memory_, 1, size_, file_);
        std::fclose(file_);
        file_ = nullptr;
        // A short read shrinks the size to what was read, and the position is pulled back inside
        // it.
        if (got != size_) size_ = static_cast<uint32_t>(got);
        if (position_ > size_) position_ = size_;
        return memory_;
    }

    bool descramble() override {
        // False when the stream is already descrambled or the file cannot be loaded; a failed load
        // leaves the descramble pending.
        if (!descramblePending_) return false;
        if (!loadIntoMemory()) return false;
        descrambleBuffer(memory_, size_);
        descramblePending_ = false;
        return true;
    }

    bool isDescramblePending() const override { return descramblePending_; }
    int getStorage() const override { return memory_ ? Memory : Disk; }
    utf8string getPath() const override { return path_; }

private:
    FILE* file_ = nullptr;
    uint8_t* memory_ = nullptr;
    utf8string path_;
    uint32_t size_ = 0;
    uint32_t position_ = 0;
    bool descramblePending_ = true;
};

FileOpener& opener() {
    // A function-local static, so the opener exists before its first use, even when that use comes
    // from another static's set-up.
    static FileOpener o;
    return o;
}

}  // namespace

void setFileOpener(FileOpener o) { opener() = std::move(o); }

std::shared_ptr<FileStream> openDiskFileStream(const utf8string& path) {
    if (path.empty()) return nullptr;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return nullptr;  // a folder is no file
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    return std::make_shared<DiskFileStream>(f, path);
}

std::shared_ptr<FileStream> openFileStream(const utf8string& path) {
    const FileOpener& o = opener();
    // With no opener set, the file is opened from disk.
    return o ? o(path) : openDiskFileStream(path);
}

}  // namespace Kesh
