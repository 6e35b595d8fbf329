#include "core/scramble.h"

#include <cstdio>
#include <vector>

#include "geometry/random.h"

namespace Kesh {

namespace {

// The initial state of the key generator. Every scrambled file the game
// ships or writes depends on it: changing it makes all of them unreadable.
constexpr uint64_t kScrambleSeed = 0x4B4553480D1AULL;

struct Permutation {
    uint8_t table[256];

    Permutation() {
        // 64 outputs of the engine's 48-bit generator, started directly from
        // the fixed state (not seeded), lowest byte first, make the key.
        uint8_t key[256];
        Rand generator;
        generator.setState(kScrambleSeed);
        generator.fill(key);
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
