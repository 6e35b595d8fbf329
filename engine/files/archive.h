#pragma once
// The file system: an ordered list of mount roots (folders on disk and KARC
// archive files), searched from the most recently mounted one, and the file
// stream that every loader reads, whatever the file's origin.

#include <bit>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_stream.h"
#include "core/kesh_vector.h"
#include "core/utf8string.h"

namespace Kesh {

class Archive;

// A file entry of an archive's directory.
struct ArchiveEntry {
    std::string name;
    uint32_t offset = 0;        // absolute: base offset + data offset
    uint32_t storedSize = 0;
    uint32_t unpackedSize = 0;
    int method = 0;             // the signed method byte
    ArchiveEntry* next = nullptr;
    // False when the directory places the data outside the archive file
    // (also when base + offset overflows) or asks for more memory than an
    // entry may take: such an entry exists but cannot be opened.
    bool readable = true;

    bool isStored() const { return unpackedSize == 0 || unpackedSize == storedSize; }
};

// The hash by which folders index their names. It takes a name eight bytes
// at a time (little-endian), then the last zero to seven bytes with their
// count, so that a path's walk can hash each part as it looks for the
// part's end (entryBelow in archive.cpp).
struct NameHash {
    static_assert(std::endian::native == std::endian::little, "names are hashed as little-endian words");
    static constexpr uint64_t kSeed = 0x243f6a8885a308d3ull;
    static uint64_t word(const char* p) {
        uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    static uint64_t mix(uint64_t hash, uint64_t word) {
        hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
        return hash ^ (hash >> 29);
    }
    // The last part of a name: its n (< 8) bytes in the low bytes of tail.
    static uint32_t finish(uint64_t hash, uint64_t tail, size_t n) {
        return static_cast<uint32_t>(mix(hash, tail | (uint64_t(n) << 56)) >> 32);
    }
    static uint32_t of(std::string_view name) {
        uint64_t hash = kSeed;
        const char* p = name.data();
        size_t n = name.size();
        for (; n >= 8; n -= 8, p += 8) hash = mix(hash, word(p));
        uint64_t tail = 0;
        for (size_t i = 0; i < n; ++i) tail |= uint64_t(static_cast<uint8_t>(p[i])) << (8 * i);
        return finish(hash, tail, n);
    }
};

// The names of one folder's files or of its sub-folders, by their NameHash.
// Among equal names the one added last is found.
template <typename Node>
class NameIndex {
public:
    void add(const Node* node) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        const uint32_t hash = NameHash::of(node->name);
        Slot& slot = slots_[slotOf(node->name, hash)];
        if (!slot.node) ++count_;
        slot = {hash, node};
    }
    // Null when there is no such name; hash is NameHash::of(name).
    const Node* find(std::string_view name, uint32_t hash) const {
        return slots_.empty() ? nullptr : slots_[slotOf(name, hash)].node;
    }

private:
    struct Slot {
        uint32_t hash = 0;
        const Node* node = nullptr;  // null: free
    };
    // The slot of that name, or the free slot where it would go.
    size_t slotOf(std::string_view name, uint32_t hash) const {
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (!slot.node || (slot.hash == hash && sameName(slot.node->name, name))) return i;
        }
    }
    void grow() {
        std::vector<Slot> old(slots_.empty() ? 8 : slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.node) slots_[slotOf(s.node->name, s.hash)] = s;
    }

    // Names are short: compared in words here rather than by a call.
    static bool sameName(const std::string& a, std::string_view b) {
        const size_t n = a.size();
        if (n != b.size()) return false;
        const char* x = a.data();
        const char* y = b.data();
        if (n >= 8) {
            // Words from the front, then the last eight bytes.
            for (size_t i = 0; i + 8 < n; i += 8)
                if (NameHash::word(x + i) != NameHash::word(y + i)) return false;
            return NameHash::word(x + n - 8) == NameHash::word(y + n - 8);
        }
        for (size_t i = 0; i < n; ++i)
            if (x[i] != y[i]) return false;
        return true;
    }

    std::vector<Slot> slots_;  // a power of two long, at most half full
    size_t count_ = 0;
};

// A folder of an archive's directory. Both lists hold their items in
// reverse directory order, so among equal names the later one is found;
// so do the indexes by name.
struct ArchiveFolder {
    std::string name;
    ArchiveEntry* files = nullptr;
    ArchiveFolder* children = nullptr;
    ArchiveFolder* next = nullptr;
    NameIndex<ArchiveEntry> fileIndex;
    NameIndex<ArchiveFolder> folderIndex;
};

// An open file: a loose file on disk read in place (storage 0), a slice of
// an archive file read in place (storage 1) or a buffer in memory (storage
// 2, decoded archive entries and files loaded into memory). A slice reads
// at its own positions through the archive's open handle, so opening one
// opens nothing; small reads go through a read-ahead buffer of its own.
// A file and the bytes of its requested path are one allocation.
class ArchiveFile : public FileStream {
    // Only the file system makes files (through make).
    class Key {
        friend class ArchiveFile;
        Key() = default;
    };

public:
    // Where the bytes of the path go: set once the file's block is allocated.
    struct PathRoom {
        char* bytes = nullptr;
    };
    ArchiveFile(Key, const PathRoom& room, Archive* owner, std::string_view path, FILE* file, uint32_t start,
                uint32_t size, int storage);
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;
    ~ArchiveFile() override;

    // Opens a path from disk ("rb") as a storage-0 file with no owner; empty
    // when it cannot be opened or names a folder.
    static std::shared_ptr<ArchiveFile> openFromDisk(const utf8string& path);

    // Reopens a closed handle of a storage-0 or storage-1 file at its
    // position (a storage-1 file takes its owner's handle again, so it
    // needs its owner).
    void open();
    int read(void* buffer, int count) override;
    // origin 0: from the start, 1: from the position, 2: size - offset.
    // The result is clamped to 0..size.
    uint32_t seek(int64_t offset, int origin) override;
    uint32_t getSize() override;
    uint32_t getPosition() const override { return position_; }
    // The content in a buffer of size + 2 bytes, the last two zero; the
    // file becomes a memory file. Null when it cannot be read.
    uint8_t* loadIntoMemory() override;
    bool descramble() override;
    bool isDescramblePending() const override { return descramblePending_ != 0; }
    int getStorage() const override { return storage_; }
    // The owner's path followed by the requested path (when the owner has
    // a path), else the requested path.
    utf8string getPath() const override;

    // Releases the handle (a memory file drops its content).
    void closeHandle();
    bool hasHandle() const { return file_ != nullptr || buffer_ != nullptr || descriptor_ >= 0; }
    Archive* getOwner() const { return owner_; }
    utf8string getRequestedPath() const { return utf8string(path_.data(), path_.size()); }
    uint32_t getStart() const { return start_; }

private:
    friend class Archive;
    // A file whose block holds its path too; an owner's file goes on the
    // owner's list of open files.
    static std::shared_ptr<ArchiveFile> make(Archive* owner, std::string_view path, FILE* file, uint32_t start,
                                             uint32_t size, int storage);
    // Reads up to count bytes of a slice at the position.
    uint32_t readSlice(uint8_t* out, uint32_t count);

    static constexpr uint32_t kReadAhead = 4096;

    Archive* owner_;
    ArchiveFile* previousOpen_ = nullptr;  // the owner's list of open files
    ArchiveFile* nextOpen_ = nullptr;
    std::string_view path_;  // the requested path, in the file's own block
    FILE* file_ = nullptr;       // storage 0
    int descriptor_ = -1;        // storage 1: the owner's, not closed here
    uint8_t* buffer_ = nullptr;  // storage 2 (malloc)
    std::unique_ptr<uint8_t[]> ahead_;  // storage 1: bytes from aheadStart_
    uint32_t aheadStart_ = 0;
    uint32_t aheadCount_ = 0;
    uint32_t start_;
    uint32_t size_;
    uint32_t position_ = 0;
    int storage_;
    int descramblePending_ = 2;
};

// One mount root: a folder on disk or a KARC archive file.
class Archive {
public:
    enum Kind { KindFolder = 0, KindArchive = 1 };

    // Turns every '\' of the path into '/'; a folder path that is not empty
    // gets a trailing '/'.
    Archive(const utf8string& name, const utf8string& path, int kind);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    const utf8string& getName() const { return name_; }
    const utf8string& getPath() const { return path_; }
    int getKind() const { return kind_; }

    // True for a folder; for an archive, reads the directory once.
    bool readDirectory();
    // The entry of a path ('\' counts as '/'), tried as is and then under
    // the language folder ("de/" + path); null when neither is present.
    const ArchiveEntry* findEntry(const utf8string& path);
    bool hasFile(const utf8string& path);
    // Empty when the root has no such file or it cannot be read (also a
    // compressed entry that does not decode).
    std::shared_ptr<ArchiveFile> openFile(const utf8string& path);
    // Appends the files directly in folder (which is empty or ends in '/').
    void listFiles(const utf8string& folder, KeshVector<utf8string>& out);

    // Every entry of an archive with its full path, in directory order.
    void forEachEntry(const std::function<void(const std::string& path, const ArchiveEntry& entry)>& visit);
    int getOpenFileCount() const;

private:
    friend class ArchiveFile;
    bool parseDirectory(FILE* f, uint64_t fileSize);
    bool directoryRead() { return root_ || readDirectory(); }
    int descriptor() const { return descriptor_; }
    void attach(ArchiveFile* file);
    void detach(ArchiveFile* file);

    // What every open reads and writes comes first, in one cache line.
    int kind_;
    int descriptor_ = -1;  // the handle's
    ArchiveFolder* root_ = nullptr;
    ArchiveFile* openFiles_ = nullptr;  // linked through the files
    // The folder of the last entry found from the root and the bytes of its
    // path up to that folder (its last separator included): a path that
    // begins with the same bytes is looked up from there, as a walk from
    // the root would go through the same folder.
    const ArchiveFolder* lastFolder_ = nullptr;
    static constexpr size_t kLastFolderBytes = 31;
    uint8_t lastFolderSize_ = 0;
    char lastFolderPath_[kLastFolderBytes];
    FILE* handle_ = nullptr;
    utf8string name_;
    utf8string path_;
    std::deque<ArchiveFolder> folders_;  // the directory's nodes, freed with the root
    std::deque<ArchiveEntry> entries_;
};

// The file system of the application.
class ArchiveManager {
public:
    // Starts with the folder root "root" (empty path: the current folder),
    // which stays last: later mounts go in front of it.
    ArchiveManager();
    ~ArchiveManager();
    ArchiveManager(const ArchiveManager&) = delete;
    ArchiveManager& operator=(const ArchiveManager&) = delete;

    // Mounts a folder or an archive in front of the other roots, replacing a
    // root of the same name. "%L" in the path becomes the language code +
    // ".lproj"; a path with "%l" first mounts its localized twin ("%l" ->
    // "_" + language) as name + "_loc", then itself without "%l". Empty
    // when the path names neither a folder nor a readable archive.
    std::shared_ptr<Archive> mount(const utf8string& name, const utf8string& path);
    bool fileExists(const utf8string& path);
    std::shared_ptr<ArchiveFile> openFile(const utf8string& path);
    // Appends the files of one folder (not of its sub-folders) of every root.
    void listFiles(const utf8string& folder, KeshVector<utf8string>& out);

    const KeshVector<std::shared_ptr<Archive>>& getRoots() const { return roots_; }

private:
    KeshVector<std::shared_ptr<Archive>> roots_;
};

// Opens a path through a file system, or straight from disk ("rb", no
// owner) when there is none.
std::shared_ptr<ArchiveFile> openFile(ArchiveManager* fileSystem, const utf8string& path);
// Whether a path names a file of the file system, or of the disk when there
// is none.
bool fileExists(ArchiveManager* fileSystem, const utf8string& path);

}  // namespace Kesh
