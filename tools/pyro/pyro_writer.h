#pragma once
// Writing ".pyro" particle files from the kit's records: the counterpart of
// the kit's reader, used by the tests to build their fixtures and by
// pyro-make to build the effects of data/.

#include <cstdint>
#include <string>
#include <vector>

#include "pyro/pyro_records.h"

namespace PyroTools {

// Little-endian encodings of the file format.
class ByteWriter {
public:
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void f32(float v);
    void flag32(bool v) { u32(v ? 1 : 0); }
    void flag8(bool v) { u8(v ? 1 : 0); }
    // A byte length; 255 and a 16-bit length from 255 bytes on; 255, 0xFFFF
    // and a 32-bit length from 0xFFFE bytes on.
    void text(const std::string& s);
    void blob(const std::vector<uint8_t>& data);
    void curve(const PyroParticles::Curve& curve);

    std::vector<uint8_t> bytes;
};

// The whole file.
std::vector<uint8_t> writePyroFile(const PyroParticles::PyroFileData& file);
// One emitter record as it appears inside a file.
void writeEmitter(ByteWriter& out, const PyroParticles::EmitterRecord& emitter);

// A PNG of 32-bit pixels, red in the lowest byte.
std::vector<uint8_t> encodePng(const std::vector<uint32_t>& pixels, int width, int height);

// Helpers for building effects.
PyroParticles::Curve constant(float value);
PyroParticles::Curve ramp(float from, float to, bool smooth = false);
// A white disc of the given size whose alpha falls off to its rim.
PyroParticles::Shape softDot(uint32_t id, int size);

}  // namespace PyroTools
