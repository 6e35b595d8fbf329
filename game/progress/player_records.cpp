// The profile's wallet, its queued room, and the records it keeps in the
// player store: the hints already shown under "neverShowHints" (a list of
// ids), the introductions already shown under "seenIntroductionObjects" (a
// list of keys), the upgrade records under "upgrades" (per name "s", the selected
// variation, "ae", its flag, and "variations", a number per variation), the
// unlocked position under "_unlockedEpisode" and "_unlockedShift", the
// selected day under "_episodeId" and "_shiftId", the adaptive difficulty
// under "_metaDifficulty" with the shifts won and lost in a row
// ("_winningStreak", "_losingStreak"), and the wallet under "m" (an amount
// per currency; the money has the empty name).

#include "game/progress/player.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "script/application.h"
#include "script/lua_state.h"

namespace {

// A stored number: a number, or a string that reads as one, truncated
// toward zero into the int range; anything else 0.
int storedInt(const Kesh::LuaVar& value) { return value.isNumber() || value.isString() ? value.toInt() : 0; }

// The chosen difficulty is not kept yet: levels load their medium scripts.
constexpr int kMediumDifficulty = 1;

}  // namespace

void Player::queueLevel(const Kesh::utf8string& levelType, const Kesh::utf8string& room,
                        const Kesh::utf8string& level) {
    shiftQueue_.queuedLevelType = levelType;
    shiftQueue_.room = room;
    if (level.empty()) {
        shiftQueue_.levelScript = Kesh::utf8string();
        shiftQueue_.difficultyScript = Kesh::utf8string();
        return;
    }
    shiftQueue_.levelScript = "script/levels/" + level + ".lua";
    shiftQueue_.difficultyScript = Kesh::utf8string::format("script/levels/%s_%d.lua", level.c_str(),
                                                             kMediumDifficulty + 1);
}

void Player::queueRoamingPosition(const Kesh::utf8string& room, const Kesh::utf8string& area) {
    queueLevel("roam", room, Kesh::utf8string());
    shiftQueue_.area = area;
    shiftQueue_.arrow = Kesh::utf8string();
}

int Player::getDay() {
    const Kesh::LuaVar day = luaMember("day").toLuaVar();
    return day.isNumber() ? day.toInt() : 0;
}

float Player::getDifficultyValue(const Kesh::LuaVar& entry) {
    const Kesh::LuaVar value = luaMember("getDifficultyValue").callMethod(entry);
    return value.isNumber() ? float(value.toNumber()) : 0.0f;
}

void Player::roamingStart() {
    loadAnimationScript(animationScriptPath(Kesh::utf8string()));
    queuedAnimation_ = Kesh::utf8string();
    shiftQueue_.levelScript = Kesh::utf8string();
    shiftQueue_.difficultyScript = Kesh::utf8string();
}

void Player::saveTo(Kesh::LuaVar& record) {
    AbstractPlayer::saveTo(record);
    record["class"] = "Player";
    Kesh::LuaVar hints = record.newTable();
    for (const Kesh::utf8string& id : shownHints_) hints.append(id);
    record["neverShowHints"] = hints;
    Kesh::LuaVar upgrades = record.newTable();
    for (const auto& [name, upgrade] : upgrades_) {
        Kesh::LuaVar entry = upgrades.newTable();
        entry["s"] = upgrade.selection;
        entry["ae"] = upgrade.flag;
        Kesh::LuaVar variations = entry.newTable();
        for (const auto& [variation, state] : upgrade.states) variations[variation].assignNumber(state);
        entry["variations"] = variations;
        upgrades[name] = entry;
    }
    record["upgrades"] = upgrades;
    record["_unlockedEpisode"].assignNumber(shiftQueue_.unlockedEpisode);
    record["_unlockedShift"].assignNumber(shiftQueue_.unlockedShift);
    record["_episodeId"].assignNumber(shiftQueue_.episode);
    record["_shiftId"].assignNumber(shiftQueue_.shift);
    record["_losingStreak"].assignNumber(losingStreak_);
    record["_winningStreak"].assignNumber(winningStreak_);
    record["_metaDifficulty"].assignNumber(metaDifficulty_);
    Kesh::LuaVar wallet = record.newTable();
    for (const auto& [currency, amount] : wallet_) wallet[currency].assignNumber(amount);
    record["m"] = wallet;
    Kesh::LuaVar seen = record.newTable();
    for (const Kesh::utf8string& key : seenIntroductions_) seen.append(key);
    record["seenIntroductionObjects"] = seen;
    saveShiftRecords(record);
}

void Player::setup(const Kesh::LuaVar& record) {
    AbstractPlayer::setup(record);
    const Kesh::LuaVar hints = record.get("neverShowHints");
    if (hints.isTable())
        for (auto it = hints.begin(); !it.atEnd(); ++it)
            shownHints_.insert(it.value.isString() || it.value.isNumber() ? it.value.toString() : Kesh::utf8string());
    const Kesh::LuaVar upgrades = record.get("upgrades");
    if (upgrades.isTable()) {
        for (auto it = upgrades.begin(); !it.atEnd(); ++it) {
            UpgradeRecord& upgrade = upgrades_[it.key.toString()];
            const Kesh::LuaVar& entry = it.value;
            if (!entry.isTable()) continue;
            entry.getString("s", upgrade.selection);
            entry.getBool("ae", upgrade.flag);
            const Kesh::LuaVar variations = entry.get("variations");
            if (!variations.isTable()) continue;
            for (auto v = variations.begin(); !v.atEnd(); ++v) upgrade.states[v.key.toString()] = storedInt(v.value);
        }
    }
    // Episode 7 stands for a finished game, shift 16 for one past an
    // episode's last.
    for (auto [key, field, last] : {std::tuple{"_unlockedEpisode", &shiftQueue_.unlockedEpisode, 7},
                                    std::tuple{"_unlockedShift", &shiftQueue_.unlockedShift, 16}}) {
        const Kesh::LuaVar value = record.get(key);
        if (value.isNumber()) *field = std::clamp(value.toInt(), 1, last);
    }
    int episode = shiftQueue_.episode, shift = shiftQueue_.shift;
    for (auto [key, field] : {std::pair{"_episodeId", &episode}, std::pair{"_shiftId", &shift},
                              std::pair{"_losingStreak", &losingStreak_}, std::pair{"_winningStreak", &winningStreak_}}) {
        const Kesh::LuaVar value = record.get(key);
        if (value.isNumber()) *field = value.toInt();
    }
    if (const Kesh::LuaVar meta = record.get("_metaDifficulty"); meta.isTrue()) metaDifficulty_ = storedInt(meta);
    const Kesh::LuaVar wallet = record.get("m");
    if (wallet.isTable())
        for (auto it = wallet.begin(); !it.atEnd(); ++it) wallet_[it.key.toString()] = storedInt(it.value);
    const Kesh::LuaVar seen = record.get("seenIntroductionObjects");
    if (seen.isTable())
        for (auto it = seen.begin(); !it.atEnd(); ++it)
            if (it.value.isString()) seenIntroductions_.insert(it.value.toString());
    loadShiftRecords(record);
    // The selected day, taken into the calendar (the next day to play, -1,
    // is taken as the first), is open.
    setEpisodeAndShiftId(std::clamp(episode, 1, kRecordEpisodes), std::clamp(shift, 1, kRecordShifts), false);
}
