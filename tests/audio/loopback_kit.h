#pragma once
// Fixtures of the sound kit's tests: the kit on its loopback output (it
// renders into memory, so no audio device is needed), sound files made by
// the tests themselves, and measures of what it rendered.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/sound_kit.h"
#include "audio_encoder.h"
#include "support/test_support.h"

namespace AudioTest {

using Kesh::SoundKit;

// The kit on the loopback output for the test's time.
class LoopbackKit : public ::testing::Test {
protected:
    void SetUp() override {
        SoundKit::instance().shutdown();
        SoundKit::instance().setOutput(SoundKit::Output::Loopback);
    }
    void TearDown() override {
        SoundKit::instance().shutdown();
        SoundKit::instance().setOutput(SoundKit::Output::Device);
    }
    SoundKit& kit() { return SoundKit::instance(); }

    // Renders frames stereo frames.
    std::vector<int16_t> render(int frames) {
        std::vector<int16_t> out(2 * static_cast<size_t>(frames));
        kit().render(out.data(), frames);
        return out;
    }

    // Writes a sound file into the test's folder and returns its path.
    std::string writeSound(const std::string& name, const std::vector<int16_t>& pcm, int rate, int channels) {
        const std::string path = dir.path() + "/" + name;
        std::string error;
        EXPECT_TRUE(Kesh::AudioEncoder::writeFile(path, pcm, rate, channels, &error)) << error;
        return path;
    }
    std::string writeTone(const std::string& name, double hz, int ms, int rate = 44100, int channels = 1) {
        return writeSound(name, Kesh::AudioEncoder::makeNotes({{hz, ms}}, rate, channels, 0.5), rate, channels);
    }

    KeshTest::TempDir dir;
};

// Mean absolute value of one channel (0 left, 1 right) of stereo frames.
inline double level(const std::vector<int16_t>& stereo, int channel, size_t from = 0) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 2 * from + static_cast<size_t>(channel); i < stereo.size(); i += 2, ++n) sum += std::abs(stereo[i]);
    return n ? sum / static_cast<double>(n) : 0.0;
}

// Sign changes of one channel, from a frame on.
inline int crossings(const std::vector<int16_t>& samples, int stride, int channel, size_t from = 0) {
    int count = 0;
    int last = 0;
    for (size_t i = from * static_cast<size_t>(stride) + static_cast<size_t>(channel); i < samples.size(); i += static_cast<size_t>(stride)) {
        const int s = samples[i] > 200 ? 1 : samples[i] < -200 ? -1 : 0;
        if (s != 0 && last != 0 && s != last) ++count;
        if (s != 0) last = s;
    }
    return count;
}

}  // namespace AudioTest
