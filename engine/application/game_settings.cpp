#include "application/game_settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "core/debug_output.h"
#include "files/paths.h"
#include "script/application.h"
#include "window/input_messages.h"
#include "script/lua_state.h"

namespace Kesh {

namespace {

// Copies every pair of source into target; table values become new tables
// (the boot scripts' table.copy_into, deep, replacing what target held).
void copyPairs(LuaVar& target, const LuaVar& source) { target.copyInto(source, -1, true); }

// What a value of the file is, for a line on stderr.
utf8string describeValue(const LuaVar& value) {
    if (value.isNumber()) return std::isnan(value.toNumber()) ? utf8string("nan") : utf8string::format("%g", value.toNumber());
    if (value.isString()) return "the text \"" + value.toString() + "\"";
    if (value.isNil()) return "missing";
    return value.isTable() ? utf8string("a table") : utf8string("a value of another kind");
}

// What a saved volume reads as: a number, or a text that holds one and
// nothing else, kept within 0..1; NaN when it is neither.
double readVolume(const LuaVar& value) {
    double read = std::nan("");
    if (value.isNumber()) {
        read = value.toNumber();
    } else if (value.isString()) {
        const std::string text = value.toString().bytes();
        char* end = nullptr;
        const double parsed = std::strtod(text.c_str(), &end);
        while (end && std::isspace(static_cast<unsigned char>(*end))) ++end;
        if (!text.empty() && end && *end == '\0') read = parsed;
    }
    return std::isnan(read) ? read : std::clamp(read, 0.0, 1.0);
}

}  // namespace

utf8string registryFilePath() {
    // Without a saved-data folder (no user folder at all) the file stays in
    // the current folder, as the profiles do, never at the file system's root.
    Application* app = Application::instance;
    const utf8string folder = app ? app->getSavedDataDir() : utf8string();
    return folder.empty() ? utf8string("registry.lua") : folder + "/registry.lua";
}

LuaVar ensureRegistry(LuaState* state) {
    LuaVar engine = state->getEngineTable();
    LuaTableRef registry = engine["registry"];
    if (registry.isNil()) registry.setNewTable();
    return registry.toLuaVar();
}

void loadRegistry(LuaState* state) {
    ensureRegistry(state);
    // The file is data written by this program, but it lies in a folder
    // other programs can write: it runs without access to anything, and
    // only the table it builds is taken over. A file that does not load
    // gives nothing.
    const utf8string path = registryFilePath();
    utf8string failure;
    LuaVar data = state->runDataFile(path, &failure);
    LuaVar registry = data.get("Kesh").get("registry");
    if (registry.isTable()) {
        state->getEngineTable()["registry"] = registry;
    } else if (isRegularFile(path)) {
        // A damaged file is moved aside, so that the next save, which writes
        // the defaults, does not destroy what it still holds.
        const utf8string kept = keepDamagedFile(path, true);
        outputDebugText("Error: " + path + " does not load (" + failure + "); the settings start from their defaults" +
                        (kept.empty() ? utf8string(" and the file could not be kept.\n") : ", the file is kept as " + kept + ".\n"));
    }
}

bool writeRegistry(LuaState* state, bool syncFolder) {
    // A failure is named once, and again only after a write there went
    // well: the settings are saved at every change.
    static std::set<std::string> failed;
    const utf8string path = registryFilePath();
    utf8string reason;
    if (!state->serializeTable(ensureRegistry(state), "Kesh.registry", path, true, &reason, syncFolder).isNil()) {
        failed.erase(path.bytes());
        return true;
    }
    if (failed.insert(path.bytes()).second)
        outputDebugText("Error: " + path + " could not be written (" + reason +
                        "); the settings are not saved, and the file stays as it was.\n");
    return false;
}

utf8string ensureDeviceId(LuaState* state, bool& drawn) {
    LuaVar registry = ensureRegistry(state);
    utf8string id;
    registry.getString("uniqueDeviceId", id);
    drawn = id.empty();
    if (!drawn) return id;
    // Drawn from the system's entropy, not from the game's seeded
    // generator: that one may not exist yet, and a fixed game seed would
    // give every installation the same id.
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device entropy;
    std::uniform_int_distribution<int> pick(0, 35);
    std::string chars;
    for (int i = 0; i < 16; ++i) chars += kAlphabet[pick(entropy)];
    id = utf8string(chars);
    registry["uniqueDeviceId"] = id;
    return id;
}

GameSettings::GameSettings(LuaState* state) : state_(state) {
    settings_ = state->newTable();
    LuaVar volatileTable = state->newTable();
    volatileTable["volatile"] = true;
    settings_["volatile"] = volatileTable;
    settings_["fullscreen"] = true;
    settings_["usehints"] = true;
    settings_["customcursors"] = true;
    settings_["soundvolume"].assignNumber(1.0);
    settings_["musicvolume"].assignNumber(1.0);
    settings_["onlinescores"] = true;
    settings_["shutdowncorrect"] = true;
}

void GameSettings::load() { loadRegistry(state_); }

void GameSettings::init() {
    load();
    LuaVar registry = state_->getEngineTable().get("registry");
    modeDecided_ = registry.isTable() && !registry.get("fullscreen").isNil();
    if (registry.isTable()) copyPairs(settings_, registry);
    replaceUnusableValues();
    if (wasShutdownCorrect()) {
        // The crash mark need not reach the disk before play: the file is
        // whole either way (its bytes are synced before it replaces the old
        // one), and a power cut that undoes the replacement costs only the
        // mark, before the next save in the folder (the profiles') makes it
        // last. Its folder is not synced here, nor, on a first start, the
        // file, which replaces none.
        setBool("shutdowncorrect", false);
        save(false);
    } else {
        setBool("fullscreen", false);
        modeDecided_ = true;
    }
}

void GameSettings::replaceUnusableValues() {
    // A flag is read as true, a non-zero number or "true"; a volume must
    // read as a number (it is kept within 0..1 when read). The crash mark
    // is left as it is: anything but a normal exit's mark means a crash.
    // A volume that is not a number from 0 to 1 is named and replaced by
    // what it reads as: a text holding a number by that number, one out of
    // range by the nearest end, anything else by the default.
    const GameSettings defaults(state_);
    for (const char* key : {"fullscreen", "usehints", "customcursors", "onlinescores", "soundvolume", "musicvolume"}) {
        const LuaVar value = settings_.get(key);
        const LuaVar fallback = defaults.settings_.get(key);
        const bool volume = fallback.isNumber();
        utf8string used = "the default " + fallback.asString();
        if (volume) {
            const double read = readVolume(value);
            if (value.isNumber() && read == value.toNumber()) continue;
            if (!std::isnan(read)) {
                settings_[key].assignNumber(read);
                used = utf8string::format("%g", read);
            } else {
                settings_[key] = fallback;
            }
        } else {
            if (value.isBoolean() || value.isNumber() || value.isString()) continue;
            settings_[key] = fallback;
        }
        outputDebugTextOnce("settings value " + std::string(key),
                            "Error: " + registryFilePath() + ": \"" + key + "\" is " + describeValue(value) +
                                (volume ? ", not a volume from 0 to 1" : ", not a flag") + "; " + used + " is used.\n");
    }
}

bool GameSettings::startFullscreen(bool gameChoice) {
    if (!modeDecided_) {
        setFullscreen(gameChoice);
        modeDecided_ = true;
    }
    return isFullscreen();
}

bool GameSettings::save(bool syncFolder) {
    load();
    // The file's first write carries the installation's id too, so that
    // the profiles, which need it next, do not write the file once more.
    bool drawn = false;
    ensureDeviceId(state_, drawn);
    LuaVar registry = ensureRegistry(state_);
    copyPairs(registry, settings_);
    return writeRegistry(state_, syncFolder);
}

void GameSettings::setBool(const char* key, bool value) { settings_[key] = value; }

bool GameSettings::getBool(const char* key) const { return settings_.get(key).toBool(); }

void GameSettings::setNumber(const char* key, double value) { settings_[key].assignNumber(value); }

namespace {
// A volume read back from the file: 0 to 1, the default (full) when it is
// no number at all.
float savedVolume(const LuaVar& value) {
    const double v = value.toDouble();
    if (std::isnan(v)) return 1.0f;
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}
}  // namespace

float GameSettings::soundVolume() const { return savedVolume(settings_.get("soundvolume")); }

float GameSettings::musicVolume() const { return savedVolume(settings_.get("musicvolume")); }

void GameSettings::onMessage(const Message& message) {
    if (message.id != MessageId::FullScreenChanged) return;
    auto value = message.getData<bool>();
    // The window reports its mode also when it only applies the stored one:
    // the file is written only for a change.
    if (!value || isFullscreen() == value->value) return;
    setFullscreen(value->value);
    save();
}

}  // namespace Kesh
