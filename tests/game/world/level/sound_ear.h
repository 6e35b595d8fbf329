#pragma once
// The sounds a level test hears: each key a sound "KEY:sound" of a tone of
// its own (400 Hz, 650 Hz, 900 Hz ...), played on the sound kit's loopback
// output, so that what the output holds tells which keys played, wherever
// the code that plays them goes through (a sound resource, a sound node,
// a loop on a sprite).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "audio/sound_kit.h"
#include "level_fixture.h"
#include "support/test_support.h"

namespace LevelFixture {

class SoundEar {
public:
    // The folder may hold more files, listed by more resource list entries.
    SoundEar(LevelApp& app, std::vector<std::string> keys, const std::map<std::string, std::string>& moreFiles = {},
             const std::string& moreResources = "")
        : keys_(std::move(keys)) {
        for (const auto& [name, bytes] : moreFiles) dir_.write(name, bytes);
        std::string list = "resourceList = {" + moreResources;
        for (size_t i = 0; i < keys_.size(); ++i) {
            dir_.write(keys_[i] + ".wav", tone(frequency(i)));
            list += "['" + keys_[i] + ".wav'] = { class = 'Sound', id = '" + keys_[i] + "', sections = 'sound' },";
        }
        dir_.write("sounds.lua", list + " }");
        app.useSounds(dir_.path());
    }

    // The keys whose tones the next ms of output holds, in the keys' order,
    // each followed by ";". The sounds still playing are stopped then, loops
    // too, unless they are to go on.
    std::string heard(int ms = 200, bool goOn = false) {
        Kesh::SoundKit& kit = Kesh::SoundKit::instance();
        const int rate = kit.getMixRate();
        const int frames = rate * ms / 1000;
        std::vector<int16_t> out(2 * static_cast<size_t>(frames));
        if (frames > 0) kit.render(out.data(), frames);
        if (!goOn) kit.stopSound(Kesh::SoundKit::AllChannels);
        std::string keys;
        for (size_t i = 0; i < keys_.size(); ++i)
            if (frames > 0 && amplitude(out, frequency(i), rate) > kHeard) keys += keys_[i] + ";";
        return keys;
    }

private:
    // A tone's amplitude that counts as heard: a tenth of the tones'.
    static constexpr double kToneAmplitude = 16000, kHeard = kToneAmplitude / 10;

    static double frequency(size_t index) { return 400.0 + 250.0 * double(index); }

    // Six tenths of a second of a mono tone as a WAV file.
    static std::string tone(double hz) {
        constexpr int kRate = 44100, kFrames = kRate * 6 / 10;
        std::string pcm;
        for (int i = 0; i < kFrames; ++i) {
            const auto s = static_cast<int16_t>(kToneAmplitude * std::sin(2 * M_PI * hz * i / kRate));
            pcm += char(s & 0xFF);
            pcm += char((s >> 8) & 0xFF);
        }
        auto word = [](uint32_t v, int bytes) {
            std::string b;
            for (int i = 0; i < bytes; ++i) b += char((v >> (8 * i)) & 0xFF);
            return b;
        };
        return "RIFF" + word(36 + uint32_t(pcm.size()), 4) + "WAVEfmt " + word(16, 4) + word(1, 2) + word(1, 2) +
               word(kRate, 4) + word(kRate * 2, 4) + word(2, 2) + word(16, 2) + "data" + word(uint32_t(pcm.size()), 4) +
               pcm;
    }

    // The amplitude of one frequency in the stereo output, both channels
    // added (Goertzel's filter).
    static double amplitude(const std::vector<int16_t>& stereo, double hz, int rate) {
        const double coefficient = 2 * std::cos(2 * M_PI * hz / rate);
        double previous = 0, earlier = 0;
        const size_t frames = stereo.size() / 2;
        for (size_t i = 0; i < frames; ++i) {
            const double s = double(stereo[2 * i]) + double(stereo[2 * i + 1]) + coefficient * previous - earlier;
            earlier = previous;
            previous = s;
        }
        const double power = previous * previous + earlier * earlier - coefficient * previous * earlier;
        return 2 * std::sqrt(std::max(power, 0.0)) / double(frames);
    }

    std::vector<std::string> keys_;
    KeshTest::TempDir dir_;
};

}  // namespace LevelFixture
