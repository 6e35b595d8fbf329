#pragma once
// Writing KARC archives: the encoders of the three compression methods, a
// builder of raw directory records and a writer that packs a set of files.
// Used by the packer tools/karc, the tests (which build their fixture
// archives here) and the benchmark; the game itself only reads archives.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/karc_format.h"

namespace Kesh::Karc {

// Compresses size bytes with a method (MethodBrotli, MethodLzma or
// MethodZlib) into out, replacing its content. level -1 takes the method's
// default (Brotli quality 9, LZMA preset 6, zlib level 9). False when the
// method is unknown or the encoder fails.
bool encode(int method, const uint8_t* data, size_t size, std::vector<uint8_t>& out, int level = -1);

// The 12-byte archive header.
std::vector<uint8_t> makeHeader(uint32_t baseOffset);

// Appends directory records one by one, as they are written to the file.
// Nothing is checked: tests use it to build broken directories as well.
class DirectoryBuilder {
public:
    void openFolder(std::string_view name);
    void closeFolder();
    void file(std::string_view name, uint32_t dataOffset, uint32_t storedSize, uint32_t unpackedSize, int method);
    void skip(std::string_view bytes);
    void byte(uint8_t value);
    void end();
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    void u16(uint16_t v);
    void u32(uint32_t v);
    void name(std::string_view text);
    std::vector<uint8_t> bytes_;
};

// Packs files into an archive: the header, the directory, `padding` zero
// bytes and then the entries' data, the base offset pointing at the data.
class Writer {
public:
    struct Options {
        int level = -1;         // compression level, -1 for each method's default
        uint32_t padding = 0;   // zero bytes between the directory and the data
    };

    Writer() = default;
    explicit Writer(Options options) : options_(options) {}

    // Adds a file at an archive path ("script/a.lua"; '\' counts as '/').
    // A path added twice is written twice; the later copy wins when read.
    // A scrambled file holds the scrambling transform of data, compressed
    // afterwards, so readers descramble what they decode.
    void add(const std::string& path, std::string_view data, int method = MethodStored, bool scramble = false);

    // The whole archive in memory; empty with an error text on failure
    // (a bad path, a name longer than 65535 bytes, data past 4 GiB or a
    // failing encoder).
    std::vector<uint8_t> build(std::string* error = nullptr) const;
    bool writeFile(const std::string& archivePath, std::string* error = nullptr) const;

    size_t entryCount() const { return entries_.size(); }

private:
    struct Entry {
        std::string path;
        std::string data;
        int method;
        bool scramble;
    };
    Options options_;
    std::vector<Entry> entries_;
};

}  // namespace Kesh::Karc
