// The sounds of data/: every sound of the resource list (resources/sounds.lua)
// has a file of its own, so that each event is heard as itself, and every
// file decodes to a short sound that is heard and not clipped.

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

TEST(DataSounds, EverySoundHasAShortAudibleUnclippedFileOfItsOwn) {
    const std::string data = KeshTest::sourceDir() + "/data/";
    const std::string list = KeshTest::readFile(data + "resources/sounds.lua");
    std::map<std::string, std::vector<std::string>> idsByFile;
    const std::regex entry("class = \"Sound\", id = \"([^\"]+)\",\\s*file = \"([^\"]+)\"");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), entry); it != std::sregex_iterator(); ++it)
        idsByFile[(*it)[2]].push_back((*it)[1]);
    EXPECT_GT(idsByFile.size(), 40u) << "the list's sounds were found";

    for (const auto& [file, ids] : idsByFile) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ids.size(), 1u) << "shared by " << ids.front() << " and " << ids.back();
        const std::string bytes = KeshTest::readFile(data + file);
        std::string error;
        std::unique_ptr<Kesh::AudioDecoder> decoder =
            Kesh::AudioDecoder::open(std::make_unique<Kesh::MemorySource>(bytes.data(), bytes.size()), &error);
        ASSERT_TRUE(decoder) << error;
        const std::vector<int16_t> samples = decoder->readAll();
        ASSERT_GT(decoder->getRate(), 0);
        ASSERT_GT(decoder->getChannels(), 0);
        const double seconds = double(samples.size()) / decoder->getChannels() / decoder->getRate();
        EXPECT_GT(seconds, 0.01);
        EXPECT_LE(seconds, 2.0) << "a short sound";
        int peak = 0;
        for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 32768 / 10) << "heard";
        EXPECT_LT(peak, 32768 * 9 / 10) << "not clipped";
    }
}

}  // namespace
