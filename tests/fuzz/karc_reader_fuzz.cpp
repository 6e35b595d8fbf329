// KARC archives: the input is mounted as an archive; every entry is listed,
// opened, read, loaded into memory and descrambled.

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = KeshFuzz::writeScratch("input.dat", data, size);
    Kesh::Archive archive("fuzz", Kesh::utf8string(path), Kesh::Archive::KindArchive);
    if (!archive.readDirectory()) return 0;
    std::vector<std::string> names;
    archive.forEachEntry([&](const std::string& name, const Kesh::ArchiveEntry&) { names.push_back(name); });
    for (const std::string& name : names) {
        auto file = archive.openFile(Kesh::utf8string(name));
        if (!file) continue;
        char buffer[64];
        file->read(buffer, sizeof buffer);
        file->seek(-3, 2);
        file->read(buffer, sizeof buffer);
        file->descramble();
        file->loadIntoMemory();
    }
    Kesh::KeshVector<Kesh::utf8string> listed;
    archive.listFiles("", listed);
    return 0;
}
