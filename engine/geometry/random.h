#pragma once
// The engine's pseudo-random numbers: the 48-bit linear congruential
// generator of the POSIX drand48 family (Kesh::Rand), and the seeded game
// generator built on it (Kesh::Random).

#include <cstdint>
#include <memory>

namespace Kesh {

class Rand {
public:
    // The state starts at 0; setState sets it directly (no seeding).
    Rand() = default;
    virtual ~Rand() = default;

    void setState(uint64_t state) { state_ = state & mask_; }
    uint64_t state() const { return state_; }

    // Advances the state and returns its bits 16..47 as a signed value (what
    // mrand48 returns).
    int32_t next32();

    // One step, then the upper 24 of the 48 state bits times 2^-24: a
    // fraction in [0, 1) (what drand48 gives, cut to float precision).
    float nextFraction();

    // Writes 64 successive next32 values, each lowest byte first, into the
    // 256 bytes at buffer.
    void fill(uint8_t* buffer);

protected:
    uint64_t state_ = 0;
    uint64_t multiplier_ = 0x5DEECE66DULL;
    uint64_t mask_ = 0xFFFFFFFFFFFFULL;  // 2^48 - 1
    uint64_t addend_ = 0xB;
};

class Random : public Rand {
public:
    // state = (seed XOR 0x5DEECE66D) AND (2^48 - 1).
    explicit Random(int64_t seed);

    // min when min == max (the state does not advance); otherwise
    // min + floorModInt(next32(), max - min): a value in [min, max) when
    // max > min and in (max, min] when max < min. Any pair of ints is valid,
    // also when max - min does not fit in an int.
    int nextInt(int min, int max);

    // The game's generator, made by the application's "Random" setup table;
    // empty until then.
    static std::shared_ptr<Random> global;

    // The game's generator for a draw: global, first made here (seeded as a
    // "Random" entry without a seed does: Platform::randomSeed, the clock's
    // unless the command line fixes it) when the draw comes before any
    // "Random" entry. A later entry replaces it.
    static Random& game();
};

}  // namespace Kesh
