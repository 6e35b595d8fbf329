// The sounds of data/: every sound of the resource list (resources/sounds.lua)
// has a file of its own, so that each event is heard as itself, and every
// file decodes to a short sound that is heard at the level its generator
// (tools/gen-sounds.sh) asks for and not clipped. Decoders differ at an MP3's
// end: some lose its last frame, so the level is judged without it too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "audio/audio_decoder.h"
#include "support/test_support.h"

namespace {

// The level (0..1) each sound file's generator line asks for: its first
// "--amplitude", by the file's pattern under data/ (a loop's "$n" any
// number).
std::vector<std::pair<std::regex, double>> askedLevels(const std::string& script) {
    std::vector<std::pair<std::regex, double>> levels;
    const std::regex line("tone \"\\$DATA/([^\"]+)\"[^\\n]*?--amplitude ([0-9.]+)");
    for (auto it = std::sregex_iterator(script.begin(), script.end(), line); it != std::sregex_iterator(); ++it) {
        const std::string file = std::regex_replace((*it)[1].str(), std::regex("[.]"), "[.]");
        levels.emplace_back(std::regex(std::regex_replace(file, std::regex("\\$[a-z]+"), "[0-9]+")),
                            std::atof((*it)[2].str().c_str()));
    }
    return levels;
}

// An MP3 file's bytes without its last frame (the whole file when it holds
// no frame past an ID3v2 tag).
std::string withoutTheLastFrame(const std::string& bytes) {
    size_t at = 0;
    if (bytes.size() >= 10 && bytes.compare(0, 3, "ID3") == 0)
        at = 10 + ((size_t(bytes[6] & 0x7f) << 21) | (size_t(bytes[7] & 0x7f) << 14) | (size_t(bytes[8] & 0x7f) << 7) |
                   size_t(bytes[9] & 0x7f));
    static const int kRates[] = {44100, 48000, 32000};
    static const int kMpeg1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kMpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    size_t last = std::string::npos;
    while (at + 4 <= bytes.size()) {
        const auto b = [&](size_t i) { return uint8_t(bytes[at + i]); };
        if (b(0) != 0xff || (b(1) & 0xe0) != 0xe0 || (b(1) & 0x06) != 0x02) break;  // not a layer III frame
        const int version = b(1) >> 3 & 3, bitrate = b(2) >> 4, rate = b(2) >> 2 & 3;
        if (version == 1 || bitrate == 0 || bitrate == 15 || rate == 3) break;
        const bool mpeg1 = version == 3;
        const int hz = kRates[rate] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
        const size_t length = size_t((mpeg1 ? 144 : 72) * (mpeg1 ? kMpeg1 : kMpeg2)[bitrate] * 1000 / hz + (b(2) >> 1 & 1));
        last = at;
        at += length;
    }
    return last == std::string::npos ? bytes : bytes.substr(0, last);
}

// The decoded sound's peak (0..32768); fails the test when it does not
// decode.
int peakOf(const std::string& bytes, double* seconds = nullptr) {
    std::string error;
    std::unique_ptr<Kesh::AudioDecoder> decoder =
        Kesh::AudioDecoder::open(std::make_unique<Kesh::MemorySource>(bytes.data(), bytes.size()), &error);
    EXPECT_TRUE(decoder) << error;
    if (!decoder) return 0;
    const std::vector<int16_t> samples = decoder->readAll();
    EXPECT_GT(decoder->getRate(), 0);
    EXPECT_GT(decoder->getChannels(), 0);
    if (seconds && decoder->getRate() > 0 && decoder->getChannels() > 0)
        *seconds = double(samples.size()) / decoder->getChannels() / decoder->getRate();
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

TEST(DataSounds, EverySoundHasAShortFileOfItsOwnHeardAtItsLevelUnclipped) {
    const std::string data = KeshTest::sourceDir() + "/data/";
    const std::string list = KeshTest::readFile(data + "resources/sounds.lua");
    const auto levels = askedLevels(KeshTest::readFile(KeshTest::sourceDir() + "/tools/gen-sounds.sh"));
    std::map<std::string, std::vector<std::string>> idsByFile;
    const std::regex entry("class = \"Sound\", id = \"([^\"]+)\",\\s*file = \"([^\"]+)\"");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), entry); it != std::sregex_iterator(); ++it)
        idsByFile[(*it)[2]].push_back((*it)[1]);
    EXPECT_GT(idsByFile.size(), 40u) << "the list's sounds were found";

    for (const auto& [file, ids] : idsByFile) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ids.size(), 1u) << "shared by " << ids.front() << " and " << ids.back();
        const std::string bytes = KeshTest::readFile(data + file);
        double seconds = 0;
        const int peak = peakOf(bytes, &seconds);
        EXPECT_GT(seconds, 0.01);
        EXPECT_LE(seconds, 2.0) << "a short sound";
        EXPECT_GT(peak, 32768 / 10) << "heard";
        EXPECT_LT(peak, 32768 * 9 / 10) << "not clipped";

        double asked = 0;
        for (const auto& [pattern, level] : levels)
            if (asked == 0 && std::regex_match(file, pattern)) asked = level;
        ASSERT_GT(asked, 0) << "no level asked for it in tools/gen-sounds.sh";
        // A note's peak is its level; mp3's filter moves it a little.
        EXPECT_GT(peak, asked * 32768 * 0.8) << "far below the level asked, " << asked;
        if (Kesh::AudioDecoder::sniff(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) ==
            Kesh::AudioDecoder::Format::Mp3) {
            const int kept = peakOf(withoutTheLastFrame(bytes));
            EXPECT_GT(kept, asked * 32768 * 0.8) << "heard only in the last frame, which some decoders lose";
        }
    }
}

}  // namespace
