#include "geometry/random.h"

#include "geometry/floor_mod.h"
#include "platform/platform.h"
#include "platform/win32.h"

namespace Kesh {

std::shared_ptr<Random> Random::global;

int32_t Rand::next32() {
    state_ = (state_ * multiplier_ + addend_) & mask_;
    return static_cast<int32_t>(static_cast<uint32_t>(state_ >> 16));
}

float Rand::nextFraction() {
    next32();
    // 24 bits are exact in a float.
    return static_cast<float>(state_ >> 24) * (1.0f / 16777216.0f);
}

void Rand::fill(uint8_t* buffer) {
    for (int i = 0; i < 64; ++i) {
        const uint32_t v = static_cast<uint32_t>(next32());
        buffer[i * 4 + 0] = static_cast<uint8_t>(v);
        buffer[i * 4 + 1] = static_cast<uint8_t>(v >> 8);
        buffer[i * 4 + 2] = static_cast<uint8_t>(v >> 16);
        buffer[i * 4 + 3] = static_cast<uint8_t>(v >> 24);
    }
}

Random::Random(int64_t seed) { state_ = (static_cast<uint64_t>(seed) ^ multiplier_) & mask_; }

Random& Random::game() {
    if (!global)
        global = std::make_shared<Random>(Platform::randomSeed(Platform::options()));
    return *global;
}

int Random::nextInt(int min, int max) {
    if (min == max) return min;
    // The floored remainder of floorModInt, taken in 64 bits: identical
    // results whenever max - min fits in an int, and no overflow when it
    // does not (for example the whole range INT_MIN..INT_MAX).
    const int64_t range = static_cast<int64_t>(max) - min;
    int64_t r = static_cast<int64_t>(next32()) % range;
    if (r != 0 && (r < 0) != (range <= 0)) r += range;
    return static_cast<int>(min + r);
}

}  // namespace Kesh
