// The saved profile on the project's data as it is, played through --input:
// a profile file as the game wrote it before the profile kept all its keys,
// and one with every key (some of them odd), both at day 7 of episode 1 with
// day 8 open. The map shows both alike, at their stored day; a click on
// the open day 2 and Return into its shift (whose start saves the profile)
// leave a file with every key of its stored type, the day clicked as the
// current one, and the odd values as the game reads them: a later
// version's key as it was, and a value of another type skipped, named on
// stderr, with the file kept as it was read.
//
// A profile that plays hard: day 2 runs the clinic's hard script, whose
// eighth patient comes first; won, it opens day 4 past the challenge day 3,
// and day 4, which the data's room-name exceptions send to the ward, opens
// there.
//
// Frames are 100 ms: the map shows at 18 s, after the branding.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

namespace {

using KeshE2E::clickAt;

// The ring of a checked day; day 7 (page units (724, 860), shown at half
// size).
constexpr KeshTest::Rgb kCheckedRing{255, 215, 60};
constexpr unsigned kDaySevenX = 362, kDaySevenY = 430;

// The fields both profiles share: the progress and what the map shows of
// it (scores, their stars and the unlocks already presented, the wallet,
// upgrades).
std::string sharedFields() {
    std::string days;
    for (int day = 1; day <= 15; ++day)
        days += std::string(day > 1 ? ", " : "") + "{ hhs = " + std::to_string(day < 7 ? 40 * day : -1) +
                ", ntsf = " + std::to_string(day < 7 ? 1 : 0) + ", hssa = " + (day < 7 ? "3" : "0") +
                ", sua = " + (day <= 8 ? "true" : "false") +
                ", fms = false, hcc = false }";
    return "_unlockedEpisode = 1, _unlockedShift = 8, _episodeId = 1, _shiftId = 7, "
           "upgrades = { bed = { s = 'gold', ae = true, variations = { gold = 2 } } }, "
           "m = { [''] = 420, challenge_token = 0 }, "
           "neverShowHints = { 'CHALLENGE_MAP_START', 'FIRST_DIAMONDS_PARTICLES' }, "
           "sh = { { " + days + " } }";
}

// The keys today's game wrote besides those.
const char* const kTodaysFields = "_losingStreak = 0, _winningStreak = 2, _metaDifficulty = 2, "
                                  "seenIntroductionObjects = { 'ward_lamp' }";

// Every other key, some odd: a difficulty as a string of digits (read
// leniently), a flag the scripts keep given as a string (read as true), a
// fractional number (truncated), a later version's key, and a number given
// as text where a number is stored (skipped: "css").
const char* const kEveryOtherField =
    "seenAnimations = { 'intro_start' }, ssue = 1, _showHints = true, _losingStreak = 1, _winningStreak = 0, "
    "_difficulty = '2', _metaDifficulty = 1, dfti = 1, liked = false, hssuic = false, hsetea = 'yes', "
    "hsuas = { 'a', 'b' }, totalNumberItemsBought = 2.7, shpTut = 0, pixelsTraveled = 1500, timesRegisterUsed = 0, "
    "starScoreChain = 0, numTimesQuickBonus = 4, levelsCleanBeforeEnd = 0, tablesCleaned = 0, "
    "patientsEntertained = 2, choicesUnlocked = 0, hasSeenCredits = false, m_AmountGoldenPatients = 0, "
    "m_PatientsHealed = 6, m_FirstAtWorkStation = 1, m_NumTimesQuickBonus = 4, m_NrOfPatientsEntertained = 2, "
    "m_HasFemaleIntuition = true, tablesWithPatientWaitingCleaned = 0, choicesMade = {}, pocs = { k = 3 }, "
    "pocas = {}, hof = { 'vase' }, mgl = { 'cards' }, hseuic = { 1 }, ingredientUpgrades = { sugar = 1 }, "
    "seenIntroductionObjects = { 'ward_lamp' }, hscuic = false, css = 'many', "
    "laterVersionsKey = { kept = { 1, 'two' } }";

// Every key the profile saves, with the first character its type gives
// the text: n a number, b a boolean, s a string, t a table.
const std::vector<std::pair<const char*, char>> kKeyTypes = {
    {"_name", 's'}, {"_rev", 'n'}, {"properties", 't'}, {"class", 's'}, {"neverShowHints", 't'},
    {"seenAnimations", 't'}, {"upgrades", 't'}, {"_unlockedEpisode", 'n'}, {"_unlockedShift", 'n'}, {"ssue", 'n'},
    {"_episodeId", 'n'}, {"_shiftId", 'n'}, {"_showHints", 'b'}, {"_losingStreak", 'n'}, {"_winningStreak", 'n'},
    {"_difficulty", 'n'}, {"_metaDifficulty", 'n'}, {"dfti", 'n'}, {"liked", 'b'}, {"hssuic", 'b'},
    {"hsetea", 'b'}, {"hsuas", 't'}, {"totalNumberItemsBought", 'n'}, {"shpTut", 'n'}, {"pixelsTraveled", 'n'},
    {"timesRegisterUsed", 'n'}, {"starScoreChain", 'n'}, {"numTimesQuickBonus", 'n'},
    {"levelsCleanBeforeEnd", 'n'}, {"tablesCleaned", 'n'}, {"patientsEntertained", 'n'}, {"choicesUnlocked", 'n'},
    {"hasSeenCredits", 'b'}, {"m_AmountGoldenPatients", 'n'}, {"m_PatientsHealed", 'n'},
    {"m_FirstAtWorkStation", 'n'}, {"m_NumTimesQuickBonus", 'n'}, {"m_NrOfPatientsEntertained", 'n'},
    {"m_HasFemaleIntuition", 'b'}, {"tablesWithPatientWaitingCleaned", 'n'}, {"choicesMade", 't'}, {"pocs", 't'},
    {"pocas", 't'}, {"hof", 't'}, {"mgl", 't'}, {"m", 't'}, {"hseuic", 't'}, {"ingredientUpgrades", 't'},
    {"sh", 't'}, {"seenIntroductionObjects", 't'}, {"hscuic", 'b'}, {"css", 'n'},
};

// The type of the saved value of the key ('-' when the key is missing).
char savedType(const std::string& saved, const std::string& key) {
    const std::string entry = "[\"" + key + "\"] = ";
    const size_t at = saved.find(entry);
    if (at == std::string::npos) return '-';
    const char c = saved[at + entry.size()];
    if (c == '{') return 't';
    if (c == '"') return 's';
    if (c == 't' || c == 'f') return 'b';
    return 'n';
}

// The saved text of the key's value, up to the end of its line.
std::string savedValue(const std::string& saved, const std::string& key) {
    const std::string entry = "[\"" + key + "\"] = ";
    const size_t at = saved.find(entry);
    if (at == std::string::npos) return "<missing>";
    const size_t from = at + entry.size();
    return saved.substr(from, saved.find('\n', from) - from);
}

struct ProfileRun {
    KeshTest::RunResult result;
    KeshTest::RgbPicture map;
    std::string saved;
};

// Plays the data from the saved profile with these fields: the overlay's
// PLAY, the map's shot, a click on day 2 and Return into its shift; the
// window closed at the frame limit, the quit question answered by the
// second close.
ProfileRun playFrom(const KeshTest::TempDir& dir, const std::string& fields) {
    KeshE2E::writeSavedProfile(dir, fields);
    const std::string shot = dir.path() + "/map.png", input = dir.path() + "/input.txt";
    KeshTest::writeFile(input, "frame 188 click 512 175\nframe 194 screenshot " + shot +
                                   "\nframe 196 click 362 280\nframe 200 key return\nframe 245 close\n");
    ProfileRun run;
    run.result = KeshTest::runProgram(KeshTest::gameExecutable(),
                                      {"--headless", "--fixed-step", "100", "--frames", "210", "--input", input},
                                      KeshTest::sourceDir() + "/data", {"XDG_DATA_HOME=" + dir.path() + "/xdg"},
                                      KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    run.map = KeshTest::readRgbPng(shot);
    run.saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    return run;
}

TEST(ProfileEndToEnd, TodaysFileAndOneWithEveryKeyShowTheSameMapAndSaveEveryKeyOfItsType) {
    KeshTest::TempDir todaysDir, everyDir;
    const ProfileRun today = playFrom(todaysDir, sharedFields() + ", " + kTodaysFields);
    const ProfileRun every = playFrom(everyDir, sharedFields() + ", " + kEveryOtherField);

    // The map at the stored day: day 7 checked, and the same picture from
    // both files.
    ASSERT_EQ(today.map.width, 1024u);
    const KeshTest::ColourArea ring = KeshTest::findColour(today.map, kCheckedRing, 8);
    ASSERT_GT(ring.count, 0);
    EXPECT_NEAR((ring.left + ring.right) / 2.0, kDaySevenX, 40) << ring.left << ".." << ring.right;
    EXPECT_NEAR((ring.top + ring.bottom) / 2.0, kDaySevenY, 40) << ring.top << ".." << ring.bottom;
    EXPECT_TRUE(today.map.rgb == every.map.rgb) << "the same progress, the same map";

    for (const ProfileRun* run : {&today, &every}) {
        SCOPED_TRACE(run == &today ? "today's file" : "the file with every key");
        for (const auto& [key, type] : kKeyTypes) EXPECT_EQ(savedType(run->saved, key), type) << key;
        EXPECT_EQ(savedValue(run->saved, "_shiftId"), "2,") << "the day clicked";
        EXPECT_EQ(savedValue(run->saved, "_episodeId"), "1,");
        EXPECT_EQ(savedValue(run->saved, "_unlockedShift"), "8,");
        EXPECT_EQ(KeshSaved::dayRecord(KeshSaved::savedPlayers(run->saved).current(), 1, 6).best, 240) << "day 6's score";
        EXPECT_EQ(savedValue(run->saved, "_winningStreak"), run == &today ? "2," : "0,");
    }
    EXPECT_EQ(today.result.err, "");

    // The odd values as the game reads them.
    EXPECT_EQ(savedValue(every.saved, "_difficulty"), "2,");
    EXPECT_EQ(savedValue(every.saved, "hsetea"), "true,");
    EXPECT_EQ(savedValue(every.saved, "totalNumberItemsBought"), "2,");
    EXPECT_EQ(savedValue(every.saved, "css"), "0,") << "skipped";
    EXPECT_NE(every.saved.find("[\"laterVersionsKey\"] = {"), std::string::npos);
    EXPECT_EQ(savedValue(every.saved, "kept"), "{") << "as it was read";
    EXPECT_NE(every.saved.find("[2] = \"two\","), std::string::npos);
    // Named on stderr, and the file kept as it was read.
    EXPECT_NE(every.result.err.find("the profile \"Tester\" stores values of another type than the game keeps "
                                    "there: css (a string)"),
              std::string::npos)
        << every.result.err;
    const std::string file = KeshE2E::savedPlayersFile(everyDir);
    EXPECT_NE(every.result.err.find("The file " + file + ", as it was read, with the values the game skipped, is kept "
                                    "as " + file + ".damaged.\n"),
              std::string::npos)
        << every.result.err;
    const std::string kept = KeshE2E::savedText(file + ".damaged");
    EXPECT_NE(kept.find("css = 'many'"), std::string::npos) << kept;
}

// The clinic's clothes of a fall and of a sprain, and a day that is open
// and one that is locked on the map (tools/art.py,
// tools/gen-resource-data.py).
constexpr KeshTest::Rgb kClinicFall{150, 70, 190}, kClinicSprain{230, 120, 30}, kOpenDay{245, 235, 205},
    kLockedDay{120, 120, 128};

// The first three chairs, the couch, the x-ray, the desk; days 2 and 4 on
// the map.
constexpr int kChairY = 580, kFirstChairX = 130, kSecondChairX = 220, kThirdChairX = 310, kCouchX = 410,
              kCouchY = 300, kXrayX = 650, kXrayY = 290, kDeskX = 840, kDeskY = 560, kDayTwoX = 362,
              kDayFourX = 662, kDaysY = 280;

// The overlay's PLAY; the map opens day 2's level start by itself, and
// Return plays it. In the shift (its first frame about 240): the sprain (on
// the second chair) to the x-ray and the heroine after her; the cold (on
// the third chair, beside the rash on the second) to the couch and the
// heroine after her; the desk once both wait there: 24 points, the first
// star. The result's continue, the OK of what day 3 brings; on the map,
// day 4, and Return in its level start.
const std::string kTheHardDayTwo =
    "frame 188 click 512 175\nframe 205 key return\n" + clickAt(275, kSecondChairX, kChairY) +
    clickAt(277, kXrayX, kXrayY) + clickAt(279, kXrayX, kXrayY) + clickAt(341, kThirdChairX, kChairY) +
    clickAt(343, kCouchX, kCouchY) + clickAt(345, kCouchX, kCouchY) + clickAt(400, kDeskX, kDeskY) +
    "frame 402 mousemove 1000 100\n" + "frame 750 key return\n" + clickAt(770, 512, 592) +
    clickAt(865, kDayFourX, kDaysY) + "frame 876 key return\n";
constexpr int kTheEighthPatient = 255, kTheMapAfterTheWin = 862, kInTheWard = 960;

TEST(ProfileEndToEnd, TheHardDayTwoBringsAnEighthPatientAndItsWinOpensDayFourWhichIsPlayedInTheWard) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_difficulty = 2, _unlockedEpisode = 1, _unlockedShift = 2, _episodeId = 1, "
                                    "_shiftId = 2, neverShowHints = { 'CHALLENGE_MAP_START' }");
    KeshE2E::Play play;
    play.frames = kInTheWard;
    play.input = kTheHardDayTwo;
    play.shots = {kTheEighthPatient, kTheMapAfterTheWin};
    play.stepMs = 100;
    KeshE2E::observe(dir, play, {.frames = {kInTheWard - 1}, .values = {{"shown", "scene() .. ':' .. roomName()"}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "hard", play);

    // The hard script's patient, a fall, seated first; the level's own first
    // patient, a sprain, coming in through the door.
    const KeshTest::RgbPicture& eighth = run.shots.at(kTheEighthPatient);
    ASSERT_EQ(eighth.width, 1024u);
    const KeshTest::ColourArea fall = KeshTest::findColour(eighth, kClinicFall),
                               sprain = KeshTest::findColour(eighth, kClinicSprain);
    ASSERT_GT(fall.count, 0);
    EXPECT_NEAR((fall.left + fall.right) / 2.0, kFirstChairX, 20) << "on the first chair";
    ASSERT_GT(sprain.count, 0);
    EXPECT_LT(sprain.right, 60u) << "at the door";

    // Won: day 4 open past the challenge day, day 5 still locked.
    const KeshTest::RgbPicture& map = run.shots.at(kTheMapAfterTheWin);
    ASSERT_EQ(map.width, 1024u);
    // Each day's disc left of its number.
    auto disc = [&map](int dayX) { return map.pixel(dayX - 25, kDaysY); };
    EXPECT_TRUE(KeshTest::near(disc(kDayFourX), kOpenDay)) << std::hex << disc(kDayFourX);
    EXPECT_TRUE(KeshTest::near(disc(kDayTwoX), kOpenDay)) << std::hex << disc(kDayTwoX);
    EXPECT_TRUE(KeshTest::near(disc(812), kLockedDay)) << std::hex << disc(812);

    // Day 4 played in the ward.
    EXPECT_EQ(KeshE2E::observed(run).text(kInTheWard - 1, "shown"), "game:ward");

    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    EXPECT_EQ(savedValue(saved, "_difficulty"), "2,");
    EXPECT_EQ(savedValue(saved, "_unlockedShift"), "4,");
    EXPECT_EQ(savedValue(saved, "_shiftId"), "4,");
}

}  // namespace
