/*
 * Produces KARC archives: three encoders turn entry bytes into Brotli, raw LZMA1 or zlib streams,
 * DirectoryBuilder serialises directory records, and Writer::build ties them together. build first
 * walks the added entries in order. It splits each path into a FolderNode tree and appends each
 * entry's stored bytes to one payload, recording its offset and sizes in the Packed slot with the
 * same index. Only then is the tree written depth-first into a directory. The directory's size
 * fixes the base offset placed in the header, ahead of the padding and the payload.
 */
#include "files/karc_writer.h"

#include <brotli/encode.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "core/scramble.h"

namespace Kesh::Karc {

namespace {

bool encodeBrotli(const uint8_t* data, size_t size, std::vector<uint8_t>& out, int level) {
    // A negative level picks quality 9, and higher levels are capped at Brotli's maximum quality,
    // so 20 becomes 11.
    const int quality = level < 0 ? 9 : std::min(level, BROTLI_MAX_QUALITY);
    size_t encoded = BrotliEncoderMaxCompressedSize(size);
    // Brotli gives 0 when it cannot state a bound for this size. The guess of size + 1024 then
    // gives the encoder some room, and it returns false if that is too small.
    if (encoded == 0) encoded = size + 1024;
    out.resize(encoded);
    // encoded goes in as the buffer's capacity and comes back as the number of bytes written,
    // which the resize below keeps.
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, size, data, &encoded, out.data()))
        return false;
    out.resize(encoded);
    return true;
}

bool encodeLzma(const uint8_t* data, size_t size, std::vector<uint8_t>& out, int level) {
    lzma_options_lzma options{};
    // lzma_lzma_preset returns true on failure. Level -1 gives preset 6 and anything above 9 is
    // capped at 9. The preset supplies the tuning, while lc, lp and pb are overwritten with the
    // format's fixed values, since the data carries no header to state them. As examples of the
    // dictionary clamp, a 1000-byte entry gets the 4 KiB minimum and a 20 MiB entry at preset 6
    // gets the preset's 8 MiB.
    if (lzma_lzma_preset(&options, level < 0 ? 6 : static_cast<uint32_t>(std::min(level, 9)))) return false;
    options.lc = kLzmaLc;
    options.lp = kLzmaLp;
    options.pb = kLzmaPb;
    // The dictionary is not written into the stream: any size up to the
    // format's 2^27 gives a stream the reader decodes. Small inputs need
    // no more than their own size.
    options.dict_size = std::clamp<uint32_t>(static_cast<uint32_t>(std::min<size_t>(size, UINT32_MAX)),
                                             LZMA_DICT_SIZE_MIN, std::min(options.dict_size, kLzmaDictionarySize));
    options.ext_flags = 0;  // no end marker: the reader knows the size
    // The filter list ends with the LZMA_VLI_UNKNOWN entry that liblzma requires.
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK) return false;
    // The first guess is size + size/8 + 4 KiB, for example 13096 bytes for an 8000-byte entry.
    // The loop doubles the buffer whenever the encoder fills it and keeps the bytes already
    // written in place.
    out.resize(size + size / 8 + 4096);
    stream.next_in = data;
    stream.avail_in = size;
    stream.next_out = out.data();
    stream.avail_out = out.size();
    lzma_ret result;
    // Under LZMA_FINISH, LZMA_OK means more output is coming, so any other result, whether
    // LZMA_STREAM_END or an error, ends the loop.
    for (;;) {
        result = lzma_code(&stream, LZMA_FINISH);
        if (result != LZMA_OK) break;
        if (stream.avail_out == 0) {
            const size_t done = out.size();
            out.resize(done * 2);
            stream.next_out = out.data() + done;
            stream.avail_out = out.size() - done;
        }
    }
    // total_out is read before lzma_end releases the encoder. The unused tail of the buffer is cut
    // only on success.
    const size_t written = stream.total_out;
    lzma_end(&stream);
    if (result != LZMA_STREAM_END) return false;
    out.resize(written);
    return true;
}

bool encodeZlib(const uint8_t* data, size_t size, std::vector<uint8_t>& out, int level) {
    // compress2 takes uLong sizes, so larger inputs are refused.
    if (size > UINT32_MAX) return false;
    // compressBound is zlib's worst case for this size, so the single compress2 call has room, and
    // encoded comes back as the number of bytes used.
    uLongf encoded = compressBound(static_cast<uLong>(size));
    out.resize(encoded);
    // Level -1 maps to Z_BEST_COMPRESSION rather than zlib's own default level.
    const int zlevel = level < 0 ? Z_BEST_COMPRESSION : std::min(level, 9);
    if (compress2(out.data(), &encoded, data, static_cast<uLong>(size), zlevel) != Z_OK) return false;
    out.resize(encoded);
    return true;
}

// Splits an archive path into its components; false for an empty
// component (a leading, doubled or trailing separator), "." or ".." (a name
// that would lead out of the archive's root when extracted) or one that
// does not fit the directory's 16-bit name length.
bool splitPath(const std::string& path, std::vector<std::string>& parts) {
    // Every separator closes a part, even a leading or trailing one. So "a/b/" gives "a", "b" and
    // an empty part and is refused, while "a\\b.txt" gives "a" and "b.txt".
    parts.clear();
    std::string current;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    for (const std::string& p : parts)
        if (p.empty() || p == "." || p == ".." || p.size() > 0xFFFF) return false;
    return true;
}

// One folder of the tree built from entry paths. Files keep their add order and may repeat a name.
// child finds a subfolder by linear search or creates it, so subfolders follow the order in which
// they first appear.
struct FolderNode {
    std::vector<std::pair<std::string, size_t>> files;  // name, index into the packed entries
    std::vector<std::pair<std::string, std::unique_ptr<FolderNode>>> folders;

    FolderNode* child(const std::string& name) {
        for (auto& f : folders)
            if (f.first == name) return f.second.get();
        folders.emplace_back(name, std::make_unique<FolderNode>());
        return folders.back().second.get();
    }
};

// Where an entry's bytes went: offset counts from the start of the payload, and the header's base
// offset is added to it when reading.
struct Packed {
    uint32_t offset = 0;
    uint32_t stored = 0;
    uint32_t unpacked = 0;
    int method = MethodStored;
};

// Writes a folder's files before its subfolders, depth-first, so each OpOpenFolder is closed only
// after all of that folder's content.
void writeFolder(DirectoryBuilder& dir, const FolderNode& folder, const std::vector<Packed>& packed) {
    for (const auto& [name, index] : folder.files) {
        const Packed& p = packed[index];
        dir.file(name, p.offset, p.stored, p.unpacked, p.method);
    }
    for (const auto& [name, child] : folder.folders) {
        dir.openFolder(name);
        writeFolder(dir, *child, packed);
        dir.closeFolder();
    }
}

// Callers may pass a null error pointer to ignore the text.
void fail(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

bool encode(int method, const uint8_t* data, size_t size, std::vector<uint8_t>& out, int level) {
    // A null pointer, as from an empty string_view, is replaced by a pointer to a static byte, so
    // the encoders get a valid address; size still says how much is read.
    static const uint8_t empty = 0;
    if (!data) data = &empty;
    switch (method) {
        case MethodBrotli: return encodeBrotli(data, size, out, level);
        case MethodLzma: return encodeLzma(data, size, out, level);
        case MethodZlib: return encodeZlib(data, size, out, level);
        default: return false;
    }
}

std::vector<uint8_t> makeHeader(uint32_t baseOffset) {
    // Magic, version and base offset, with each u32 written least significant byte first: 4 + 4 +
    // 4 bytes, matching kHeaderSize.
    std::vector<uint8_t> h(kMagic, kMagic + 4);
    for (uint32_t v : {kVersion, baseOffset})
        for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return h;
}

void DirectoryBuilder::u16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void DirectoryBuilder::u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The length field is the u16 cast of the size, followed by at most 65535 name bytes. Paths from
// Writer stay within this, because splitPath refuses longer parts.
void DirectoryBuilder::name(std::string_view text) {
    u16(static_cast<uint16_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.begin() + std::min<size_t>(text.size(), 0xFFFF));
}

void DirectoryBuilder::openFolder(std::string_view folderName) {
    bytes_.push_back(OpOpenFolder);
    name(folderName);
}

void DirectoryBuilder::closeFolder() { bytes_.push_back(OpCloseFolder); }

// Fields follow the order listed for OpFile. The method is written as one byte, so only its low
// byte is kept.
void DirectoryBuilder::file(std::string_view fileName, uint32_t dataOffset, uint32_t storedSize,
                            uint32_t unpackedSize, int method) {
    bytes_.push_back(OpFile);
    name(fileName);
    u32(dataOffset);
    u32(storedSize);
    u32(unpackedSize);
    bytes_.push_back(static_cast<uint8_t>(method));
}

void DirectoryBuilder::skip(std::string_view data) {
    bytes_.push_back(OpSkip);
    u32(static_cast<uint32_t>(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
}

void DirectoryBuilder::byte(uint8_t value) { bytes_.push_back(value); }

void DirectoryBuilder::end() { bytes_.push_back(OpEnd); }

void Writer::add(const std::string& path, std::string_view data, int method, bool scramble) {
    // The data is copied here. Paths are checked and bytes compressed only in build, so add itself
    // cannot fail.
    entries_.push_back(Entry{path, std::string(data), method, scramble});
}

// Entries are handled in add order, and any failure returns an empty vector at once, which
// writeFile reads as failure. A successful archive is never empty, since its header alone is 12
// bytes.
std::vector<uint8_t> Writer::build(std::string* error) const {
    FolderNode root;
    std::vector<Packed> packed(entries_.size());
    std::vector<uint8_t> payload;
    std::vector<std::string> parts;
    std::vector<uint8_t> encoded;

    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!splitPath(e.path, parts)) {
            fail(error, "bad archive path '" + e.path + "'");
            return {};
        }
        FolderNode* folder = &root;
        // Every part but the last names a folder, created on demand. The last part is the file
        // name, tied to index i so that its Packed slot can be filled below.
        for (size_t k = 0; k + 1 < parts.size(); ++k) folder = folder->child(parts[k]);
        folder->files.emplace_back(parts.back(), i);

        std::string plain = e.data;
        // A scrambled entry goes through descrambleBuffer before compression, so the archive holds
        // the compressed result of that transform.
        if (e.scramble) descrambleBuffer(plain.data(), static_cast<uint32_t>(plain.size()));
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(plain.data());
        const uint8_t* stored = bytes;
        size_t storedSize = plain.size();
        int method = MethodStored;
        // Empty data is never compressed, so its entry is written as stored, with both sizes 0.
        if (e.method != MethodStored && !plain.empty()) {
            if (!encode(e.method, bytes, plain.size(), encoded, options_.level)) {
                fail(error, "cannot compress '" + e.path + "'");
                return {};
            }
            // An entry whose two sizes are equal counts as stored; such a
            // rare result is stored as it is.
            if (encoded.size() != plain.size()) {
                stored = encoded.data();
                storedSize = encoded.size();
                method = e.method;
            }
        }
        // Offsets and sizes are u32 fields. For example, a payload of 4294967000 bytes cannot take
        // a 400-byte entry, because that entry's end would pass UINT32_MAX.
        if (plain.size() > UINT32_MAX || payload.size() + storedSize > UINT32_MAX) {
            fail(error, "archive data exceeds 4 GiB at '" + e.path + "'");
            return {};
        }
        Packed& p = packed[i];
        p.offset = static_cast<uint32_t>(payload.size());
        p.stored = static_cast<uint32_t>(storedSize);
        // A stored entry records its own size as the unpacked size. The two equal sizes are what
        // mark it as stored to the reader.
        p.unpacked = method == MethodStored ? static_cast<uint32_t>(storedSize) : static_cast<uint32_t>(plain.size());
        p.method = method;
        payload.insert(payload.end(), stored, stored + storedSize);
    }

    DirectoryBuilder dir;
    writeFolder(dir, root, packed);
    dir.end();

    // The base is summed in 64 bits. For a 40-byte directory and no padding it is 52, so an entry
    // at payload offset 10 starts at byte 62 of the file.
    const uint64_t base = uint64_t(kHeaderSize) + dir.bytes().size() + options_.padding;
    if (base + payload.size() > UINT32_MAX) {
        fail(error, "archive exceeds 4 GiB");
        return {};
    }
    std::vector<uint8_t> out = makeHeader(static_cast<uint32_t>(base));
    out.insert(out.end(), dir.bytes().begin(), dir.bytes().end());
    out.insert(out.end(), options_.padding, 0);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

bool Writer::writeFile(const std::string& archivePath, std::string* error) const {
    const std::vector<uint8_t> bytes = build(error);
    // An empty result is how build signals failure, and build has already set the error text.
    if (bytes.empty()) return false;
    FILE* f = std::fopen(archivePath.c_str(), "wb");
    if (!f) {
        fail(error, "cannot create '" + archivePath + "'");
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is checked as well, since buffered bytes may fail to reach the file only when they
    // are flushed on close.
    if (std::fclose(f) != 0 || !written) {
        fail(error, "cannot write '" + archivePath + "'");
        return false;
    }
    return true;
}

}  // namespace Kesh::Karc
