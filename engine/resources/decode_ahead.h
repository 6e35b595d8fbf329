#pragma once
// Pictures decoded ahead of their first use, on a worker thread, so that
// the frame a screen first shows in finds their pixels ready. The asking
// thread reads each file's bytes (the file system is not shared between
// threads) and hands them over; the worker decodes them into a block of its
// own, which the thread that takes the picture makes its texture's pixels
// (or copies into its texture, on a device that keeps them elsewhere).
// Nothing is reported from here: a decode that fails leaves no picture,
// and the picture's own load then decodes the file itself and names what
// is wrong with it, once, as it would without the decoding ahead.
//
// The worker starts with the first request and is joined when the object
// goes; decodes still queued then are dropped, the one in flight finishes
// first.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/utf8string.h"
#include "platform/zeroed_memory.h"

namespace Kesh {

class DecodeAhead {
public:
    // ARGB words in a block a texture can take over as its pixels (see
    // Renderer::createImageDataOver), so that a picture decoded ahead is not
    // copied again. Zero-filled when made; a large block lies on huge pages,
    // so that the decode writing it takes a few page faults, not one for
    // every 4 KB.
    class Pixels {
    public:
        using value_type = uint32_t;
        using iterator = uint32_t*;
        using const_iterator = const uint32_t*;

        Pixels() : memory_(0) {}
        explicit Pixels(size_t count) : memory_(count * sizeof(uint32_t)), count_(count) {}

        uint32_t* data() { return reinterpret_cast<uint32_t*>(memory_.data()); }
        const uint32_t* data() const { return reinterpret_cast<const uint32_t*>(memory_.data()); }
        size_t size() const { return memory_.data() ? count_ : 0; }
        bool empty() const { return size() == 0; }
        uint32_t* begin() { return data(); }
        uint32_t* end() { return data() + size(); }
        const uint32_t* begin() const { return data(); }
        const uint32_t* end() const { return data() + size(); }
        friend bool operator==(const Pixels& a, const Pixels& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
        // The block, for a texture to take over; once it has, the words
        // are empty.
        Platform::ZeroedMemory& memory() { return memory_; }

    private:
        Platform::ZeroedMemory memory_;
        size_t count_ = 0;
    };

    // A decoded picture: ARGB words (alpha in the top byte), rows without
    // gaps, as ImageLoader::decodeArgb writes them.
    struct Picture {
        int width = 0;
        int height = 0;
        Pixels pixels;
    };

    // Most bytes of decoded pictures held and not yet taken: a picture
    // decoded beyond it is dropped (its load decodes it when it comes).
    static constexpr size_t kDefaultHeldBytes = 96u << 20;

    explicit DecodeAhead(size_t maxHeldBytes = kDefaultHeldBytes);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Queues the decode of a file's bytes, behind the decodes asked for
    // before; nothing when the file is queued, decoding or decoded already.
    // A picture wider or higher than maxWidth / maxHeight (0: no limit)
    // fails, as ImageLoader::setMaxSize has it.
    void request(const utf8string& file, std::vector<uint8_t> bytes, int maxWidth = 0, int maxHeight = 0);
    // Whether the file is queued, decoding or decoded and not taken.
    bool isRequested(const utf8string& file) const;
    // Where the file's decode stands: not asked for (or taken), queued or
    // decoding, decoded, or failed (or dropped).
    enum class Stage { None, Pending, Decoded, Failed };
    Stage stageOf(const utf8string& file) const;
    // Hands the file's decoded picture over: waits for a decode in flight,
    // and decodes a queued one on this thread at once. Null when the file
    // was not asked for, its decode failed or its picture was dropped; a
    // second take finds nothing.
    std::unique_ptr<Picture> take(const utf8string& file);
    // Drops every queued decode and every picture not taken (a decode in
    // flight finishes and its picture is dropped).
    void clear();
    // Bytes of the decoded pictures held.
    size_t getHeldBytes() const;

    // Decodes a PNG file's bytes as the worker does; null when they do not
    // decode or pass the limits.
    static std::unique_ptr<Picture> decode(const utf8string& file, const std::vector<uint8_t>& bytes, int maxWidth,
                                           int maxHeight);

private:
    struct Entry;

    void work();
    // Decodes a queued entry (the lock held on entry and on return).
    void decodeEntry(const std::string& file, const std::shared_ptr<Entry>& entry, std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::unordered_map<std::string, std::shared_ptr<Entry>> entries_;
    std::deque<std::string> queue_;
    size_t heldBytes_ = 0;
    size_t maxHeldBytes_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace Kesh
