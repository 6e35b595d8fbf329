/*
 * Keeps one entry per file path in a map and a FIFO queue of paths, all guarded by one mutex and
 * one condition variable. request adds an entry and starts the worker on first use; the worker
 * pops paths and runs decodeEntry, which drops the lock while decoding and charges the result
 * against the held-byte budget. take either waits for that decode or runs it on the calling
 * thread, then removes the entry and its bytes from the count.
 */
#include "resources/decode_ahead.h"

#include <algorithm>
#include <cstring>

#include "core/file_stream.h"
#include "resources/image_loader.h"

namespace Kesh {

namespace {

// A file's bytes read by another thread, as a stream of its own.
class BytesStream final : public FileStream {
public:
    // Holds a reference, so the vector must outlive the stream; decode keeps both within one call.
    BytesStream(const std::vector<uint8_t>& bytes, const utf8string& path) : bytes_(bytes), path_(path) {}

    int read(void* buffer, int count) override {
        // A negative count reads nothing, and reads stop at the end: 10 bytes, position 8, count 5
        // gives 2.
        const size_t n = std::min<size_t>(count > 0 ? size_t(count) : 0, bytes_.size() - position_);
        if (n) std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return static_cast<int>(n);
    }
    uint32_t seek(int64_t offset, int origin) override {
        const int64_t size = static_cast<int64_t>(bytes_.size());
        // Origin 0 counts from the start, 1 from the position, anything else back from the end;
        // the result is clamped to 0..size, so size 100 with origin 2 and offset -5 lands on 100.
        int64_t to = origin == 0 ? offset : origin == 1 ? int64_t(position_) + offset : size - offset;
        position_ = static_cast<size_t>(std::clamp<int64_t>(to, 0, size));
        return static_cast<uint32_t>(position_);
    }
    uint32_t getSize() override { return static_cast<uint32_t>(bytes_.size()); }
    uint32_t getPosition() const override { return static_cast<uint32_t>(position_); }
    uint8_t* loadIntoMemory() override { return nullptr; }
    bool descramble() override { return false; }
    bool isDescramblePending() const override { return false; }
    int getStorage() const override { return Memory; }
    utf8string getPath() const override { return path_; }

private:
    const std::vector<uint8_t>& bytes_;
    utf8string path_;
    size_t position_ = 0;
};

// A failed or dropped decode counts as zero bytes.
size_t bytesOf(const DecodeAhead::Picture* picture) {
    return picture ? picture->pixels.size() * sizeof(uint32_t) : 0;
}

}  // namespace

struct DecodeAhead::Entry {
    enum State { Queued, Decoding, Done };
    State state = Queued;
    std::vector<uint8_t> bytes;
    int maxWidth = 0;
    int maxHeight = 0;
    std::unique_ptr<Picture> picture;  // once done; null when it failed
};

DecodeAhead::DecodeAhead(size_t maxHeldBytes) : maxHeldBytes_(maxHeldBytes) {}

// The worker checks stopping_ only between decodes, so the join waits for a decode in flight.
DecodeAhead::~DecodeAhead() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void DecodeAhead::request(const utf8string& file, std::vector<uint8_t> bytes, int maxWidth, int maxHeight) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A file already present is ignored; once taken or cleared, it can be requested again.
    if (stopping_ || entries_.count(file.bytes())) return;
    auto entry = std::make_shared<Entry>();
    entry->bytes = std::move(bytes);
    entry->maxWidth = maxWidth;
    entry->maxHeight = maxHeight;
    entries_.emplace(file.bytes(), entry);
    queue_.push_back(file.bytes());
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    changed_.notify_all();
}

bool DecodeAhead::isRequested(const utf8string& file) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.count(file.bytes()) != 0;
}

DecodeAhead::Stage DecodeAhead::stageOf(const utf8string& file) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(file.bytes());
    if (it == entries_.end()) return Stage::None;
    if (it->second->state != Entry::Done) return Stage::Pending;
    return it->second->picture ? Stage::Decoded : Stage::Failed;
}

void DecodeAhead::decodeEntry(const std::string& file, const std::shared_ptr<Entry>& entry,
                              std::unique_lock<std::mutex>& lock) {
    // Marking Decoding before unlocking keeps the worker and take from decoding the same entry
    // twice, and moving the bytes out frees them once the decode ends.
    entry->state = Entry::Decoding;
    const std::vector<uint8_t> bytes = std::move(entry->bytes);
    lock.unlock();
    std::unique_ptr<Picture> picture = decode(utf8string(file), bytes, entry->maxWidth, entry->maxHeight);
    lock.lock();
    const auto it = entries_.find(file);
    // clear, or clear followed by a new request, may have replaced or removed the entry meanwhile;
    // such a picture is neither counted nor kept for a take.
    const bool kept = it != entries_.end() && it->second == entry;
    // With 96 MiB allowed and 90 held, a 2048 x 1024 picture (8 MiB) would reach 98, so it is
    // dropped and its stage reads Failed.
    if (kept && heldBytes_ + bytesOf(picture.get()) > maxHeldBytes_) picture.reset();
    if (kept) heldBytes_ += bytesOf(picture.get());
    entry->picture = std::move(picture);
    entry->state = Entry::Done;
    changed_.notify_all();
}

void DecodeAhead::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const std::string file = std::move(queue_.front());
        queue_.pop_front();
        const auto it = entries_.find(file);
        // Skips paths cleared after queuing and entries a take has already decoded.
        if (it == entries_.end() || it->second->state != Entry::Queued) continue;
        const std::shared_ptr<Entry> entry = it->second;
        decodeEntry(file, entry, lock);
    }
}

std::unique_ptr<DecodeAhead::Picture> DecodeAhead::take(const utf8string& file) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto it = entries_.find(file.bytes());
    if (it == entries_.end()) return nullptr;
    const std::shared_ptr<Entry> entry = it->second;
    // Not begun yet: decoded here rather than after the worker's queue.
    if (entry->state == Entry::Queued) decodeEntry(file.bytes(), entry, lock);
    // Already Done when this thread decoded it; otherwise the worker's notify wakes it.
    changed_.wait(lock, [&] { return entry->state == Entry::Done; });
    const auto now = entries_.find(file.bytes());
    // Bytes are subtracted only for the entry still mapped, matching the only case in which
    // decodeEntry added them.
    if (now != entries_.end() && now->second == entry) {
        heldBytes_ -= bytesOf(entry->picture.get());
        entries_.erase(now);
    }
    return std::move(entry->picture);
}

void DecodeAhead::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
    queue_.clear();
    // A decode in flight then finds its entry gone and adds nothing.
    heldBytes_ = 0;
}

size_t DecodeAhead::getHeldBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return heldBytes_;
}

std::unique_ptr<DecodeAhead::Picture> DecodeAhead::decode(const utf8string& file, const std::vector<uint8_t>& bytes,
                                                          int maxWidth, int maxHeight) {
    // Too short to be a PNG: the picture's own load says so.
    if (bytes.size() < 8) return nullptr;
    ImageLoader loader(nullptr, file);
    loader.setStream(std::make_shared<BytesStream>(bytes, file));
    loader.setMaxSize(maxWidth, maxHeight);
    int width = 0, height = 0;
    if (!loader.getSize(width, height) || !loader.readHeader()) return nullptr;
    auto picture = std::make_unique<Picture>();
    picture->width = width;
    picture->height = height;
    // The block is sized from the dimensions getSize read, which open has already checked against
    // the limits.
    picture->pixels = Pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Full size and a pitch of width * 4 let decodeArgb write the rows straight into the block on
    // a little-endian machine.
    if (!loader.decodeArgb(reinterpret_cast<uint8_t*>(picture->pixels.data()), width * 4, width, height))
        return nullptr;
    return picture;
}

}  // namespace Kesh
