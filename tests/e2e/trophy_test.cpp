// The trophy room and the diamond room on the project's data, opened from
// the first scene by a small script: the room shows its trophies awarded
// and locked and reveals a newly awarded one (which the profile then keeps
// as revealed); in the diamond room a click on the question's YES buys a
// present, and the purchase is in the saved profile.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/scramble.h"
#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::Rgb;

bool nearTrophyColour(uint32_t rgb, Rgb c) { return KeshTest::near(rgb, c, 4); }

// Trophies and presents are drawn in strong colours of their own
// (tools/gen-resource-data.py); the room and a locked trophy are dull.
bool isOwnColour(uint32_t rgb) {
    const int r = rgb >> 16 & 0xff, g = rgb >> 8 & 0xff, b = rgb & 0xff;
    return std::max({r, g, b}) - std::min({r, g, b}) > 80;
}
constexpr Rgb kLocked{110, 110, 110};

class RoomsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = KeshE2E::projectData(dir_, {.scripts = {"script/dialogs.lua", "script/game_scene.lua", "script/trophies.lua",
                                                        "script/diamonds.lua", "script/go.lua"},
                                            .width = 512,
                                            .height = 384});
    }
    // A saved profile "Tester" with the given Lua fields.
    void writeProfile(const std::string& fields) {
        std::string text = "playerManager = { currentPlayer = \"Tester\", players = { { class = \"Player\", "
                           "_name = \"Tester\", _rev = 1, properties = { hasSeenIntro = true }, " +
                           fields + " } } }\n";
        Kesh::descrambleBuffer(text.data(), static_cast<uint32_t>(text.size()));
        KeshTest::makeDirs(savedFolder());
        KeshTest::writeFile(savedFolder() + "/players.dtt", text);
    }
    std::string savedProfile() const {
        std::string text = KeshTest::readFile(savedFolder() + "/players.dtt");
        Kesh::descrambleBuffer(text.data(), static_cast<uint32_t>(text.size()));
        return text;
    }
    // The number that follows key within the saved record of name.
    int savedNumber(const std::string& name, const std::string& key) const {
        const std::string text = savedProfile();
        const size_t record = text.find("[\"" + name + "\"]");
        if (record == std::string::npos) return -1;
        const size_t at = text.find("[\"" + key + "\"] = ", record);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 6);
    }
    // Runs the game with the first scene leading to the scene of that
    // blueprint; the window closes after `frames` frames, and the game's
    // quit question is answered yes as soon as it shows.
    KeshTest::RgbPicture run(const std::string& scene, int frames, const std::string& input = "") {
        KeshTest::writeFile(data_ + "/script/go.lua", R"(
            scenes.splash.onActivate = function() Kesh.gotoScene(Kesh.createScene(")" + scene + R"(")) end
            dialogs.yes_no.onShow = function(self)
                print("asked " .. self.name)
                if self.name == "QUESTION_QUIT" then
                    local yes = self:getChild("button_yes")
                    yes.onClick(yes)
                end
            end
            scenes.diamond.onActivate = function() level:getChild("diamond1"):onClick() end
        )");
        const std::string png = dir_.path() + "/" + scene + ".png";
        std::vector<std::string> args = {"--headless", "--frames", std::to_string(frames), "--fixed-step", "50",
                                         "--screenshot", png};
        if (!input.empty()) {
            KeshTest::writeFile(dir_.path() + "/input.txt", input);
            args.insert(args.end(), {"--input", dir_.path() + "/input.txt"});
        }
        auto r = KeshTest::runProgram(KeshTest::gameExecutable(), args, data_,
                                      {"KESH_LUA_ERRORS=1", "XDG_DATA_HOME=" + dir_.path() + "/xdg"},
                                      KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        out_ = r.out;
        return r.exitCode == 0 ? KeshTest::readRgbPng(png) : KeshTest::RgbPicture();
    }
    std::string savedFolder() const { return dir_.path() + "/xdg/Corvenpal/Games/KeshHospital"; }

    KeshTest::TempDir dir_;
    std::string data_;
    std::string out_;
};

// The middle of the cup of trophy n in the picture (the window is half
// the game's 1024 x 768 units; the room picture, 2048 x 1200 at half
// scale, stands centred).
unsigned cupX(int n) { return unsigned(((180 + (n - 1) % 6 * 300) * 0.5 + 40) * 0.5); }
unsigned cupY(int n) { return unsigned((84 + (60 + (n - 1) / 6 * 360) * 0.5 + 27) * 0.5); }

TEST_F(RoomsEndToEnd, TheTrophyRoomShowsAwardedAndLockedTrophiesAndRevealsNewOnes) {
    // Trophy 1 revealed before, trophy 2 awarded since the last visit.
    writeProfile("upgrades = { trophy1 = { s = \"upgrade\", variations = { upgrade = 3 } },"
                 " trophy2 = { s = \"upgrade\", variations = { upgrade = 2 } } }");
    const KeshTest::RgbPicture picture = run("trophies", 40);
    ASSERT_GT(picture.width, 0u);
    for (int n : {1, 2}) EXPECT_TRUE(isOwnColour(picture.pixel(cupX(n), cupY(n)))) << "trophy " << n;
    for (int n : {3, 18}) EXPECT_TRUE(nearTrophyColour(picture.pixel(cupX(n), cupY(n)), kLocked)) << "trophy " << n;
    // The room saves the profile as it opens; the reveal is kept with the
    // next save.
    EXPECT_EQ(savedNumber("trophy1", "upgrade"), 3) << savedProfile();
    EXPECT_EQ(savedNumber("trophy2", "upgrade"), 2);
    EXPECT_EQ(savedNumber("trophy3", "upgrade"), -1) << "no record for a locked trophy";
}

// The top left corner of present n's price tag, in the picture.
unsigned tagX(int n) { return unsigned((60 + (n - 1) % 7 * 136 + 6) * 0.5); }
unsigned tagY(int n) { return unsigned((220 + (n - 1) / 7 * 250 + 106) * 0.5); }

TEST_F(RoomsEndToEnd, APresentBoughtInTheDiamondRoomIsSaved) {
    writeProfile("m = { challenge_token = 1200 }");
    // The question's YES, 160 units into the 560 x 300 dialog in the middle.
    const KeshTest::RgbPicture picture = run("diamond", 60, "frame 30 click 196 237\n");
    ASSERT_GT(picture.width, 0u);
    EXPECT_NE(out_.find("asked BUY_PRESENT"), std::string::npos) << out_;
    EXPECT_EQ(savedNumber("diamond1", "upgrade"), 2) << savedProfile();
    EXPECT_EQ(savedNumber("m", "challenge_token"), 1100);
    // 1100 diamonds left: present 11 (1100) is affordable, 12 (1200) not.
    EXPECT_TRUE(nearTrophyColour(picture.pixel(tagX(11), tagY(11)), {250, 250, 250}))
        << std::hex << picture.pixel(tagX(11), tagY(11));
    EXPECT_TRUE(nearTrophyColour(picture.pixel(tagX(12), tagY(12)), {250, 0, 0}))
        << std::hex << picture.pixel(tagX(12), tagY(12));
    // Present 1 shows its bought form: the star's middle in its colour.
    const uint32_t star = picture.pixel(unsigned((60 + 48) * 0.5), unsigned((220 + 48) * 0.5));
    EXPECT_TRUE(isOwnColour(star)) << std::hex << star;
}

}  // namespace
