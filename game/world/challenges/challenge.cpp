#include "game/world/challenges/challenge.h"

#include "game/world/level/level_profile.h"
#include "script/lua_binding.h"
#include "script/lua_safe.h"

using namespace Kesh;

Challenge::Challenge() { setLuaClass("Challenge"); }

void Challenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<LuaObject>(state, "Challenge", "LuaObject");
}

void Challenge::setup(const LuaVar& table) {
    LuaObject::setup(table);
    if (LevelProfile* profile = LevelProfile::current()) {
        const utf8string episode = utf8string::fromInt(profile->getEpisode());
        const int challenge = profile->getChallengeNumber();
        descriptionKey_ = challenge > 0 ? "CHALLENGE" + episode + "_" + utf8string::fromInt(challenge)
                                        : "STORY_CHALLENGE" + episode + "_" +
                                              utf8string::fromInt(profile->getStoryNumber());
    }
    if (!table.isTable()) return;
    if (table.get("description").isString()) descriptionKey_ = table.get("description").toString();
    if (table.get("goal").isNumber()) goal_ = int(LuaSafe::truncateToInt(table.get("goal").toNumber()));
    table.getString("id", id_);
    table.getBool("bar", showBar_);
    table.getBool("failable", failable_);
}
