/*
 * Picks the shift's challenge from the Lua setup tables, builds it through the class registry and
 * owns it. It also keeps three outcome latches that only ever go from false to true: completed
 * now, completed at the shift's end, and failed. Completing now and failing each block the other.
 * The level is told once through onChallengeCompleted or onChallengeFailed. Scripts reach the
 * challenge through Lua methods that forward to it and answer a default value when there is no
 * challenge. The manager also derives the progress fraction, the description text and the icon
 * that the challenge bar shows.
 */
#include "game/world/challenges/challenge_manager.h"

#include <algorithm>

#include "core/debug_output.h"
#include "files/data_manager.h"
#include "game/world/challenges/challenge.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_notes.h"
#include "game/world/level/level_profile.h"
#include "game/world/objects/object.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

using namespace Kesh;

// A nil entry is returned from silently. A non-table entry is reported first and then returned
// from. Reports are keyed by the entry's place, so the same place is named only once however many
// shifts start there.
ChallengeManager::ChallengeManager() {
    setLuaClass("ChallengeManager");
    Application* app = Application::instance;
    utf8string place;
    const LuaVar description = findDescription(&place);
    if (!description.isNil() && !description.isTable())
        outputDebugTextOnce("challenge entry " + place.bytes(),
                            "Error: " + LevelNotes::describingFiles() + ": the challenge entry " + place + " is " +
                                LevelNotes::describe(description) + ", not a table; the shift has no challenge.\n");
    // Without an application or a factory nothing is built, and every later call answers as if
    // there were no challenge.
    if (!app || !app->getObjectFactory() || !description.isTable()) return;
    // Only a class the game makes challenges of is asked for: the factory
    // would tell the player of any other in a message box without a word
    // of where it was asked for.
    const LuaVar className = description.get("class");
    ObjectFactory& factory = *app->getObjectFactory();
    // If the class is not a string or is unknown, challenge_ stays null. An object that is not a
    // Challenge also leaves it null, because dynamic_pointer_cast yields null. Both cases reach
    // the report below.
    if (className.isString() && factory.canCreateShared(className.toString()))
        challenge_ = std::dynamic_pointer_cast<Challenge>(factory.createSharedFromTable(description));
    if (challenge_) {
        // The owner link is cleared in the destructor, so a challenge still held elsewhere is not
        // left pointing at a destroyed manager.
        challenge_->setOwner(this);
        return;
    }
    const utf8string what = className.isString() ? "the class \"" + className.toString() + "\", which is no challenge kind"
                                                 : utf8string("no class");
    outputDebugTextOnce("challenge entry " + place.bytes(),
                        "Error: " + LevelNotes::describingFiles() + ": the challenge entry " + place + " has " + what +
                            "; the shift has no challenge.\n");
}

ChallengeManager::~ChallengeManager() {
    if (challenge_) challenge_->setOwner(nullptr);
}

namespace {

// Binds the Lua method to a call on the manager's challenge (none without
// one); the call's answer, or R() without a challenge.
template <typename R, typename... Args>
void forward(LuaClassBinder<ChallengeManager>& binder, const char* name, R (Challenge::*hook)(Args...)) {
    // R() is the default answer when there is no challenge: false for bool, 0 for numbers, and
    // nothing for void. Arguments are passed on by value.
    binder.method(name, [hook](ChallengeManager* manager, Args... args) -> R {
        Challenge* challenge = manager->getChallenge().get();
        if (!challenge) return R();
        return (challenge->*hook)(args...);
    });
}

}  // namespace

void ChallengeManager::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<LuaObject>(state, "ChallengeManager", "LuaObject");
    if (!cls.isTable()) return;
    LuaClassBinder<ChallengeManager> binder(state, cls);
    forward(binder, "setupEventChallenge", &Challenge::setupEventChallenge);
    forward(binder, "onEventProgress", &Challenge::onEventProgress);
    forward(binder, "onEventCompleted", &Challenge::onEventCompleted);
    forward(binder, "onEventFailed", &Challenge::onEventFailed);
    forward(binder, "onMouseFound", &Challenge::onMouseFound);
    forward(binder, "onMouseHidden", &Challenge::onMouseHidden);
    // Bound by hand rather than through forward. The name is taken by value, and nothing is
    // returned whether or not a challenge exists.
    binder.method("onRestock", [](ChallengeManager* manager, utf8string name, int count) {
        if (Challenge* challenge = manager->getChallenge().get()) challenge->onRestock(name, count);
    });
    forward(binder, "onGrowProductsPicked", &Challenge::onGrowProductsPicked);
}

namespace {

// The setup table "name"[episode][number]; nil when there is none.
LuaVar setupTable(const char* name, int episode, int number) {
    // Each level of the lookup is checked for a table, so a missing level gives nil instead of an
    // error. For example, "challenges"[2][7] with no challenges[2] answers nil.
    Application* app = Application::instance;
    if (!app || !app->getLuaState()) return LuaVar();
    const LuaVar table = app->getLuaState()->getGlobals().get(name);
    const LuaVar inEpisode = table.isTable() ? table.get(episode) : LuaVar();
    return inEpisode.isTable() ? inEpisode.get(number) : LuaVar();
}

}  // namespace

// The lookup uses the challenge number, not the shift. The shift appears only in the message and
// in the key that makes the report once-only.
bool ChallengeManager::checkChallengeEntry(int episode, int shift, int challenge) {
    if (setupTable("challenges", episode, challenge).isTable()) return true;
    outputDebugTextOnce(utf8string::format("challenge day %d %d", episode, shift).bytes(),
                        utf8string::format("challenges: episode %d, shift %d (challenge day %d) has no entry in "
                                           "\"challenges\"[%d][%d]; the day is played for its star\n",
                                           episode, shift, challenge, episode, challenge));
    return false;
}

// A challenge number above 0 selects "challenges" with that number. Zero or a negative number
// selects "storyChallenges" with the story number. For example, episode 3 with challenge 0 and
// story 5 gives "storyChallenges[3][5]". The place is written even when no table is there, so
// reports name the spot that was looked up. It is left untouched when there is no application, Lua
// state or profile.
LuaVar ChallengeManager::findDescription(utf8string* place) {
    Application* app = Application::instance;
    LevelProfile* profile = LevelProfile::current();
    if (!app || !app->getLuaState() || !profile) return LuaVar();
    const int challenge = profile->getChallengeNumber();
    const char* global = challenge > 0 ? "challenges" : "storyChallenges";
    const int number = challenge > 0 ? challenge : profile->getStoryNumber();
    if (place) *place = utf8string::format("%s[%d][%d]", global, profile->getEpisode(), number);
    return setupTable(global, profile->getEpisode(), number);
}

// The latch is set before the level is told, so a call back into completeNow or failNow from the
// level answers false.
bool ChallengeManager::completeNow() {
    if (!challenge_ || completedNow_ || failed_) return false;
    completedNow_ = true;
    if (GameLevel* level = GameLevel::getCurrentGameLevel()) level->onChallengeCompleted();
    return true;
}

bool ChallengeManager::failNow(int delayMs) {
    if (!challenge_ || completedNow_ || failed_) return false;
    failed_ = true;
    if (GameLevel* level = GameLevel::getCurrentGameLevel()) level->onChallengeFailed(delayMs);
    return true;
}

// A latched completion answers true without asking the challenge again. The shift-end judgement is
// asked for only until it first succeeds, and never after a failure.
bool ChallengeManager::checkCompletedAtShiftEnd() {
    if (!challenge_) return false;
    if (completedNow_) return true;
    if (!completedAtShiftEnd_ && !failed_ && challenge_->isCompletedAtShiftEnd()) {
        if (GameLevel* level = GameLevel::getCurrentGameLevel()) level->onChallengeCompleted();
        completedAtShiftEnd_ = true;
    }
    return completedNow_ || completedAtShiftEnd_;
}

// Answers true whenever the challenge reports that this star is its goal, even when completeNow
// found nothing left to do.
bool ChallengeManager::checkScoreGoal(int star) {
    if (!challenge_ || completedNow_ || failed_) return false;
    if (!challenge_->isScoreGoalReached(star)) return false;
    // The challenge's own answer may have settled it meanwhile.
    completeNow();
    return true;
}

// For goal 4 and progress 3 the result is 0.75. Goal 5 with progress 7 clamps to 1. Progress -2
// gives 0. Goal 0 with progress 3 clamps to min(3, 0) = 0 and divides by 1, giving 0.
float ChallengeManager::progressFraction() const {
    if (!challenge_) return 0.0f;
    const int goal = challenge_->goal(), progress = challenge_->getProgress();
    const int clamped = progress <= 0 ? 0 : std::min(progress, goal);
    return float(clamped) / float(goal >= 1 ? goal : 1);
}

// Every "%g" in the looked-up text is replaced by the goal, formatted with the data's digit
// grouping symbol.
utf8string ChallengeManager::description(const utf8string& suffix) {
    Application* app = Application::instance;
    if (!challenge_ || !app || !app->getDataManager()) return utf8string();
    utf8string text = app->getDataManager()->getText(challenge_->getDescriptionKey() + suffix);
    text.replaceAll("%g", utf8string::fromIntGrouped(challenge_->goal(), getDigitGroupingSymbol()));
    return text;
}

// The challenge's own image takes precedence. Otherwise the image comes from the resource manager
// under iconResourceName. The result is null when there is no resource manager.
std::shared_ptr<Image> ChallengeManager::iconName(const utf8string& suffix) {
    if (challenge_ && challenge_->getIconImage()) return challenge_->getIconImage();
    Application* app = Application::instance;
    ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    return resources ? resources->getImage(iconResourceName(suffix)) : nullptr;
}

// For example, challenge 0 with story 4, an empty suffix and no level gives
// "story-challenge-icon4:". Without a profile the name is built from story number 0.
utf8string ChallengeManager::iconResourceName(const utf8string& suffix) const {
    LevelProfile* profile = LevelProfile::current();
    BaseLevel* level = BaseLevel::getCurrent();
    const int challenge = profile ? profile->getChallengeNumber() : 0;
    const utf8string name = challenge > 0 ? "challenge-icon" + utf8string::fromInt(challenge)
                                          : "story-challenge-icon" +
                                                utf8string::fromInt(profile ? profile->getStoryNumber() : 0);
    return name + suffix + ":" + (level ? level->getIconSection() : utf8string());
}
