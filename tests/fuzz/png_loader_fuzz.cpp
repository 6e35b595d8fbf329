// The PNG loader on arbitrary bytes: size, header, both decodes.

#include <vector>

#include "fuzz/fuzz_support.h"
#include "resources/image_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = KeshFuzz::writeScratch("input.png", data, size);
    Kesh::ImageLoader loader(nullptr, Kesh::utf8string(path));
    // Keep each run's memory small; the byte limit itself is tested apart.
    loader.setMaxSize(1024, 1024);
    int width = -1, height = -1;
    if (!loader.getSize(width, height) || !loader.readHeader()) return 0;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    loader.decodeArgb(reinterpret_cast<uint8_t*>(pixels.data()), width * 4, width, height);
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height);
    loader.decodeInto8(bytes.data(), width, height);
    return 0;
}
