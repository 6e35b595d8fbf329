#include "foundation/scramble.h"

#include <cstdio>
#include <vector>

namespace Kesh {

namespace {

// The initial state of the key generator. Every scrambled file the game
// ships or writes depends on it: changing it makes all of them unreadable.
constexpr uint64_t kScrambleSeed = 0x4B4553480D1AULL;

// The 48-bit linear congruential generator of the drand48 family; each
// output is bits 16..47 of the new state.
class KeyGenerator {
public:
    explicit KeyGenerator(uint64_t state) : state_(state & kMask) {}
    uint32_t next32() {
        state_ = (state_ * kMultiplier + kAddend) & kMask;
        return static_cast<uint32_t>(state_ >> 16);
    }

private:
    static constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr uint64_t kAddend = 0xB;
    static constexpr uint64_t kMask = (uint64_t(1) << 48) - 1;
    uint64_t state_;
};

struct Permutation {
    uint8_t table[256];

    Permutation() {
        // 64 outputs, lowest byte first, make the 256-byte key.
        uint8_t key[256];
        KeyGenerator generator(kScrambleSeed);
        for (int i = 0; i < 64; ++i) {
            const uint32_t v = generator.next32();
            key[i * 4 + 0] = static_cast<uint8_t>(v);
            key[i * 4 + 1] = static_cast<uint8_t>(v >> 8);
            key[i * 4 + 2] = static_cast<uint8_t>(v >> 16);
            key[i * 4 + 3] = static_cast<uint8_t>(v >> 24);
        }
        // RC4 key scheduling turns the key into a permutation of 0..255.
        for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
        unsigned j = 0;
        for (int i = 0; i < 256; ++i) {
            j = (j + table[i] + key[i]) & 0xFF;
            const uint8_t t = table[i];
            table[i] = table[j];
            table[j] = t;
        }
    }
};

const Permutation& permutation() {
    static const Permutation p;  // built on first use, never changed
    return p;
}

}  // namespace

void descrambleBuffer(void* buffer, uint32_t count) {
    if (!buffer) return;
    const uint8_t* table = permutation().table;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    for (uint32_t i = 0; i < count; ++i) bytes[i] ^= static_cast<uint8_t>(table[i & 0xFF] & 0x7F);
}

bool scrambleFileInPlace(const utf8string& path) {
    FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return false;
    bool ok = false;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long length = std::ftell(f);
        if (length == 0) {
            ok = true;
        } else if (length > 0 && static_cast<unsigned long>(length) <= UINT32_MAX) {
            std::vector<uint8_t> data(static_cast<size_t>(length));
            std::rewind(f);
            if (std::fread(data.data(), 1, data.size(), f) == data.size()) {
                descrambleBuffer(data.data(), static_cast<uint32_t>(data.size()));
                std::rewind(f);
                ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
            }
        }
    }
    if (std::fclose(f) != 0) ok = false;
    // The file keeps the owner's permissions; nothing is widened to other users.
    return ok;
}

}  // namespace Kesh
