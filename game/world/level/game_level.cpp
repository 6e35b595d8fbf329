#include "game/world/level/game_level.h"

#include <algorithm>

#include "script/lua_binding.h"

GameLevel::GameLevel() { setLuaClass("GameLevel"); }

void GameLevel::registerLuaClass(Kesh::LuaState* state) {
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<BaseLevel>(state, "GameLevel", "BaseLevel");
    if (cls.isTable())
        Kesh::LuaClassBinder<GameLevel>(state, cls).getter("score", [](GameLevel* l) { return l->getScore(); });
}

void GameLevel::createGui(const Kesh::LuaVar& hud, const Kesh::LuaVar& bar) {
    BaseLevel::createGui(hud, bar);
    coinTarget_ = dynamic_cast<Kesh::Sprite*>(findChild("2star_indicator", true));
}

void GameLevel::tick(int dt) {
    BaseLevel::tick(dt);
    scoreTimer_.update(dt);
}

int GameLevel::changed(int count, int64_t amount) {
    int64_t value = int64_t(count) + amount;
    if (scoreLimitsActive_)
        value = std::clamp<int64_t>(value, scoreMinimum_, std::max(scoreMinimum_, scoreMaximum_));
    scoreTimer_.setDuration(1000);
    scoreTimer_.reset();
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

void GameLevel::addScore(int64_t amount, bool alsoDisplayed) {
    score_ = changed(score_, amount);
    if (alsoDisplayed) displayedScore_ = changed(displayedScore_, amount);
}

void GameLevel::addDisplayedScore(int64_t amount) { displayedScore_ = changed(displayedScore_, amount); }

void GameLevel::setScoreLimits(int minimum, int maximum, bool active) {
    scoreMinimum_ = minimum;
    scoreMaximum_ = maximum;
    scoreLimitsActive_ = active;
}
