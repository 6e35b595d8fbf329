#include "application/player_manager.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include <lua.hpp>

#include "application/game_settings.h"
#include "core/debug_output.h"
#include "files/paths.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "script/object_factory.h"

namespace Kesh {

// --- AbstractPlayer ---------------------------------------------------------

AbstractPlayer::AbstractPlayer(const utf8string& playerName) : name(playerName) {
    setLuaClass("AbstractPlayer");
    if (luaTable.isTrue()) (*this)["properties"].setNewTable();
}

void AbstractPlayer::setup(const LuaVar& record) {
    LuaObject::setup(record);
    utf8string recordName;
    if (record.getString("_name", recordName)) name = recordName;
    int recordRevision = 0;
    if (record.getInt("_rev", recordRevision)) revision = recordRevision;
}

void AbstractPlayer::saveTo(LuaVar& record) {
    record["_name"] = name;
    record["_rev"].assignNumber(revision);
    record["properties"] = luaTable.rawGetField("properties");
}

void AbstractPlayer::mergeFrom(AbstractPlayer& other) {
    if (other.revision > revision) revision = other.revision;
    LuaVar merge = luaTable.rawGetField("mergeProperties");
    if (!merge.isFunction()) merge = luaTable.get("mergeProperties");
    if (!merge.isFunction()) return;
    lua_State* L = luaTable.interpreter();
    LuaStackGuard guard(L);
    int base = lua_gettop(L);
    merge.pushOn(L);
    luaTable.pushOn(L);
    luaTable.rawGetField("properties").pushOn(L);
    other.luaTable.rawGetField("properties").pushOn(L);
    merge.callWithPushedArgs(3, base);
}

void AbstractPlayer::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<LuaObject>(state, "AbstractPlayer", "LuaObject");
    LuaClassBinder<AbstractPlayer>(state, cls).readOnly("name", &AbstractPlayer::getName);
}

// --- ObservedPlayerFile -------------------------------------------------------

bool ObservedPlayerFile::reportChange(const char* fileName, int length, int) {
    if (!fileName) return true;
    std::lock_guard<std::mutex> hold(lock_);
    changed_.pushBack(utf8string(fileName, static_cast<size_t>(length > 0 ? length : 0)));
    return true;
}

bool ObservedPlayerFile::reportChangeEx(int, const char* fileName, int length, int further) {
    return reportChange(fileName, length, further);
}

KeshVector<utf8string> ObservedPlayerFile::takeChanges() {
    std::lock_guard<std::mutex> hold(lock_);
    KeshVector<utf8string> taken;
    std::swap(taken, changed_);
    return taken;
}

// --- PlayerManager --------------------------------------------------------------

namespace {

utf8string savedDataDir() {
    Application* app = Application::instance;
    return app ? app->getSavedDataDir() : utf8string();
}

utf8string inSavedData(const char* fileName) {
    utf8string dir = savedDataDir();
    return dir.empty() ? utf8string(fileName) : dir + "/" + fileName;
}

}  // namespace

PlayerManager::PlayerManager(LuaState* state)
    : iTask("PlayerManager"), state_(state), observed_("players.dtt", inSavedData("players.dtt"), utf8string()) {
    getUniqueDeviceId();
}

utf8string PlayerManager::getPlayersFilePath() const { return inSavedData("players.dtt"); }

void PlayerManager::reportDamagedFile(const utf8string& fallback, const utf8string& reason) {
    damagedWhy_ = "which did not load (" + reason + ")";
    outputDebugText("Error: " + damagedFile_ + " does not load (" + reason + "); " +
                    (fallback.empty() ? utf8string("the game starts without profiles")
                                      : "the profiles are read from " + fallback) +
                    ", and the file is kept beside the next save.\n");
}

// The old file is only read, never written: it stays for the player.
void PlayerManager::reportDamagedOldFile(const utf8string& path, const utf8string& reason) {
    outputDebugText("Error: " + path + " does not load (" + reason +
                    "); the game starts without profiles, and the file is left as it is.\n");
}

bool PlayerManager::load() {
    if (!state_) return false;
    unloadedRecords_.clear();
    utf8string path = getPlayersFilePath();
    if (!state_->isValidScriptFile(path)) {
        // A file that is there but does not load is kept for the player:
        // the next save makes a copy of it before writing a new one.
        const bool damaged = isRegularFile(path);
        if (damaged) damagedFile_ = path;
        path = inSavedData("players.dat");
        if (!state_->isValidScriptFile(path)) {
            if (damaged) reportDamagedFile(utf8string());
            if (isRegularFile(path)) reportDamagedOldFile(path, "damaged or cut short");
            return false;
        }
        if (damaged) reportDamagedFile(path);
    }
    // Profiles are data: the file runs without access to anything, in a
    // folder that other programs can write.
    loadedFile_ = path;
    utf8string failure;
    LuaVar data = state_->runDataFile(path, &failure);
    LuaVar store = data.get("playerManager");
    if (!store.isTrue()) {
        if (path == getPlayersFilePath()) {
            damagedFile_ = path;
            reportDamagedFile(utf8string(), failure);
        } else {
            reportDamagedOldFile(path, failure);
        }
        return false;
    }
    LuaVar revisions = store.get("revisions");
    if (revisions.isTable()) {
        for (auto it = revisions.begin(); !it.atEnd(); ++it)
            revisions_[it.key.asString()] = it.value.toInt();  // clamped to the int range
    }
    Application* app = Application::instance;
    ObjectFactory* factory = app ? app->getObjectFactory().get() : nullptr;
    LuaVar records = store.get("players");
    if (records.isTable()) {
        for (auto it = records.begin(); !it.atEnd(); ++it) {
            // Only a class the game makes profiles of is asked for: the
            // factory would tell the player about any other in a message box.
            const LuaVar recordClass = it.value.isTable() ? it.value.get("class") : LuaVar();
            const bool known = factory && recordClass.isString() && factory->canCreateShared(recordClass.toString());
            auto player =
                known ? std::dynamic_pointer_cast<AbstractPlayer>(factory->createSharedFromTable(it.value)) : nullptr;
            if (player) {
                players.pushBack(player);
                continue;
            }
            // A record that makes no profile (of a class this game does not
            // know, say one a later version wrote) is written back as read.
            unloadedRecords_.pushBack(it.value);
            utf8string recordName;
            it.value.getString("_name", recordName);
            const LuaVar className = it.value.get("class");
            const utf8string what =
                !it.value.isTable()    ? utf8string("a record that is no profile")
                : className.isString() ? "the profile \"" + recordName + "\" of class \"" + className.toString() + "\""
                                       : "the profile \"" + recordName + "\" without a class";
            outputDebugText("Error: " + path + ": " + what + " cannot be loaded; it is kept in the file as it is.\n");
        }
    }
    if (players.size() == 0) return true;
    // Exactly the profile that ends up current is made active.
    LuaVar currentName = store.get("currentPlayer");
    std::shared_ptr<AbstractPlayer> chosen = players[players.size() - 1];
    if (currentName.isString()) {
        for (const auto& p : players) {
            if (p->getName() == currentName.toString()) {
                chosen = p;
                break;
            }
        }
    }
    setCurrentPlayer(chosen);
    // Selecting writes the store, so one read from "players.dat" is written
    // again as "players.dtt".
    if (currentName.isString()) save();
    return true;
}

void PlayerManager::preserveDamagedFile() {
    if (damagedFile_.empty()) return;
    const utf8string kept = keepDamagedFile(damagedFile_, false);
    // Said for what it is: a file too large, say, is not damaged.
    const utf8string file = damagedFile_ + ", " + damagedWhy_ + ",";
    outputDebugText(kept.empty() ? "Error: " + file + " could not be kept; it is written over.\n"
                                 : "The file " + file + " is kept as " + kept + ".\n");
    damagedFile_ = utf8string();
}

bool PlayerManager::save(bool syncFolder) {
    if (!state_) return false;
    for (const auto& p : players) revisions_[toSafeFileName(p->getName())] = p->getRevision();
    LuaVar store = state_->newTable();
    LuaVar revisions = state_->newTable();
    store["revisions"] = revisions;
    for (const auto& [safeName, revision] : revisions_) revisions[safeName].assignNumber(revision);
    if (current) store["currentPlayer"] = current->getName();
    LuaVar list = state_->newTable();
    store["players"] = list;
    for (const auto& p : players) {
        LuaVar record = list.appendNewTable();
        p->saveTo(record);
        // Loading creates each profile by its record's "class": a profile
        // class that does not name itself is named by its Lua class, so its
        // record is not dropped at the next start.
        if (record.get("class").isNil()) {
            LuaVar className = p->getLuaTable().getMetatable().get("__name");
            if (className.isString()) record["class"] = className;
        }
    }
    for (const LuaVar& record : unloadedRecords_) list.append(record);
    const utf8string path = getPlayersFilePath();
    // A profile that skipped stored values is written without them: the
    // file as it was read is kept first.
    for (const auto& p : players) {
        if (!p->hasSkippedStoredValues()) continue;
        p->setSkippedStoredValues(false);
        if (damagedFile_.empty() && loadedFile_ == path && isRegularFile(path)) {
            damagedFile_ = path;
            damagedWhy_ = "as it was read, with the values the game skipped";
        }
    }
    preserveDamagedFile();
    utf8string reason;
    const bool written = !state_->serializeTable(store, "playerManager", path, scrambleOnSave_, &reason, syncFolder)
                             .isNil();
    if (written) {
        failedSaves_.erase(path);
        return true;
    }
    if (!noticeGiven_) noticeDue_ = true;
    if (failedSaves_.insert(path).second)
        outputDebugText("Error: " + path + " could not be written (" + reason +
                        "); the profiles are not saved, and the file stays as it was.\n");
    return false;
}

bool PlayerManager::hasPlayer(const utf8string& playerName) const {
    const utf8string safe = toSafeFileName(playerName);
    for (const auto& p : players) {
        if (toSafeFileName(p->getName()) == safe) return true;
    }
    return false;
}

std::shared_ptr<AbstractPlayer> PlayerManager::findPlayer(const utf8string& playerName) const {
    utf8string wanted = playerName;
    if (wanted.empty()) {
        if (!current) return nullptr;
        wanted = current->getName();
    }
    const utf8string safe = toSafeFileName(wanted);
    for (const auto& p : players) {
        if (toSafeFileName(p->getName()) == safe) return p;
    }
    return nullptr;
}

void PlayerManager::selectPlayer(const utf8string& playerName) {
    for (const auto& p : players) {
        if (p->getName() == playerName) {
            setCurrentPlayer(p);
            break;
        }
    }
    save();
}

void PlayerManager::setCurrentPlayer(const std::shared_ptr<AbstractPlayer>& player) {
    std::shared_ptr<AbstractPlayer> old = current;
    if (old) old->setActive(false);
    current = player;
    if (current) current->setActive(true);
    publishCurrentPlayer();
}

void PlayerManager::removePlayer(const utf8string& playerName) {
    std::shared_ptr<AbstractPlayer> player = findPlayer(playerName);
    if (!player) return;
    if (player == current) setCurrentPlayer(nullptr);
    const utf8string safe = toSafeFileName(player->getName());
    // The profile's own revision counts too (it may be newer than the last
    // save), so that revisions of one name only grow across deletions.
    auto it = revisions_.find(safe);
    const int last = std::max(it == revisions_.end() ? 0 : it->second, player->getRevision());
    revisions_[safe] = last < INT_MAX ? last + 1 : last;
    players.remove(player);
    save();
}

int PlayerManager::getRevision(const utf8string& playerName) const {
    auto it = revisions_.find(toSafeFileName(playerName));
    return it == revisions_.end() ? 1 : it->second;
}

void PlayerManager::publishCurrentPlayer() {
    if (!state_) return;
    LuaTableRef global = state_->getGlobal("player");
    if (current)
        global = current->getLuaTable();
    else
        global.setNil();
}

utf8string PlayerManager::getUniqueDeviceId() {
    if (!deviceId_.empty() || !state_) return deviceId_;
    loadRegistry(state_);
    bool drawn = false;
    deviceId_ = ensureDeviceId(state_, drawn);
    if (drawn) writeRegistry(state_);
    return deviceId_;
}

void PlayerManager::update(int) {
    // No synchronising service reports changes of the profile file on this
    // platform; reports, should one arrive, are dropped each frame.
    observed_.takeChanges();
    if (noticeDue_ && saveFailureNotice_ && saveFailureNotice_()) {
        noticeDue_ = false;
        noticeGiven_ = true;
    }
}

}  // namespace Kesh
