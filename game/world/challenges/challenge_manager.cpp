#include "game/world/challenges/challenge_manager.h"

#include "files/data_manager.h"
#include "game/world/level/base_level.h"
#include "game/world/level/level_profile.h"
#include "game/world/challenges/challenge.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

ChallengeManager::ChallengeManager() {
    setLuaClass("ChallengeManager");
    Application* app = Application::instance;
    const LuaVar description = findDescription();
    if (!app || !app->getObjectFactory() || !description.isTable()) return;
    challenge_ = std::dynamic_pointer_cast<Challenge>(app->getObjectFactory()->createSharedFromTable(description));
    if (challenge_) challenge_->setOwner(this);
}

ChallengeManager::~ChallengeManager() {
    if (challenge_) challenge_->setOwner(nullptr);
}

void ChallengeManager::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<LuaObject>(state, "ChallengeManager", "LuaObject");
}

LuaVar ChallengeManager::findDescription() {
    Application* app = Application::instance;
    LevelProfile* profile = LevelProfile::current();
    if (!app || !app->getLuaState() || !profile) return LuaVar();
    const int challenge = profile->getChallengeNumber();
    const LuaVar table = app->getLuaState()->getGlobals().get(challenge > 0 ? "challenges" : "storyChallenges");
    const LuaVar episode = table.isTable() ? table.get(profile->getEpisode()) : LuaVar();
    return episode.isTable() ? episode.get(challenge > 0 ? challenge : profile->getStoryNumber()) : LuaVar();
}

bool ChallengeManager::checkCompletedAtShiftEnd() {
    if (!challenge_) return false;
    if (completedNow_) return true;
    if (!completedAtShiftEnd_ && !failed_ && challenge_->isCompletedAtShiftEnd()) completedAtShiftEnd_ = true;
    return completedNow_ || completedAtShiftEnd_;
}

bool ChallengeManager::checkScoreGoal(int star) {
    if (!challenge_ || completedNow_ || failed_) return false;
    if (!challenge_->isScoreGoalReached(star)) return false;
    // The challenge's own answer may have settled it meanwhile.
    if (!completedNow_ && !failed_) completedNow_ = true;
    return true;
}

utf8string ChallengeManager::description(const utf8string& suffix) {
    Application* app = Application::instance;
    if (!challenge_ || !app || !app->getDataManager()) return utf8string();
    utf8string text = app->getDataManager()->getText(challenge_->getDescriptionKey() + suffix);
    text.replaceAll("%g", utf8string::fromIntGrouped(challenge_->goal(), getDigitGroupingSymbol()));
    return text;
}

utf8string ChallengeManager::iconName(const utf8string& suffix) {
    LevelProfile* profile = LevelProfile::current();
    BaseLevel* level = BaseLevel::getCurrent();
    const int challenge = profile ? profile->getChallengeNumber() : 0;
    const utf8string name = challenge > 0 ? "challenge-icon" + utf8string::fromInt(challenge)
                                          : "story-challenge-icon" +
                                                utf8string::fromInt(profile ? profile->getStoryNumber() : 0);
    return name + suffix + ":" + (level ? level->getIconSection() : utf8string());
}
