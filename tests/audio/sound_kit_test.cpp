// The sound kit and its decoders: every format decodes, broken files are
// refused, channels and their handles, mixing through the loopback output
// (volume, master volume, pan, frequency, pause), file and user streams.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>

#include "audio/audio_decoder.h"
#include "audio/av_library.h"
#include "audio/ogg_pages.h"
#include "loopback_kit.h"
#include "support/test_support.h"

using namespace Kesh;
using namespace AudioTest;

namespace {

// A file that cannot be opened yields an empty vector, which is why the fixture cases below assert
// that their bytes are not empty.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The error string is optional; callers that only need to know whether the bytes open, such as the
// cut-short loop, pass none.
std::unique_ptr<AudioDecoder> decoderFor(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
    return AudioDecoder::open(std::make_unique<MemorySource>(bytes.data(), bytes.size()), error);
}

// A file handle of the test's stream callbacks: a file read from disk.
struct TestFile {
    // The whole file, read once when it is opened; reads and seeks then work only on this copy.
    std::vector<uint8_t> bytes;
    // Read cursor into bytes; read takes at most what is left and seek clamps, so it stays within
    // 0 to bytes.size().
    size_t position = 0;
};
// The callbacks capture nothing, so they count at namespace scope; the stream test resets both
// before its first open and checks them after closing.
int openCount = 0;
int closeCount = 0;

SoundKit::FileCallbacks diskCallbacks() {
    SoundKit::FileCallbacks c;
    // The probe turns a missing file into a null handle before anything is counted, so only
    // successful opens add to openCount.
    c.open = [](const char* name, void*) -> void* {
        std::ifstream probe(name, std::ios::binary);
        if (!probe) return nullptr;
        ++openCount;
        return new TestFile{readBytes(name)};
    };
    c.close = [](void* h) {
        ++closeCount;
        delete static_cast<TestFile*>(h);
    };
    // Copies at most size bytes and returns how many; at the end it returns 0. Example: a 10-byte
    // file at position 8 asked for 4 copies 2 and moves to 10.
    c.read = [](void* buffer, int size, void* h) -> int {
        auto* f = static_cast<TestFile*>(h);
        const size_t n = std::min(static_cast<size_t>(size), f->bytes.size() - f->position);
        std::memcpy(buffer, f->bytes.data() + f->position, n);
        f->position += n;
        return static_cast<int>(n);
    };
    // Origin 0 counts from the start, 1 from the cursor and 2 from the end; the result is clamped
    // into the file and the call always reports success. Example: size 100, cursor 40, origin 1,
    // position -50 gives -10, clamped to 0.
    c.seek = [](void* h, int position, int origin) -> int {
        auto* f = static_cast<TestFile*>(h);
        long base = origin == 1 ? static_cast<long>(f->position) : origin == 2 ? static_cast<long>(f->bytes.size()) : 0;
        f->position = static_cast<size_t>(std::clamp<long>(base + position, 0, static_cast<long>(f->bytes.size())));
        return 0;
    };
    c.tell = [](void* h) -> int { return static_cast<int>(static_cast<TestFile*>(h)->position); };
    return c;
}

// Where the page holding byte at starts.
size_t oggPageStart(const std::vector<uint8_t>& ogg, size_t at) {
    // Walks back from at, capped at size-4 so the four-byte compare stays inside the data, to the
    // nearest "OggS" capture pattern; the p-- > 0 form also tests offset 0. It returns 0 when none
    // is found, and needs at least 4 bytes.
    for (size_t p = std::min(at, ogg.size() - 4) + 1; p-- > 0;)
        if (std::memcmp(ogg.data() + p, "OggS", 4) == 0) return p;
    return 0;
}

// Writes the checksum of the page at start after it has been changed.
void fixOggPage(std::vector<uint8_t>& ogg, size_t start) {
    // Byte 26 holds the segment count and the lacing values follow from byte 27, so the page is
    // its 27-byte header, the lacing table and the sum of the lacing values. Example: lacing 255
    // and 10 give 27+2+265 = 294 bytes.
    const size_t segments = ogg[start + 26];
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += ogg[start + 27 + i];
    // The Ogg checksum is computed with its own field zeroed, then stored little-endian in bytes
    // 22 to 25.
    std::memset(ogg.data() + start + 22, 0, 4);
    const uint32_t crc = oggPageCrc(ogg.data() + start, length);
    for (int i = 0; i < 4; ++i) ogg[start + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

// Where each page of a sound Ogg file starts, and its length.
std::vector<std::pair<size_t, size_t>> oggPages(const std::vector<uint8_t>& ogg) {
    std::vector<std::pair<size_t, size_t>> pages;
    // Steps from page to page by the lengths the headers give, trusting the file to be pages back
    // to back; it stops when fewer than 27 bytes are left.
    for (size_t at = 0; at + 27 <= ogg.size();) {
        size_t length = 27 + ogg[at + 26];
        for (size_t i = 0; i < ogg[at + 26]; ++i) length += ogg[at + 27 + i];
        pages.emplace_back(at, length);
        at += length;
    }
    return pages;
}

}  // namespace

using SoundKitTest = LoopbackKit;

TEST_F(SoundKitTest, EveryFormatDecodesToTheToneItHolds) {
    struct Case {
        const char* extension;
        int rate;
        int channels;
        // Lossy encoders pad or trim whole blocks, so frame counts are compared with this
        // tolerance plus one.
        int64_t slack;  // frames the encoder may add or drop
    };
    for (const Case& c : {Case{"wav", 22050, 1, 0}, Case{"wav", 44100, 2, 0}, Case{"ogg", 44100, 2, 0}, Case{"ogg", 22050, 1, 0},
                          Case{"mp3", 44100, 1, 1152}, Case{"mp3", 44100, 2, 1152}, Case{"m4a", 44100, 2, 2048},
                          Case{"m4a", 22050, 1, 2048}}) {
        SCOPED_TRACE(std::string(c.extension) + " " + std::to_string(c.rate) + "/" + std::to_string(c.channels));
        const std::string path = writeTone(std::string("tone.") + c.extension, 441.0, 1000, c.rate, c.channels);
        std::string error;
        const std::vector<uint8_t> bytes = readBytes(path);
        auto decoder = decoderFor(bytes, &error);
        ASSERT_TRUE(decoder) << error;
        EXPECT_EQ(decoder->getRate(), c.rate);
        EXPECT_EQ(decoder->getChannels(), c.channels);
        std::vector<int16_t> pcm = decoder->readAll();
        const int64_t frames = static_cast<int64_t>(pcm.size()) / c.channels;
        // One second of tone, so the frame count should be close to the rate itself.
        EXPECT_NEAR(static_cast<double>(frames), c.rate, static_cast<double>(c.slack) + 1);
        // A negative length means the decoder does not know it, and then only the decoded frames
        // are checked.
        if (decoder->getLengthFrames() >= 0) {
            EXPECT_NEAR(static_cast<double>(decoder->getLengthFrames()), c.rate, c.slack + 1.0);
        }
        // 441 Hz for one second: 882 sign changes on every channel.
        for (int ch = 0; ch < c.channels; ++ch) EXPECT_NEAR(crossings(pcm, c.channels, ch), 882, 12);
    }
}

// M4A files need libavformat, libavcodec and libavutil, loaded when the
// first one is opened: a library or function that is missing is named.
TEST(AvLibrary, WhatIsMissingIsNamed) {
    // Indexes 0, 1 and 2 name the format, codec and utility libraries, in the order loadAvLibrary
    // takes them.
    const std::string format = avLibraryName(0), codec = avLibraryName(1), util = avLibraryName(2);
    struct Case {
        std::string names[3];
        std::string error;
    };
    // The first three cases each replace one library with a missing one. The last gives the
    // utility library in the format slot, so it loads but lacks the first format function looked
    // up.
    const Case cases[] = {
        {{"libkesh-missing.so.1", codec, util}, "cannot load libkesh-missing.so.1"},
        {{format, "libkesh-missing.so.1", util}, "cannot load libkesh-missing.so.1"},
        {{format, codec, "libkesh-missing.so.1"}, "cannot load libkesh-missing.so.1"},
        {{util, codec, util}, util + " has no function avformat_alloc_context"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const char* const names[3] = {c.names[0].c_str(), c.names[1].c_str(), c.names[2].c_str()};
        AvLibrary library;
        std::string error;
        EXPECT_FALSE(loadAvLibrary(library, names, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // A failed load must leave the table's pointers as they were, null here.
        EXPECT_EQ(library.av_frame_alloc, nullptr);
    }
    const char* const names[3] = {format.c_str(), codec.c_str(), util.c_str()};
    AvLibrary library;
    std::string error;
    // With all three real libraries every function is found.
    EXPECT_TRUE(loadAvLibrary(library, names, error)) << error;
    EXPECT_NE(library.avformat_open_input, nullptr);
}

TEST_F(SoundKitTest, BrokenFilesAreRefusedWithAReason) {
    const std::vector<uint8_t> ogg = readBytes(writeTone("t.ogg", 440, 300));
    const std::vector<uint8_t> mp3 = readBytes(writeTone("t.mp3", 440, 300));
    const std::vector<uint8_t> m4a = readBytes(writeTone("t.m4a", 440, 300));
    const std::vector<uint8_t> wav = readBytes(writeTone("t.wav", 440, 300));
    // The first n bytes, or the whole file when it is shorter.
    auto head = [](const std::vector<uint8_t>& bytes, size_t n) { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(std::min(n, bytes.size()))); };
    std::vector<uint8_t> wavNot16 = wav;
    // In a canonical WAV header, byte 34 is bits per sample and byte 22 the channel count.
    wavNot16[34] = 24;  // 24-bit samples
    std::vector<uint8_t> wavSixChannels = wav;
    wavSixChannels[22] = 6;
    // Each case must be refused with a reason that is not empty.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"unknown bytes", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
        {"RIFF header only", head(wav, 12)},
        {"WAV 24-bit", wavNot16},
        {"WAV six channels", wavSixChannels},
        {"Ogg page header only", head(ogg, 30)},
        {"MP3 tag only", {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0}},
        {"M4A box header only", head(m4a, 16)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        std::string error;
        EXPECT_FALSE(decoderFor(bytes, &error));
        EXPECT_FALSE(error.empty());
    }
    // Files cut short decode what they hold, or are refused, without harm.
    ASSERT_TRUE(kit().init(44100, 32));
    for (const auto* bytes : {&ogg, &mp3, &m4a, &wav}) {
        // Cut at a third, at half, and 7 bytes short of the end.
        for (size_t cut : {bytes->size() / 3, bytes->size() / 2, bytes->size() - 7}) {
            std::vector<uint8_t> part = head(*bytes, cut);
            // Either outcome passes; a decoder that opens must read to the end, and only a sample
            // that loaded is freed.
            if (auto decoder = decoderFor(part)) decoder->readAll();
            SoundSample* sample = kit().sampleLoad(part.data(), part.size());
            if (sample) kit().sampleFree(sample);
        }
    }
    EXPECT_EQ(kit().sampleLoad(nullptr, 0), nullptr);
}

// Found by fuzzing: the length a file claims is only a claim.
TEST_F(SoundKitTest, AnOggClaimingAnEndlessLengthDecodesWhatItHolds) {
    // Long enough for pages of its own after the first sound page, which
    // tells where the sound starts.
    std::vector<uint8_t> ogg = readBytes(writeTone("t.ogg", 440, 3000, 22050));
    // The page holding the last byte is the file's last page.
    const size_t last = oggPageStart(ogg, ogg.size() - 1);
    const uint64_t claimed = uint64_t{1} << 62;
    // Bytes 6 to 13 of an Ogg page header are its 64-bit granule position, here set to 2^62
    // frames. The checksum is then refreshed so the page is not refused as damaged.
    for (int i = 0; i < 8; ++i) ogg[last + 6 + i] = static_cast<uint8_t>(claimed >> (8 * i));
    fixOggPage(ogg, last);
    auto decoder = decoderFor(ogg);
    ASSERT_TRUE(decoder);
    EXPECT_GT(decoder->getLengthFrames(), int64_t{1} << 40) << "the claim is read";
    const std::vector<int16_t> pcm = decoder->readAll();
    // Three seconds of mono at 22050 Hz is 66150 samples, allowed to differ by one block of 2048.
    EXPECT_NEAR(static_cast<double>(pcm.size()), 22050 * 3, 2048);
    ASSERT_TRUE(kit().init(44100, 32));
    SoundSample* sample = kit().sampleLoad(ogg.data(), ogg.size());
    ASSERT_NE(sample, nullptr);
    kit().sampleFree(sample);
}

// One damaged byte in the Vorbis setup header can leave libvorbis with a
// codebook it could not build, which it divides by when a looping stream
// seeks back to its start. Every byte of the header damaged in turn: the
// file is refused, or plays, seeks back and plays again.
TEST_F(SoundKitTest, DamagedVorbisSetupHeadersNeverEndTheProgram) {
    const std::vector<uint8_t> ogg = readBytes(writeTone("t.ogg", 440, 50, 22050));
    // The Vorbis setup header packet begins with type byte 5 and "vorbis".
    const uint8_t marker[] = {5, 'v', 'o', 'r', 'b', 'i', 's'};
    const auto setup = std::search(ogg.begin(), ogg.end(), std::begin(marker), std::end(marker));
    ASSERT_NE(setup, ogg.end());
    const size_t from = static_cast<size_t>(setup - ogg.begin()) + sizeof marker;
    const size_t page = oggPageStart(ogg, from);
    size_t refusedAsDamaged = 0;
    std::vector<int16_t> pcm(4096);
    // Every byte after the marker that lies on the same page as the setup header's start is
    // damaged in turn.
    for (size_t at = from; at < ogg.size() && oggPageStart(ogg, at) == page; ++at) {
        // All eight bits flipped, then only the lowest.
        for (uint8_t flip : {uint8_t{0xFF}, uint8_t{0x01}}) {
            std::vector<uint8_t> damaged = ogg;
            damaged[at] ^= flip;
            // The page checksum is refreshed so the damage reaches the Vorbis decoder instead of
            // being caught as a bad page.
            fixOggPage(damaged, page);
            std::string error;
            auto decoder = decoderFor(damaged, &error);
            if (!decoder) {
                // Only refusals that name the setup header are counted; any other refusal is
                // allowed but not counted.
                if (error.find("setup") != std::string::npos) ++refusedAsDamaged;
                continue;
            }
            for (int pass = 0; pass < 2; ++pass) {
                // The buffer holds 4096 samples, so it is asked for that many divided by the
                // channel count in frames. It reads until nothing is left, then seeks to 0 and
                // does it again, as a looping stream would.
                while (decoder->read(pcm.data(), 4096 / static_cast<size_t>(decoder->getChannels())) > 0) {
                }
                decoder->seek(0);
            }
        }
    }
    EXPECT_GT(refusedAsDamaged, 0u);
}

// Found by fuzzing: libvorbisfile can hand libogg a page whose lacing
// values do not add up to its body when the file's pages overlap, and libogg
// then moves a negative number of bytes. A file that is not a clean run of
// whole pages is refused before libvorbisfile reads it, with what is wrong.
TEST_F(SoundKitTest, OggFilesWithDamagedPagesAreRefusedBeforeTheyAreDecoded) {
    const std::vector<uint8_t> ogg = readBytes(writeTone("t.ogg", 440, 3000, 22050));
    const auto pages = oggPages(ogg);
    ASSERT_GE(pages.size(), 4u);
    // The page at index 3 and its length, the place where the edits below damage the file.
    const auto third = pages[3].first, thirdLength = pages[3].second;
    auto edited = [&](auto change) {
        std::vector<uint8_t> bytes = ogg;
        change(bytes);
        return bytes;
    };
    const std::string fixtures = KeshTest::sourceDir() + "/tests/audio/data/";
    // Each case holds its name, its bytes and a phrase its error must contain.
    const std::vector<std::tuple<const char*, std::vector<uint8_t>, const char*>> cases = {
        {"fuzzed: pages overlapping", readBytes(fixtures + "ogg-negative-page.ogg"), "bytes that are no page"},
        {"fuzzed: another file's pages inside", readBytes(fixtures + "ogg-negative-page-full.ogg"), "checksum"},
        {"bytes between pages", edited([&](auto& b) { b.insert(b.begin() + static_cast<long>(third), 9, 'x'); }), "bytes that are no page"},
        {"a damaged body", edited([&](auto& b) { b[third + thirdLength - 3] ^= 0x40; }), "checksum"},
        {"the last page cut short", edited([&](auto& b) { b.resize(b.size() - 5); }), "cut short"},
        {"a page missing", edited([&](auto& b) { b.erase(b.begin() + static_cast<long>(third), b.begin() + static_cast<long>(third + thirdLength)); }), "out of sequence"},
        {"a page of another stream", edited([&](auto& b) {
             // Bytes 14 to 17 hold the stream serial number; with one bit flipped and the checksum
             // refreshed, only the serial is wrong.
             b[third + 14] ^= 1;
             fixOggPage(b, third);
         }), "another stream"},
        {"the first page continuing a packet", edited([&](auto& b) {
             // Byte 5 is the header type flag, and bit 0 marks a page that continues a packet.
             b[5] |= 1;
             fixOggPage(b, 0);
         }), "continuing no packet"},
        {"a whole page inside another's body", edited([&](auto& b) {
             // The first page is copied into the middle of page 3's body. Page 3's checksum is
             // refreshed so it passes the checksum test, and only the page hidden inside it is
             // wrong.
             std::copy(b.begin(), b.begin() + static_cast<long>(pages[0].second), b.begin() + static_cast<long>(third + thirdLength / 2));
             fixOggPage(b, third);
         }), "hidden inside"},
    };
    ASSERT_TRUE(kit().init(44100, 32));
    for (const auto& [what, bytes, reason] : cases) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(bytes.empty());
        std::string error;
        // A file that opens anyway counts as a failure, and is then read as a looping stream would
        // read it.
        if (auto decoder = decoderFor(bytes, &error)) {
            ADD_FAILURE() << "opened";
            // As a looping stream reads it: the fuzzed files corrupted memory here.
            decoder->readAll();
            decoder->seek(0);
            decoder->readAll();
        }
        EXPECT_NE(error.find("damaged"), std::string::npos) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_EQ(kit().sampleLoad(bytes.data(), bytes.size()), nullptr);
    }
    // The game's own music passes and plays to its end.
    for (const char* name : {"clinic.ogg", "song_funeral.ogg"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> music = readBytes(KeshTest::sourceDir() + "/data/music/" + name);
        std::string error;
        auto decoder = decoderFor(music, &error);
        ASSERT_TRUE(decoder) << error;
        // Decoding to the end must give length times channels samples, within one.
        EXPECT_NEAR(static_cast<double>(decoder->readAll().size()), static_cast<double>(decoder->getLengthFrames() * decoder->getChannels()), 1.0);
    }
}

TEST_F(SoundKitTest, HandlesAreNeverZeroAndGoStaleWhenTheirChannelIsReused) {
    ASSERT_TRUE(kit().init(44100, 32));
    ASSERT_EQ(kit().getChannelCount(), 32);
    // 4410 frames, a tenth of a second at 44100 Hz, as sampleGetLength confirms.
    auto pcm = AudioEncoder::makeConstant(4410, 1, 8000);
    std::vector<uint8_t> wav;
    ASSERT_TRUE(AudioEncoder::encode("wav", pcm, 44100, 1, wav));
    SoundSample* sample = kit().sampleLoad(wav.data(), wav.size());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(kit().sampleGetLength(sample), 4410u);
    EXPECT_EQ(kit().sampleGetDefaultFrequency(sample), 44100);

    // Looping keeps all 32 channels busy for the whole test, so the 33rd play finds none free.
    kit().sampleSetMode(sample, SoundKit::LoopNormal);
    std::vector<int> handles;
    for (int i = 0; i < 32; ++i) handles.push_back(kit().playSound(sample));
    for (int h : handles) EXPECT_GT(h, 0);
    EXPECT_EQ(kit().playSound(sample), -1) << "every channel is taken";
    EXPECT_EQ(kit().getChannelsPlaying(), 32);

    // Stopping frees one channel and the next play takes it under a new handle, which makes the
    // old handle stale.
    ASSERT_TRUE(kit().stopSound(handles[5]));
    const int reused = kit().playSound(sample);
    ASSERT_GT(reused, 0);
    EXPECT_NE(reused, handles[5]);
    EXPECT_FALSE(kit().setVolume(handles[5], 10)) << "a stale handle is ignored";
    EXPECT_FALSE(kit().isPlaying(handles[5]));
    EXPECT_TRUE(kit().isPlaying(reused));
    // -1 and 0 are never handles, so both are refused.
    EXPECT_FALSE(kit().setVolume(-1, 10));
    EXPECT_FALSE(kit().stopSound(0));

    EXPECT_TRUE(kit().stopSound(SoundKit::AllChannels));
    EXPECT_EQ(kit().getChannelsPlaying(), 0);
    kit().sampleFree(sample);
    EXPECT_EQ(kit().playSound(sample), -1) << "a freed sample plays nothing";
}

TEST_F(SoundKitTest, MixesVolumeMasterVolumePanAndPause) {
    ASSERT_TRUE(kit().init(44100, 32));
    std::vector<uint8_t> wav;
    ASSERT_TRUE(AudioEncoder::encode("wav", AudioEncoder::makeConstant(44100, 1, 16000), 44100, 1, wav));
    SoundSample* sample = kit().sampleLoad(wav.data(), wav.size());
    ASSERT_NE(sample, nullptr);

    // The channel starts paused, so volume and pan are set before any frame is mixed. Levels are
    // measured from frame 256 so the gain ramp at the start is skipped. A pan below 0 leaves the
    // default.
    auto levels = [&](int volume, int pan, bool absolute) {
        const int h = kit().playSoundEx(sample, true);
        absolute ? kit().setVolumeAbsolute(h, volume) : kit().setVolume(h, volume);
        if (pan >= 0) kit().setPan(h, pan);
        kit().setPaused(h, false);
        std::vector<int16_t> out = render(2048);
        kit().stopSound(h);
        return std::make_pair(level(out, 0, 256), level(out, 1, 256));
    };
    const auto [fullL, fullR] = levels(255, -1, false);
    EXPECT_GT(fullL, 5000);
    EXPECT_NEAR(fullL, fullR, fullL * 0.02) << "an unpanned mono sound is centred";

    const auto [halfL, halfR] = levels(128, -1, false);
    // A volume of 128 should give about 128/255 of full level.
    EXPECT_NEAR(halfL / fullL, 128.0 / 255.0, 0.03);

    // A master volume of 64 scales relative volumes to about a quarter; setVolumeAbsolute must
    // bypass it. The master is set back to 255 before the pan cases are measured.
    kit().setSFXMasterVolume(64);
    const auto [mastered, masteredR] = levels(255, -1, false);
    EXPECT_NEAR(mastered / fullL, 64.0 / 255.0, 0.03);
    const auto [absolute, absoluteR] = levels(255, -1, true);
    EXPECT_NEAR(absolute / fullL, 1.0, 0.03) << "absolute volumes ignore the master volume";
    kit().setSFXMasterVolume(255);

    // Pan 0 is hard left and 255 hard right; the far side must stay below a quarter of the near
    // side.
    const auto [leftL, leftR] = levels(255, 0, false);
    EXPECT_GT(leftL, 4 * leftR + 100);
    const auto [rightL, rightR] = levels(255, 255, false);
    EXPECT_GT(rightR, 4 * rightL + 100);

    // Playing a sample paused takes a channel but mixes silence. After unpausing and pausing
    // again, the level is measured from frame 512 so the fade is skipped.
    const int h = kit().playSoundEx(sample, true);
    EXPECT_TRUE(kit().isPlaying(h)) << "a channel started paused is taken";
    EXPECT_LT(level(render(1024), 0), 1.0);
    kit().setPaused(h, false);
    EXPECT_GT(level(render(1024), 0, 256), 5000);
    kit().setPaused(h, true);
    EXPECT_LT(level(render(1024), 0, 512), 1.0);
    kit().sampleFree(sample);
    EXPECT_FALSE(kit().isPlaying(h)) << "freeing a sample stops its channels";
}

TEST_F(SoundKitTest, FrequencyResamplesAndLoopsRepeat) {
    ASSERT_TRUE(kit().init(44100, 32));
    std::vector<uint8_t> wav;
    // 250 ms of 441 Hz at 22050 Hz, to be mixed at 44100 Hz.
    ASSERT_TRUE(AudioEncoder::encode("wav", AudioEncoder::makeNotes({{441.0, 250}}, 22050, 1, 0.5), 22050, 1, wav));
    SoundSample* sample = kit().sampleLoad(wav.data(), wav.size());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(kit().sampleGetDefaultFrequency(sample), 22050);

    int h = kit().playSound(sample);
    // 200 ms of 441 Hz gives 0.2 × 882 ≈ 176 sign changes.
    std::vector<int16_t> out = render(8820);  // 200 ms of the 250
    EXPECT_NEAR(crossings(out, 2, 0), 176, 6) << "its own rate plays 441 Hz";
    kit().stopSound(h);

    h = kit().playSoundEx(sample, true);
    // At twice its own rate, 100 ms of output covers 200 ms of the sound, so the count is again
    // about 176. The next 100 ms reaches past the end.
    kit().setFrequency(h, 44100);
    EXPECT_EQ(kit().getFrequency(h), 44100);
    kit().setPaused(h, false);
    out = render(4410);  // 100 ms, the sound plays twice as fast
    EXPECT_NEAR(crossings(out, 2, 0), 176, 6);
    render(4410);
    EXPECT_FALSE(kit().isPlaying(h)) << "a sound that is not looped ends";

    kit().sampleSetMode(sample, SoundKit::LoopNormal);
    h = kit().playSound(sample);
    // One second is four times the sound's length, and it still plays.
    render(44100);
    EXPECT_TRUE(kit().isPlaying(h)) << "a looped sound plays on";
}

// However the loopback output's time passes (rendered at once, in uneven
// pieces, or advanced as a frame of the game does, where nothing reads the
// mix), a sample and a stream played together go on from the same place:
// what follows is the same sound, sample for sample.
TEST_F(SoundKitTest, TimeAdvancedOrRenderedInPiecesPlaysOnAsRenderedAtOnce) {
    kit().setFileCallbacks(diskCallbacks());
    ASSERT_TRUE(kit().init(44100, 32));
    std::vector<uint8_t> wav;
    ASSERT_TRUE(AudioEncoder::encode("wav", AudioEncoder::makeNotes({{441.0, 250}}, 22050, 1, 0.5), 22050, 1, wav));
    SoundSample* sample = kit().sampleLoad(wav.data(), wav.size());
    ASSERT_NE(sample, nullptr);
    const std::string path = writeSound("music.ogg", AudioEncoder::makeNotes({{330.0, 500}}, 44100, 2, 0.4), 44100, 2);

    // The 100 ms after the first 100 ms (4410 frames), passed as the case says.
    auto after = [&](const std::function<void()>& pass) {
        // Each pass opens a fresh stream and plays the sample panned to 64, so left and right
        // differ. It then returns the next 4410 frames.
        SoundStream* stream = kit().streamOpen(path.c_str(), SoundKit::MusicMode, nullptr);
        EXPECT_NE(stream, nullptr);
        const int h = kit().playSound(sample);
        kit().setPan(h, 64);
        kit().streamPlay(stream);
        pass();
        std::vector<int16_t> out = render(4410);
        kit().stopSound(SoundKit::AllChannels);
        kit().streamClose(stream);
        return out;
    };
    // The reference: the first 100 ms rendered in one call.
    const std::vector<int16_t> atOnce = after([&] { render(4410); });
    EXPECT_GT(level(atOnce, 0), 1000);
    EXPECT_GT(level(atOnce, 1), 1000);
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"rendered in uneven pieces", [&] { render(1000), render(1023), render(2387); }},
        {"advanced by 100 ms", [&] { kit().advance(100); }},
        {"advanced by 25 ms four times", [&] { for (int i = 0; i < 4; ++i) kit().advance(25); }},
        {"advanced by 7 ms and 93 ms", [&] { kit().advance(7), kit().advance(93); }},
    };
    // Every way of passing the same 100 ms must give exactly the reference frames.
    for (const auto& [name, pass] : cases) EXPECT_EQ(after(pass), atOnce) << name;
    kit().sampleFree(sample);
}

// The mix reaches the 16-bit samples as it is: a steady sound stays one
// value (no dither), and a mix past full scale is clipped at it (no
// limiter turning the whole mix down).
TEST_F(SoundKitTest, RenderedSamplesAreTheMixRoundedAndClipped) {
    ASSERT_TRUE(kit().init(44100, 32));
    struct Case {
        int16_t value;
        int channels;
        bool clipped;
    };
    // Value, how many channels play it, and whether the sum passes full scale: 30000 × 8 = 240000
    // is past 32767, while 4000 and 2 × -12000 = -24000 are not.
    for (const Case& c : {Case{4000, 1, false}, Case{-12000, 2, false}, Case{30000, 8, true}, Case{-30000, 8, true}}) {
        std::vector<uint8_t> wav;
        ASSERT_TRUE(AudioEncoder::encode("wav", AudioEncoder::makeConstant(44100, 1, c.value), 44100, 1, wav));
        SoundSample* sample = kit().sampleLoad(wav.data(), wav.size());
        ASSERT_NE(sample, nullptr);
        for (int i = 0; i < c.channels; ++i) kit().playSound(sample);
        const std::vector<int16_t> out = render(4096);
        kit().sampleFree(sample);
        // Past the first moments, where the channels' gains settle.
        const std::vector<int16_t> steady(out.begin() + 2048, out.end());
        // The first steady sample is the value every later one must equal.
        const int16_t first = steady.front();
        EXPECT_TRUE(std::all_of(steady.begin(), steady.end(), [&](int16_t v) { return v == first; }))
            << c.value << " on " << c.channels << " channels: one value";
        // Clipped mixes must sit exactly at full scale. Otherwise only the sign is checked, since
        // gain and pan scale the value.
        if (c.clipped)
            EXPECT_EQ(first, c.value > 0 ? 32767 : -32768) << c.value << " on " << c.channels << " channels";
        else
            EXPECT_EQ(first > 0, c.value > 0) << c.value;
    }
}

TEST_F(SoundKitTest, FileStreamsPlayLoopSeekStopAndClose) {
    kit().setFileCallbacks(diskCallbacks());
    ASSERT_TRUE(kit().init(44100, 32));
    // One second: a quarter of 441 Hz, then silence.
    const std::string path = writeSound("music.ogg", AudioEncoder::makeNotes({{441.0, 250}, {0, 750}}, 44100, 2, 0.5), 44100, 2);
    // Reset here, so the missing file and the later streams start the counts from zero.
    openCount = closeCount = 0;
    EXPECT_EQ(kit().streamOpen((dir.path() + "/missing.ogg").c_str(), SoundKit::MusicMode, nullptr), nullptr);
    SoundStream* stream = kit().streamOpen(path.c_str(), SoundKit::MusicMode, nullptr);
    ASSERT_NE(stream, nullptr);
    // One second at 44100 Hz, in frames.
    EXPECT_EQ(kit().streamGetLength(stream), 44100u);

    const int channel = kit().streamPlay(stream);
    ASSERT_GT(channel, 0);
    EXPECT_EQ(kit().streamGetChannel(stream), channel);
    std::vector<int16_t> out = render(8820);
    EXPECT_NEAR(crossings(out, 2, 0), 176, 6);
    // The position may run up to 1024 frames from what was rendered.
    EXPECT_NEAR(kit().streamGetPosition(stream), 8820, 1024);

    // Past the end the music starts over (it loops).
    render(44100);
    // 8820 + 44100 frames wrap past the 44100-frame length back to about 8820, checked here with
    // wider slack.
    EXPECT_NEAR(kit().streamGetPosition(stream), 8820 + 1024, 2048);
    EXPECT_TRUE(kit().isPlaying(channel));

    // A stop keeps the position; playing again goes on from there.
    ASSERT_TRUE(kit().streamSetPosition(stream, 30000));
    render(1024);
    ASSERT_TRUE(kit().streamStop(stream));
    const uint32_t kept = kit().streamGetPosition(stream);
    EXPECT_NEAR(kept, 31024, 1100);
    EXPECT_LT(level(render(1024), 0), 1.0) << "a stopped stream is silent";
    kit().streamPlay(stream);
    EXPECT_LT(level(render(1024), 0), 1.0) << "the rest of the music is silence";
    // The length itself, 44100, is one past the last frame and is refused.
    EXPECT_FALSE(kit().streamSetPosition(stream, 44100)) << "positions lie below the length";
    ASSERT_TRUE(kit().streamSetPosition(stream, 0));
    EXPECT_GT(level(render(2048), 0, 512), 1000) << "back at the tone";

    EXPECT_TRUE(kit().streamClose(stream));
    // A second close of the same stream fails.
    EXPECT_FALSE(kit().streamClose(stream));
    EXPECT_FALSE(kit().isPlaying(channel));
    EXPECT_EQ(openCount, 1);
    EXPECT_EQ(closeCount, 1) << "closing the stream closes its file";

    // Without the loop flag the stream ends with its file.
    SoundStream* once = kit().streamOpen(path.c_str(), (SoundKit::MusicMode & ~SoundKit::LoopNormal) | SoundKit::LoopOff,
                                         nullptr);
    ASSERT_NE(once, nullptr);
    const int onceChannel = kit().streamPlay(once);
    ASSERT_GT(onceChannel, 0);
    EXPECT_GT(level(render(8820), 0), 1000);
    render(44100);
    EXPECT_FALSE(kit().isPlaying(onceChannel)) << "played to its end";
    EXPECT_LT(level(render(8820), 0), 1.0) << "and did not start over";
    EXPECT_TRUE(kit().streamClose(once));
}

TEST_F(SoundKitTest, UserStreamsPlayWhatTheirCallbackWrites) {
    ASSERT_TRUE(kit().init(44100, 32));
    struct Feed {
        int calls = 0;
        int16_t value = 12000;
    } feed;
    // length counts bytes, so length/2 16-bit samples are filled; returning true keeps the stream
    // going.
    auto callback = [](SoundStream*, void* buffer, int length, void* user) -> bool {
        auto* f = static_cast<Feed*>(user);
        ++f->calls;
        auto* samples = static_cast<int16_t*>(buffer);
        for (int i = 0; i < length / 2; ++i) samples[i] = f->value;
        return true;
    };
    // 16384 bytes are 4096 stereo 16-bit frames; 176400 / 16384 ≈ 10.8 buffers a second.
    SoundStream* stream = kit().streamCreate(callback, 16384, SoundKit::UserStreamStereo, 44100, &feed);
    ASSERT_NE(stream, nullptr);
    const int channel = kit().streamPlay(stream);
    ASSERT_GT(channel, 0);
    // Full absolute volume, so the callback's value reaches the output unscaled, within 200.
    kit().setVolumeAbsolute(channel, 255);
    std::vector<int16_t> out = render(44100);
    // 44100 stereo frames are 176400 bytes: about eleven calls, and a few
    // buffers ahead.
    EXPECT_GE(feed.calls, 11);
    EXPECT_LE(feed.calls, 11 + 5);
    EXPECT_NEAR(level(out, 0, 100), 12000, 200);
    kit().setPaused(channel, true);
    const int calls = feed.calls;
    // Silence while paused, with at most four more calls.
    EXPECT_LT(level(render(8192), 0, 512), 1.0);
    EXPECT_LE(feed.calls, calls + 4) << "a paused stream is not drained";
    EXPECT_TRUE(kit().streamClose(stream));
    render(8192);
    // A rate of 0 is refused.
    EXPECT_EQ(kit().streamCreate(callback, 16384, SoundKit::UserStreamMono, 0, &feed), nullptr);
}

TEST_F(SoundKitTest, NoDeviceMeansNoKit) {
    // A device name that cannot be opened, so init fails.
    kit().setOutput(SoundKit::Output::Device, "Kesh test device that does not exist");
    EXPECT_FALSE(kit().init(44100, 32));
    EXPECT_FALSE(kit().isInitialised());
    EXPECT_EQ(kit().playSound(nullptr), -1);
    EXPECT_EQ(kit().streamOpen("x.ogg", SoundKit::MusicMode, nullptr), nullptr);
    std::vector<int16_t> out(64, 7);
    // Rendering without a kit still writes silence over the 7s it was given.
    kit().render(out.data(), 32);
    EXPECT_EQ(out, std::vector<int16_t>(64, 0)) << "nothing to render: silence";
}
