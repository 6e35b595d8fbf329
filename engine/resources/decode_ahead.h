#pragma once
// Pictures decoded ahead of their first use, on a worker thread, so that
// the frame a screen first shows in finds their pixels ready. The asking
// thread reads each file's bytes (the file system is not shared between
// threads) and hands them over; the worker decodes them into a plain buffer
// of its own, and the thread that takes the picture copies it into its
// texture. Nothing is reported from here: a decode that fails leaves no
// picture, and the picture's own load then decodes the file itself and
// names what is wrong with it, once, as it would without the decoding
// ahead.
//
// The worker starts with the first request and is joined when the object
// goes; decodes still queued then are dropped, the one in flight finishes
// first.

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

namespace Kesh {

class DecodeAhead {
public:
    // Words made without a value: the decode writes every one, so a pass
    // that cleared them first would only be written over.
    template <class T>
    struct MadeUnset : std::allocator<T> {
        using value_type = T;
        template <class U>
        struct rebind {
            using other = MadeUnset<U>;
        };
        MadeUnset() = default;
        template <class U>
        MadeUnset(const MadeUnset<U>&) noexcept {}
        template <class U>
        void construct(U* at) noexcept {
            ::new (static_cast<void*>(at)) U;
        }
        template <class U, class... Args>
        void construct(U* at, Args&&... args) {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };
    using Pixels = std::vector<uint32_t, MadeUnset<uint32_t>>;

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
