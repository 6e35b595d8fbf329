#include "files/archive.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

#include "files/karc_format.h"
#include "files/paths.h"
#include "script/script_globals.h"
#include "core/scramble.h"

namespace Kesh {

namespace {

bool seekTo(FILE* f, uint64_t offset) { return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0; }

// Reads n bytes at offset of a descriptor without moving its position (so
// that every slice of an archive reads through its one handle), going on
// after short reads; the bytes read, fewer only at the end of the file.
size_t readAt(int descriptor, void* out, size_t n, uint64_t offset) {
    size_t done = 0;
    while (done < n) {
        const ssize_t got =
            ::pread(descriptor, static_cast<uint8_t*>(out) + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

bool isFolderHandle(FILE* f) {
    struct stat st;
    return fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
}

bool readU16(FILE* f, uint16_t& v) {
    uint8_t b[2];
    if (std::fread(b, 1, 2, f) != 2) return false;
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool readU32(FILE* f, uint32_t& v) {
    uint8_t b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

bool readName(FILE* f, std::string& name) {
    uint16_t n;
    if (!readU16(f, n)) return false;
    name.resize(n);
    return n == 0 || std::fread(name.data(), 1, n, f) == n;
}

// The high bit of every byte of w that is a '/' or a '\'; bits above the
// lowest one may be wrong, so only the lowest counts.
uint64_t separatorBits(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    const uint64_t slash = w ^ (kOnes * '/'), backslash = w ^ (kOnes * '\\');
    return ((slash - kOnes) & ~slash & kHighs) | ((backslash - kOnes) & ~backslash & kHighs);
}

// The entry at path below folder; '/' and '\' separate the path's parts.
// Each part is hashed (NameHash) as its end is looked for. Where given,
// *last gets the folder of the entry found and *lastStart the offset of
// the entry's name in path.
const ArchiveEntry* entryBelow(const ArchiveFolder* folder, std::string_view path,
                               const ArchiveFolder** last = nullptr, size_t* lastStart = nullptr) {
    const char* p = path.data();
    const char* const end = p + path.size();
    for (;;) {
        const char* const part = p;
        uint64_t hash = NameHash::kSeed;
        uint64_t tail = 0;
        size_t n = 0;  // bytes in tail
        for (;;) {
            if (end - p >= 8) {
                const uint64_t w = NameHash::word(p);
                const uint64_t separators = separatorBits(w);
                if (!separators) {
                    hash = NameHash::mix(hash, w);
                    p += 8;
                    continue;
                }
                n = static_cast<size_t>(std::countr_zero(separators)) / 8;
                tail = w & ((uint64_t(1) << (8 * n)) - 1);
            } else if (end - path.data() >= 8) {
                // The last eight bytes of the path, shifted down to the
                // rest of the part (no byte above it reads as a separator).
                const size_t rest = static_cast<size_t>(end - p);
                const uint64_t w = rest == 0 ? 0 : NameHash::word(end - 8) >> (8 * (8 - rest));
                const uint64_t separators = separatorBits(w) & ((uint64_t(1) << (8 * rest)) - 1);
                n = separators ? static_cast<size_t>(std::countr_zero(separators)) / 8 : rest;
                tail = w & ((uint64_t(1) << (8 * n)) - 1);
            } else {
                for (; p + n != end && p[n] != '/' && p[n] != '\\'; ++n)
                    tail |= uint64_t(static_cast<uint8_t>(p[n])) << (8 * n);
            }
            p += n;
            break;
        }
        const std::string_view name(part, static_cast<size_t>(p - part));
        const uint32_t finished = NameHash::finish(hash, tail, n);
        if (p == end) {
            if (last) {
                *last = folder;
                *lastStart = static_cast<size_t>(part - path.data());
            }
            return folder->fileIndex.find(name, finished);
        }
        folder = folder->folderIndex.find(name, finished);
        if (!folder) return nullptr;
        ++p;
    }
}

// The folder that the parts of path name in turn below folder; only '/'
// separates them, and an empty part names a folder "" too.
const ArchiveFolder* folderBelow(const ArchiveFolder* folder, std::string_view path) {
    for (size_t from = 0;;) {
        const size_t slash = path.find('/', from);
        const std::string_view name = path.substr(from, slash == std::string_view::npos ? slash : slash - from);
        folder = folder->folderIndex.find(name, NameHash::of(name));
        if (!folder || slash == std::string_view::npos) return folder;
        from = slash + 1;
    }
}

// The block of the file this thread closed last, kept for the next file
// it opens: reading files one after another allocates nothing. While it
// is kept, AddressSanitizer (where it runs) reports any use of it.
struct SpareBlock {
    void* block = nullptr;
    size_t bytes = 0;
    ~SpareBlock() {
        ASAN_UNPOISON_MEMORY_REGION(block, bytes);
        ::operator delete(std::exchange(block, nullptr));
    }
};
thread_local SpareBlock spareBlock;

void* takeSpareBlock(size_t bytes) {
    SpareBlock& spare = spareBlock;
    if (!spare.block || spare.bytes < bytes) return nullptr;
    // A larger block serves a smaller file; it is then known by the
    // smaller size, which is all that it is ever asked to hold.
    ASAN_UNPOISON_MEMORY_REGION(spare.block, spare.bytes);
    return std::exchange(spare.block, nullptr);
}

void keepSpareBlock(void* block, size_t bytes) {
    SpareBlock& spare = spareBlock;
    if (spare.block) {
        ASAN_UNPOISON_MEMORY_REGION(spare.block, spare.bytes);
        ::operator delete(spare.block);
    }
    spare.block = block;
    spare.bytes = bytes;
    ASAN_POISON_MEMORY_REGION(block, bytes);
}

// Allocates a shared file and the bytes of its path in one block: the
// allocator asks for room for the path behind the control block (and the
// file in it), and tells the file where that room is.
template <typename T>
struct PathRoomAllocator {
    using value_type = T;
    size_t pathBytes;
    ArchiveFile::PathRoom* room;

    PathRoomAllocator(size_t bytes, ArchiveFile::PathRoom* r) : pathBytes(bytes), room(r) {}
    template <typename U>
    PathRoomAllocator(const PathRoomAllocator<U>& other) : pathBytes(other.pathBytes), room(other.room) {}

    T* allocate(size_t n) {
        const size_t bytes = blockBytes(n);
        char* block = static_cast<char*>(takeSpareBlock(bytes));
        if (!block) block = static_cast<char*>(::operator new(bytes));
        room->bytes = block + n * sizeof(T);
        return reinterpret_cast<T*>(block);
    }
    void deallocate(T* p, size_t n) { keepSpareBlock(p, blockBytes(n)); }
    // Rounded up, so that paths of similar lengths share blocks.
    size_t blockBytes(size_t n) const { return (n * sizeof(T) + pathBytes + 63) / 64 * 64; }

    template <typename U>
    bool operator==(const PathRoomAllocator<U>& other) const {
        return room == other.room;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// ArchiveFile

ArchiveFile::ArchiveFile(Key, const PathRoom& room, Archive* owner, std::string_view path, FILE* file,
                         uint32_t start, uint32_t size, int storage)
    : owner_(owner), file_(file), start_(start), size_(size), storage_(storage) {
    if (!path.empty()) std::memcpy(room.bytes, path.data(), path.size());
    path_ = std::string_view(room.bytes, path.size());
}

std::shared_ptr<ArchiveFile> ArchiveFile::make(Archive* owner, std::string_view path, FILE* file, uint32_t start,
                                               uint32_t size, int storage) {
    PathRoom room;
    auto made = std::allocate_shared<ArchiveFile>(PathRoomAllocator<ArchiveFile>(path.size(), &room), Key(), room,
                                                  owner, path, file, start, size, storage);
    if (owner) owner->attach(made.get());
    return made;
}

ArchiveFile::~ArchiveFile() {
    closeHandle();
    if (owner_) owner_->detach(this);
}

std::shared_ptr<ArchiveFile> ArchiveFile::openFromDisk(const utf8string& path) {
    FILE* f = openFileUtf8(path, "rb");
    if (!f) return nullptr;
    if (isFolderHandle(f)) {
        std::fclose(f);
        return nullptr;
    }
    return make(nullptr, path.bytes(), f, 0, 0, FileStream::Disk);
}

utf8string ArchiveFile::getPath() const {
    if (owner_ && !owner_->getPath().empty()) return utf8string(owner_->getPath().bytes() + std::string(path_));
    return utf8string(path_.data(), path_.size());
}

void ArchiveFile::open() {
    if (storage_ == FileStream::ArchiveInPlace) {
        if (owner_ && descriptor_ < 0) descriptor_ = owner_->descriptor();
        return;
    }
    if (storage_ == FileStream::Memory || file_) return;
    file_ = openFileUtf8(getPath(), "rb");
    if (file_) seekTo(file_, uint64_t(start_) + position_);
}

uint32_t ArchiveFile::readSlice(uint8_t* out, uint32_t count) {
    uint32_t done = 0;
    while (done < count) {
        // What the read-ahead holds from the position on.
        if (position_ >= aheadStart_ && position_ - aheadStart_ < aheadCount_) {
            const uint32_t at = position_ - aheadStart_;
            const uint32_t n = std::min(count - done, aheadCount_ - at);
            std::memcpy(out + done, ahead_.get() + at, n);
            done += n;
            position_ += n;
            continue;
        }
        const uint32_t rest = count - done;
        if (rest >= kReadAhead) {
            // Large reads go straight into the caller's buffer.
            const auto n = static_cast<uint32_t>(readAt(descriptor_, out + done, rest, uint64_t(start_) + position_));
            done += n;
            position_ += n;
            break;  // all of it, or the file ends early
        }
        if (!ahead_) ahead_.reset(new uint8_t[kReadAhead]);
        aheadStart_ = position_;
        aheadCount_ = static_cast<uint32_t>(
            readAt(descriptor_, ahead_.get(), std::min(kReadAhead, size_ - position_), uint64_t(start_) + position_));
        if (aheadCount_ == 0) break;
    }
    return done;
}

int ArchiveFile::read(void* buffer, int count) {
    if (!buffer || count <= 0) return 0;
    if (storage_ == FileStream::Memory) {
        if (!buffer_ || position_ >= size_) return 0;
        const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(count), size_ - position_);
        std::memcpy(buffer, buffer_ + position_, n);
        position_ += n;
        return static_cast<int>(n);
    }
    if (storage_ == FileStream::ArchiveInPlace) {
        if (descriptor_ < 0 || position_ >= size_) return 0;
        return static_cast<int>(
            readSlice(static_cast<uint8_t*>(buffer), std::min<uint32_t>(static_cast<uint32_t>(count), size_ - position_)));
    }
    if (!file_) return 0;
    const size_t want = std::min<size_t>(static_cast<size_t>(count), UINT32_MAX - position_);
    const size_t n = std::fread(buffer, 1, want, file_);
    position_ += static_cast<uint32_t>(n);
    return static_cast<int>(n);
}

uint32_t ArchiveFile::seek(int64_t offset, int origin) {
    const uint32_t size = getSize();
    // Anything beyond the 32-bit range ends up at one of the bounds anyway.
    offset = std::clamp<int64_t>(offset, -(int64_t(1) << 33), int64_t(1) << 33);
    int64_t target;
    switch (origin) {
        case 0: target = offset; break;
        case 1: target = int64_t(position_) + offset; break;
        case 2: target = int64_t(size) - offset; break;
        default: return position_;
    }
    const uint32_t next = static_cast<uint32_t>(std::clamp<int64_t>(target, 0, size));
    const bool changed = next != position_;
    position_ = next;
    if (!hasHandle()) {
        open();  // positions a new handle itself
    } else if (changed && file_) {
        seekTo(file_, uint64_t(start_) + position_);
    }
    return position_;
}

uint32_t ArchiveFile::getSize() {
    if (storage_ == FileStream::Disk && size_ == 0) {
        open();
        if (file_ && fseeko(file_, 0, SEEK_END) == 0) {
            const off_t length = ftello(file_);
            if (length > 0) size_ = static_cast<uint32_t>(std::min<off_t>(length, UINT32_MAX));
            seekTo(file_, uint64_t(start_) + position_);
        }
    }
    return size_;
}

uint8_t* ArchiveFile::loadIntoMemory() {
    if (storage_ == FileStream::Memory) return buffer_;
    open();
    if (!hasHandle()) return nullptr;
    const uint32_t size = getSize();
    if (size > Karc::kMaxInMemorySize) return nullptr;
    auto* data = static_cast<uint8_t*>(std::malloc(size_t(size) + 2));
    if (!data) return nullptr;
    data[size] = 0;
    data[size + 1] = 0;
    const bool whole = file_ ? seekTo(file_, start_) && std::fread(data, 1, size, file_) == size
                             : readAt(descriptor_, data, size, start_) == size;
    if (!whole) {
        // The file is shorter than it says (changed on disk, cut archive).
        std::free(data);
        if (file_) seekTo(file_, uint64_t(start_) + position_);
        return nullptr;
    }
    closeHandle();
    buffer_ = data;
    storage_ = FileStream::Memory;
    start_ = 0;
    return buffer_;
}

bool ArchiveFile::descramble() {
    if (descramblePending_ == 0) return false;
    uint8_t* data = loadIntoMemory();
    if (!data || storage_ != FileStream::Memory) return false;
    descrambleBuffer(data, size_);
    descramblePending_ = 0;
    return true;
}

void ArchiveFile::closeHandle() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    descriptor_ = -1;
    ahead_.reset();
    aheadCount_ = 0;
    if (buffer_) {
        std::free(buffer_);
        buffer_ = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Archive

Archive::Archive(const utf8string& name, const utf8string& path, int kind)
    : kind_(kind), name_(name), path_(toForwardSlashes(path).bytes()) {
    if (kind_ == KindFolder && !path_.empty() && !path_.endsWith("/")) path_ += "/";
}

Archive::~Archive() {
    // Files still open lose their handle and their owner: they cannot be
    // reopened once the root is gone.
    while (ArchiveFile* f = openFiles_) {
        openFiles_ = f->nextOpen_;
        f->previousOpen_ = f->nextOpen_ = nullptr;
        f->closeHandle();
        f->owner_ = nullptr;
    }
    if (handle_) std::fclose(handle_);
}

void Archive::attach(ArchiveFile* file) {
    file->nextOpen_ = openFiles_;
    if (openFiles_) openFiles_->previousOpen_ = file;
    openFiles_ = file;
}

void Archive::detach(ArchiveFile* file) {
    if (file->previousOpen_)
        file->previousOpen_->nextOpen_ = file->nextOpen_;
    else
        openFiles_ = file->nextOpen_;
    if (file->nextOpen_) file->nextOpen_->previousOpen_ = file->previousOpen_;
    file->previousOpen_ = file->nextOpen_ = nullptr;
}

int Archive::getOpenFileCount() const {
    int count = 0;
    for (const ArchiveFile* f = openFiles_; f; f = f->nextOpen_) ++count;
    return count;
}

bool Archive::readDirectory() {
    if (kind_ == KindFolder || root_) return true;
    FILE* f = openFileUtf8(path_, "rb");
    if (!f) return false;
    uint64_t fileSize = 0;
    if (fseeko(f, 0, SEEK_END) == 0) {
        const off_t length = ftello(f);
        if (length > 0) fileSize = static_cast<uint64_t>(length);
    }
    if (!seekTo(f, 0) || !parseDirectory(f, fileSize)) {
        std::fclose(f);
        root_ = nullptr;
        folders_.clear();
        entries_.clear();
        return false;
    }
    handle_ = f;
    descriptor_ = fileno(f);
    return true;
}

bool Archive::parseDirectory(FILE* f, uint64_t fileSize) {
    uint8_t header[Karc::kHeaderSize];
    if (std::fread(header, 1, sizeof header, f) != sizeof header) return false;
    if (std::memcmp(header, Karc::kMagic, 4) != 0) return false;
    auto u32At = [&](int at) {
        return uint32_t(header[at]) | (uint32_t(header[at + 1]) << 8) | (uint32_t(header[at + 2]) << 16) |
               (uint32_t(header[at + 3]) << 24);
    };
    if (u32At(4) != Karc::kVersion) return false;
    const uint32_t base = u32At(8);

    folders_.clear();
    entries_.clear();
    root_ = &folders_.emplace_back();
    ArchiveFolder* current = root_;
    std::vector<ArchiveFolder*> open;

    for (;;) {
        const int op = std::fgetc(f);
        if (op == EOF) return false;
        switch (op) {
            case Karc::OpOpenFolder: {
                std::string name;
                if (!readName(f, name)) return false;
                ArchiveFolder& folder = folders_.emplace_back();
                folder.name = std::move(name);
                folder.next = current->children;
                current->children = &folder;
                current->folderIndex.add(&folder);
                open.push_back(current);
                current = &folder;
                break;
            }
            case Karc::OpCloseFolder:
                // A close without an open folder means nothing: ignored.
                if (!open.empty()) {
                    current = open.back();
                    open.pop_back();
                }
                break;
            case Karc::OpFile: {
                std::string name;
                uint32_t offset, stored, unpacked;
                const bool ok = readName(f, name) && readU32(f, offset) && readU32(f, stored) && readU32(f, unpacked);
                const int method = ok ? std::fgetc(f) : EOF;
                if (method == EOF) return false;
                ArchiveEntry& entry = entries_.emplace_back();
                entry.name = std::move(name);
                entry.storedSize = stored;
                entry.unpackedSize = unpacked;
                entry.method = static_cast<int8_t>(method);
                // The directory is not trusted: the data must lie inside the
                // file (base + offset may not wrap), and a compressed entry
                // may not ask for more memory than an entry can take.
                const uint64_t start = uint64_t(base) + offset;
                entry.readable = start <= UINT32_MAX && start + stored <= fileSize &&
                                 (entry.isStored() ||
                                  (stored <= Karc::kMaxInMemorySize && unpacked <= Karc::kMaxInMemorySize));
                entry.offset = entry.readable ? static_cast<uint32_t>(start) : 0;
                entry.next = current->files;
                current->files = &entry;
                current->fileIndex.add(&entry);
                break;
            }
            case Karc::OpSkip: {
                uint32_t n;
                if (!readU32(f, n)) return false;
                // Skipping past the end makes the next opcode read fail.
                if (fseeko(f, static_cast<off_t>(n), SEEK_CUR) != 0) return false;
                break;
            }
            case Karc::OpEnd:
                return true;
            default:
                break;  // unknown opcodes are skipped
        }
    }
}

const ArchiveEntry* Archive::findEntry(const utf8string& path) {
    if (kind_ != KindArchive || !directoryRead()) return nullptr;
    const std::string& bytes = path.bytes();
    const ArchiveFolder* from = root_;
    size_t skipped = 0;
    if (lastFolder_ && bytes.size() > lastFolderSize_ &&
        std::memcmp(bytes.data(), lastFolderPath_, lastFolderSize_) == 0) {
        from = lastFolder_;
        skipped = lastFolderSize_;
    }
    const ArchiveFolder* folder = nullptr;
    size_t nameStart = 0;
    if (const ArchiveEntry* e = entryBelow(from, std::string_view(bytes).substr(skipped), &folder, &nameStart)) {
        nameStart += skipped;
        if (nameStart > 0 && nameStart <= kLastFolderBytes && folder != root_) {
            std::memcpy(lastFolderPath_, bytes.data(), nameStart);
            lastFolderSize_ = static_cast<uint8_t>(nameStart);
            lastFolder_ = folder;
        }
        return e;
    }
    const ArchiveFolder* language = folderBelow(root_, getLanguage().bytes());
    return language ? entryBelow(language, path.bytes()) : nullptr;
}

namespace {

// A full path ("/home/...") names the file itself: it lies below no folder
// but the file system's own root, whose path is empty.
bool outsideFolder(const utf8string& folder, const std::string& path) {
    return !folder.empty() && !path.empty() && path[0] == '/';
}

}  // namespace

bool Archive::hasFile(const utf8string& path) {
    if (kind_ == KindArchive) return findEntry(path) != nullptr;
    const std::string relative = toForwardSlashes(path).bytes();
    return !outsideFolder(path_, relative) && isRegularFile(path_ + utf8string(relative));
}

std::shared_ptr<ArchiveFile> Archive::openFile(const utf8string& path) {
    if (kind_ == KindFolder) {
        const std::string relative = toForwardSlashes(path).bytes();
        if (outsideFolder(path_, relative)) return nullptr;
        FILE* f = openFileUtf8(path_ + utf8string(relative), "rb");
        if (!f) return nullptr;
        if (isFolderHandle(f)) {
            std::fclose(f);
            return nullptr;
        }
        return ArchiveFile::make(this, path.bytes(), f, 0, 0, FileStream::Disk);
    }

    const ArchiveEntry* entry = findEntry(path);
    const int fd = descriptor();
    if (!entry || !entry->readable || fd < 0) return nullptr;
    std::shared_ptr<ArchiveFile> file;
    if (entry->isStored()) {
        file = ArchiveFile::make(this, path.bytes(), nullptr, entry->offset, entry->storedSize,
                                 FileStream::ArchiveInPlace);
        file->descriptor_ = fd;
    } else {
        // Compressed entries are decoded whole into memory. A failure leaves
        // the file unreadable: its stored bytes are not its content.
        const std::unique_ptr<uint8_t, decltype(&std::free)> packed(
            static_cast<uint8_t*>(std::malloc(std::max<size_t>(entry->storedSize, 1))), &std::free);
        if (!packed || readAt(fd, packed.get(), entry->storedSize, entry->offset) != entry->storedSize) return nullptr;
        auto* out = static_cast<uint8_t*>(std::malloc(size_t(entry->unpackedSize) + 2));
        if (!out) return nullptr;
        if (!Karc::decode(entry->method, packed.get(), entry->storedSize, out, entry->unpackedSize)) {
            std::free(out);
            return nullptr;
        }
        out[entry->unpackedSize] = 0;  // like loadIntoMemory: two zero bytes follow the content
        out[entry->unpackedSize + 1] = 0;
        file = ArchiveFile::make(this, path.bytes(), nullptr, 0, entry->unpackedSize, FileStream::Memory);
        file->buffer_ = out;
    }
    return file;
}

void Archive::listFiles(const utf8string& folder, KeshVector<utf8string>& out) {
    const std::string folderText = toForwardSlashes(folder).bytes();
    if (kind_ == KindFolder) {
        const std::string dirPath = path_.bytes() + folderText;
        DIR* dir = opendir(dirPath.empty() ? "." : dirPath.c_str());
        if (!dir) return;
        std::vector<std::string> names;
        while (const dirent* d = readdir(dir)) {
            if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
            names.emplace_back(d->d_name);
        }
        closedir(dir);
        // The order of a folder's listing is the order of the names, the
        // same on every machine.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            utf8string full(dirPath + name);
            if (isRegularFile(full)) out.pushBack(full);
        }
        return;
    }

    if (!directoryRead()) return;
    const ArchiveFolder* current = root_;
    if (!folderText.empty()) {
        if (folderText.back() != '/') return;
        current = folderBelow(root_, std::string_view(folderText).substr(0, folderText.size() - 1));
        if (!current) return;
    }
    for (const ArchiveEntry* e = current->files; e; e = e->next) out.pushBack(utf8string(folderText + e->name));
}

void Archive::forEachEntry(const std::function<void(const std::string& path, const ArchiveEntry& entry)>& visit) {
    if (kind_ != KindArchive || !readDirectory()) return;
    // The lists run backwards; walk them in directory order, depth first,
    // without recursion (a directory may nest very deeply).
    std::vector<std::pair<const ArchiveFolder*, std::string>> pending{{root_, std::string()}};
    while (!pending.empty()) {
        auto [folder, prefix] = std::move(pending.back());
        pending.pop_back();
        std::vector<const ArchiveEntry*> files;
        for (const ArchiveEntry* e = folder->files; e; e = e->next) files.push_back(e);
        for (auto it = files.rbegin(); it != files.rend(); ++it) visit(prefix + (*it)->name, **it);
        // Children pushed in list order pop in directory order.
        for (const ArchiveFolder* c = folder->children; c; c = c->next) pending.emplace_back(c, prefix + c->name + "/");
    }
}

// ---------------------------------------------------------------------------
// ArchiveManager

namespace {

std::shared_ptr<Archive> makeRoot(const utf8string& name, const utf8string& path) {
    if (path.empty() || isDirectory(path)) return std::make_shared<Archive>(name, path, Archive::KindFolder);
    if (!isRegularFile(path)) return nullptr;
    auto root = std::make_shared<Archive>(name, path, Archive::KindArchive);
    if (!root->readDirectory()) return nullptr;
    return root;
}

}  // namespace

ArchiveManager::ArchiveManager() { roots_.pushBack(std::make_shared<Archive>("root", "", Archive::KindFolder)); }

ArchiveManager::~ArchiveManager() = default;

std::shared_ptr<Archive> ArchiveManager::mount(const utf8string& name, const utf8string& path) {
    const utf8string language = getLanguage();
    utf8string expanded = path;
    expanded.replaceAll("%L", language + ".lproj");
    if (expanded.contains("%l")) {
        // The localized twin goes in first, so that it is searched after
        // the plain archive. Its path is used as it is: no second expansion.
        utf8string twin = expanded;
        twin.replaceAll("%l", "_" + utf8string::foldCase(language));
        if (auto root = makeRoot(name + "_loc", twin)) {
            for (int i = roots_.size() - 1; i >= 0; --i)
                if (roots_[i]->getName() == root->getName()) roots_.erase(i);
            roots_.insert(0, root);
        }
        expanded.removeAll("%l");
    }
    std::shared_ptr<Archive> root = makeRoot(name, expanded);
    if (!root) return nullptr;
    for (int i = roots_.size() - 1; i >= 0; --i)
        if (roots_[i]->getName() == name) roots_.erase(i);
    roots_.insert(0, root);
    return root;
}

bool ArchiveManager::fileExists(const utf8string& path) {
    for (int i = 0; i < roots_.size(); ++i)
        if (roots_[i]->hasFile(path)) return true;
    return false;
}

std::shared_ptr<ArchiveFile> ArchiveManager::openFile(const utf8string& path) {
    for (int i = 0; i < roots_.size(); ++i)
        if (auto file = roots_[i]->openFile(path)) return file;
    return nullptr;
}

void ArchiveManager::listFiles(const utf8string& folder, KeshVector<utf8string>& out) {
    utf8string text = toForwardSlashes(folder);
    if (!text.empty() && !text.endsWith("/")) text += "/";
    for (int i = 0; i < roots_.size(); ++i) {
        const std::shared_ptr<Archive> root = roots_[i];
        root->listFiles(text, out);
    }
}

std::shared_ptr<ArchiveFile> openFile(ArchiveManager* fileSystem, const utf8string& path) {
    if (fileSystem) return fileSystem->openFile(path);
    return ArchiveFile::openFromDisk(path);
}

bool fileExists(ArchiveManager* fileSystem, const utf8string& path) {
    return fileSystem ? fileSystem->fileExists(path) : isRegularFile(path);
}

}  // namespace Kesh
