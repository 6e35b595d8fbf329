#include "audio/ogg_pages.h"
#include "audio/audio_decoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Kesh {

uint32_t oggPageCrc(const uint8_t* data, size_t length) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

const char* const kOggPageCutShort = "a page cut short";

namespace {

constexpr size_t kHeaderBytes = 27;
constexpr uint8_t kContinued = 0x01, kFirst = 0x02, kLast = 0x04;

uint32_t word32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// Reads the page at offset at, header and body, into page; null when it is
// whole and its checksum right, else what is wrong with it.
const char* readPage(ByteSource& source, int64_t at, std::vector<uint8_t>& page) {
    page.resize(kHeaderBytes);
    if (!source.seek(at, SEEK_SET) || source.read(page.data(), kHeaderBytes) != kHeaderBytes)
        return kOggPageCutShort;
    if (std::memcmp(page.data(), "OggS", 4) != 0) return "bytes that are no page";
    if (page[4] != 0) return "a page of an unknown version";
    const size_t segments = page[26];
    page.resize(kHeaderBytes + segments);
    if (source.read(page.data() + kHeaderBytes, segments) != segments) return kOggPageCutShort;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += page[kHeaderBytes + i];
    const size_t head = page.size();
    page.resize(head + body);
    if (source.read(page.data() + head, body) != body) return kOggPageCutShort;
    const uint32_t stored = word32(page.data() + 22);
    std::memset(page.data() + 22, 0, 4);
    const uint32_t computed = oggPageCrc(page.data(), page.size());
    for (int i = 0; i < 4; ++i) page[22 + static_cast<size_t>(i)] = static_cast<uint8_t>(stored >> (8 * i));
    return stored == computed ? nullptr : "a page whose checksum is wrong";
}

// Whether a whole page with a right checksum begins inside page (which
// starts at offset at): a reader that seeks into the middle of the file
// would take it for a page of its own.
bool hidesAPage(ByteSource& source, int64_t at, const std::vector<uint8_t>& page) {
    static const uint8_t capture[] = {'O', 'g', 'g', 'S'};
    std::vector<uint8_t> probe;
    for (auto p = page.begin() + 1; (p = std::search(p, page.end(), std::begin(capture), std::end(capture))) != page.end(); ++p)
        if (!readPage(source, at + (p - page.begin()), probe)) return true;
    return false;
}

// Whether a source of unknown size holds a byte at offset at.
bool moreData(ByteSource& source, int64_t at) {
    uint8_t byte;
    return source.seek(at, SEEK_SET) && source.read(&byte, 1) == 1;
}

}  // namespace

bool checkOggPages(ByteSource& source, std::string& reason) {
    const int64_t size = source.size();
    std::vector<uint8_t> page;
    std::vector<uint32_t> serials;  // of every stream begun
    // The streams of the link being read (the streams that begin together,
    // before any of them goes on, and run side by side).
    struct Stream {
        uint32_t serial = 0;
        uint32_t nextSequence = 0;
        bool packetOpen = false;  // its page before ended inside a packet
        bool ended = false;
    };
    std::vector<Stream> link;
    bool linkBegun = false;  // a page of the link has gone on past the first pages
    int64_t at = 0;
    auto fail = [&](const char* what) {
        reason = std::string(what) + " at byte " + std::to_string(at);
        source.seek(0, SEEK_SET);
        return false;
    };
    auto linkEnded = [&] {
        return std::all_of(link.begin(), link.end(), [](const Stream& s) { return s.ended; });
    };
    for (;;) {
        if (size >= 0 ? at >= size : !moreData(source, at)) break;
        if (const char* wrong = readPage(source, at, page)) return fail(wrong);
        const uint8_t flags = page[5];
        const uint32_t serial = word32(page.data() + 14);
        const uint32_t sequence = word32(page.data() + 18);
        const size_t segments = page[26];
        Stream* stream = nullptr;
        if (flags & kFirst) {
            if (linkEnded()) {
                link.clear();
                linkBegun = false;
            } else if (linkBegun) {
                return fail("a stream beginning inside another");
            }
            if (std::find(serials.begin(), serials.end(), serial) != serials.end())
                return fail("a second stream with an earlier stream's serial number");
            serials.push_back(serial);
            link.push_back(Stream{serial, 0, false, false});
            stream = &link.back();
        } else {
            if (linkEnded()) return fail("a page outside any stream");
            for (Stream& s : link)
                if (s.serial == serial && !s.ended) stream = &s;
            if (!stream) return fail("a page of another stream");
            if (sequence != stream->nextSequence) return fail("a page out of sequence");
            linkBegun = true;
        }
        if (((flags & kContinued) != 0) != stream->packetOpen)
            return fail(stream->packetOpen ? "a packet left unfinished" : "a page continuing no packet");
        if (segments > 0) stream->packetOpen = page[kHeaderBytes + segments - 1] == 255;
        stream->nextSequence = sequence + 1;
        if (hidesAPage(source, at, page)) return fail("a page hidden inside another");
        if (flags & kLast) {
            if (stream->packetOpen) return fail("a stream ending inside a packet");
            stream->ended = true;
        }
        at += static_cast<int64_t>(page.size());
    }
    if (serials.empty()) return fail("no pages");
    source.seek(0, SEEK_SET);
    return true;
}

}  // namespace Kesh
