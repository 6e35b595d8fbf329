/*
 * Builds and runs the container dialog that hosts one minigame, and turns its result into hearts
 * for a patient. `create` looks up the minigame's script description, picks a variation, merges
 * defaults, parameters and that variation into a game table, and has the current scene build the
 * container, whose `setup` installs the game sprite. `installGame` resets the score and the timer,
 * trims the heart times to the level and marks them on the time bar. The state then moves from
 * Waiting to Playing when the show animation ends, to Finished once through `finish`, and on to
 * Ending and Ended in `tick`. On close, `onClose` flies the earned hearts to the station's patient
 * and reports the count to the challenge and the station; `countedIn_` makes sure the level counts
 * the game open only once.
 */
#include "game/minigames/minigame.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

#include "core/debug_output.h"
#include "files/data_manager.h"
#include "game/progress/game_statistics.h"
#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"
#include "game/sprites/sprite_ext.h"
#include "game/world/challenges/challenge.h"
#include "game/world/characters/character.h"
#include "game/world/characters/health_sprite.h"
#include "game/world/characters/patient.h"
#include "game/world/level/base_level.h"
#include "game/world/level/game_level.h"
#include "game/world/level/level_layer.h"
#include "game/world/level/level_notes.h"
#include "game/world/level/whole_numbers.h"
#include "game/world/stations/treatment_step.h"
#include "game/world/stations/work_station.h"
#include "media/sound/modifier_sound.h"
#include "modifiers/easing.h"
#include "modifiers/modifier_alpha.h"
#include "modifiers/modifier_blink.h"
#include "modifiers/modifier_calls.h"
#include "modifiers/modifier_delay.h"
#include "modifiers/modifier_transform.h"
#include "resources/resource_manager.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_geometry.h"
#include "script/lua_state.h"
#include "sprites/label.h"
#include "sprites/sprite.h"

using Kesh::LuaVar;
using Kesh::utf8string;

namespace {

// Length of the growth from scale 0 in `startShowAnimation`.
constexpr int kShowScaleMs = 400;
// Length of the fade to transparent in `endMinigame`, before the dialog closes.
constexpr int kEndFadeMs = 300;
// Each flying heart waits this much longer than the one before: the third heart starts after 900
// ms.
constexpr int kHeartFlightGapMs = 450;
// Once the fill is in its last third it alternates frames 2 and 3, each for half of this cycle
// (300 ms).
constexpr int kBlinkCycleMs = 600;
// The longest a finished game stays up before it ends.
constexpr int kMaxCloseDelayMs = 10000;
// The most heart times a game has (a patient holds far fewer hearts).
constexpr int kMaxHeartTimes = 10;

// Whether the profile has finished the minigame's tutorial (the table of
// finished tutorials is made when missing).
bool hasSeenTutorial(const utf8string& name) {
    // With no player this answers false, so `create` offers the tutorial.
    Player* player = getCurrentPlayer();
    if (!player) return false;
    LuaVar table = player->getLuaTable();
    if (!table.isTable()) return false;
    // The missing tables are written into the player's own table, so even a plain query leaves
    // them there.
    if (!table.rawGetField("properties").isTable()) table["properties"].setNewTable();
    LuaVar properties = table.rawGetField("properties");
    if (!properties.rawGetField("hasSeenMinigamesTutorial").isTable())
        properties["hasSeenMinigamesTutorial"].setNewTable();
    // Keyed by the minigame's name; nil or false counts as not seen.
    return properties.rawGetField("hasSeenMinigamesTutorial").get(name).isTrue();
}

// Whether the registry can make an object of the class: a native class or
// one the scripts derive from a native one.
bool classExists(Kesh::Application& app, const utf8string& name) {
    // A native factory answers first; otherwise the script helper must return a string for the
    // name.
    if (app.getObjectFactory() && app.getObjectFactory()->hasFactory(name)) return true;
    const LuaVar topMost = app.getLuaState()->getGlobals().get("getTopMostCppClassName");
    // A missing or uncallable helper means the class does not exist.
    return topMost.isCallable() && topMost.call(LuaVar(app.getLuaState().get(), name)).isString();
}

// A new table holding a deep copy of the source's fields (none for a source
// that is no table).
LuaVar freshCopy(Kesh::LuaState* state, const LuaVar& source) {
    LuaVar copy = state->newTable();
    if (source.isTable()) copy.copyInto(source, -1, true);
    return copy;
}

// A number of a script table as whole milliseconds: truncated, saturated
// to the int range, NaN and anything that is no number as 0.
int wholeMs(const LuaVar& value) { return value.isNumber() ? WholeNumbers::fromNumber(value.toNumber()) : 0; }

// A close delay of the game's script as whole milliseconds from 0 to
// kMaxCloseDelayMs: absent is 0; negative, NaN or no number is 0 and
// beyond the cap (infinite too) the cap, each named once for the class.
int closeDelayOf(const LuaVar& value, const utf8string& className, const char* key) {
    // Only a key that is absent is silent; every other out-of-range value gets a note.
    if (value.isNil()) return 0;
    // A value that is no number becomes NaN, which fails both tests below and so ends up as 0.
    const double ms = value.isNumber() ? value.toNumber() : std::nan("");
    // In range the value is truncated: 1500.7 gives 1500.
    if (ms >= 0 && ms <= kMaxCloseDelayMs) return int(ms);
    // NaN and -5 give 0 here; 20000 and +infinity give the cap.
    const int used = ms > kMaxCloseDelayMs ? kMaxCloseDelayMs : 0;
    // The note's key joins the class and the key, so each pair is named once.
    Kesh::outputDebugTextOnce("minigame close delay " + className.bytes() + "." + key,
                              utf8string::format("Minigame \"%s\": \"%s\" is %s, not a number of milliseconds "
                                                 "from 0 to %d; %d is used.\n",
                                                 className.c_str(), key, LevelNotes::describe(value).c_str(), kMaxCloseDelayMs, used));
    return used;
}

// The level's multipliers of the heart times for the profile's difficulty:
// valueMultipliers.minigameHeartTimeMul[difficulty + 1]; nil without them.
LuaVar heartTimeMultipliers(BaseLevel* level) {
    // A level whose script table is missing gives nil, and every heart time then keeps a factor of
    // 1.
    if (!level || !level->getLuaTable().isTable()) return LuaVar();
    const LuaVar all = level->getLuaTable().get("valueMultipliers");
    const LuaVar perDifficulty = all.isTable() ? all.get("minigameHeartTimeMul") : LuaVar();
    if (!perDifficulty.isTable()) return LuaVar();
    Player* player = getCurrentPlayer();
    // Lua lists start at 1, so difficulty 0 reads entry 1; without a player, difficulty 1 reads
    // entry 2.
    return perDifficulty.get((player ? player->getDifficulty() : 1) + 1);
}

// Plays the sound once at full volume, centred; nothing when it is missing.
void playOnce(const char* name) {
    if (std::shared_ptr<Kesh::Sound> sound = Kesh::ModifierSound::findSound(name)) sound->play(1.0f, 0.0f, 1.0f, false);
}

// The first "%s" (else "%g", else "%d") of the text replaced by value; the
// rest of the text stays as it is, so that a text is never a format.
utf8string fillPlaceholder(const utf8string& text, const utf8string& value) {
    // Only the first kind of placeholder found is replaced, once: "%d of %d" with "5" gives "5 of
    // %d".
    std::string bytes = text.bytes();
    for (const char* placeholder : {"%s", "%g", "%d"}) {
        const size_t at = bytes.find(placeholder);
        if (at == std::string::npos) continue;
        bytes.replace(at, 2, value.bytes());
        break;
    }
    return utf8string(bytes);
}

}  // namespace

Minigame::Minigame() {
    // Scripts see the object as a "Minigame" until a derived script class replaces this.
    setLuaClass("Minigame");
    // The container plays its own sound.
    setPlayShowHideSound(false);
    // Centred for now; `startShowAnimation` may replace this with a pivot at the patient's head.
    setPivotMode(Kesh::AnchorCenter);
}

// Releases the level's count without restarting the shift clock, unlike `onHide`.
Minigame::~Minigame() { leaveLevel(false); }

// --- creation ------------------------------------------------------------------------------

Kesh::SmartPtr<Minigame> Minigame::create(const utf8string& name, const LuaVar& parameters) {
    // Without an application or a Lua state, nothing can be built, and nothing is said.
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::LuaState* state = app ? app->getLuaState().get() : nullptr;
    if (!state) return nullptr;
    if (!classExists(*app, name)) {
        Kesh::debugPrintf("Minigame: the scripts define no minigame class \"%s\"; it does not open.\n", name.c_str());
        return nullptr;
    }
    Kesh::SceneManager* scenes = app->getSceneManager().get();
    Kesh::Scene* scene = scenes ? scenes->getCurrentScene() : nullptr;
    // The container is a dialog of the current scene, so a scene is required.
    if (!scene) {
        Kesh::debugPrintf("Minigame: there is no current scene for the minigame \"%s\"; it does not open.\n",
                          name.c_str());
        return nullptr;
    }

    // A tutorial is offered only to a profile that has not finished it; "Boss" never gets one by
    // default.
    bool tutorial = !hasSeenTutorial(name) && name != "Boss";
    // When the global is a boolean, it forces the choice either way, "Boss" included.
    const LuaVar always = state->getGlobals().get("ALWAYS_MINIGAME_TUTORIAL");
    if (always.isBoolean()) tutorial = always.toBool();

    // The global table named after the minigame holds its container class and its variations.
    const LuaVar description = state->getGlobals().get(name);
    utf8string containerClass = "Minigame";
    if (description.isTable() && description.get("containerClass").isString())
        containerClass = description.get("containerClass").toString();
    if (!classExists(*app, containerClass)) {
        Kesh::debugPrintf("Minigame: the scripts define no container class \"%s\" for the minigame \"%s\"; it does not open.\n",
                          containerClass.c_str(), name.c_str());
        return nullptr;
    }
    // The container class's global table supplies "gameDefaults" and "containerDefaults"; when it
    // is no table, both start empty.
    const LuaVar container = state->getGlobals().get(containerClass);

    // Each game gets its own copy of the class's defaults: the parameters
    // and the variation of one call (the patient, the heart list cut to the
    // level) reach no later game of the class.
    LuaVar game = freshCopy(state, container.isTable() ? container.get("gameDefaults") : LuaVar());
    // The parameters override the class's defaults; they are copied into the container's setup as
    // well.
    if (parameters.isTrue()) game.copyInto(parameters, -1, true);

    const LuaVar variations = description.isTable() ? description.get("variations") : LuaVar();
    const bool noVariations = !variations.isTable() || variations.countPairs() == 0;
    if (noVariations)
        Kesh::outputDebugTextOnce("minigame variations " + name.bytes(),
                                  utf8string::format("Minigame \"%s\": \"variations\" is %s, not a table of the "
                                                     "games to play; without a time limit the game closes as lost "
                                                     "as it starts.\n",
                                                     name.c_str(),
                                                     variations.isTable() ? "an empty table"
                                                                          : LevelNotes::describe(variations).c_str()));
    // Each variation records its own key as "variation", so the copy merged into the game still
    // knows which one it is. This writes into the shared description table.
    if (variations.isTable())
        for (const auto& entry : variations)
            if (entry.value.isTable()) entry.value.rawSetField("variation", entry.key);
    // With "variationChoices", only the variations listed there are candidates, in that order. A
    // key with no variation is skipped: choices {"easy","hard"} with only "easy" defined leave
    // just that one.
    LuaVar candidates = variations;
    const LuaVar choices = game.get("variationChoices");
    if (choices.isTable()) {
        candidates = state->newTable();
        for (const auto& entry : choices) {
            const LuaVar chosen = variations.isTable() ? variations.get(entry.value.asString()) : LuaVar();
            if (!chosen.isNil()) candidates.append(chosen);
        }
    }

    LuaVar chosen;
    // A tutorial takes the first candidate that this loop meets with a true "tutorial" field.
    if (tutorial && candidates.isTable()) {
        for (const auto& entry : candidates) {
            if (entry.value.isTable() && entry.value.get("tutorial").isTrue()) {
                chosen = entry.value;
                break;
            }
        }
    }
    // Otherwise the script's weighted picker draws by each candidate's "chance"; without a picker,
    // no variation is merged.
    if (!chosen.isTable()) {
        const LuaVar pick = state->getGlobals().get("randomFromWeightedTable");
        if (pick.isCallable()) {
            lua_State* L = pick.interpreter();
            const int base = lua_gettop(L);
            pick.pushOn(L);
            // The arguments are pushed by hand so that an empty candidate list goes to the picker
            // as nil.
            candidates.isEmpty() ? lua_pushnil(L) : candidates.pushOn(L);
            lua_pushstring(L, "chance");
            chosen = pick.callWithPushedArgs(2, base);
        }
    }
    // The order of precedence is class defaults, then parameters, then the chosen variation.
    if (chosen.isTable()) game.copyInto(chosen, -1, true);
    // Set last, so that neither the parameters nor a variation can rename the game; "class" lets
    // the factory build the game by that name.
    game["minigameClassName"] = name;
    game["class"] = name;

    // The container's setup starts from "containerDefaults"; the parameters are merged after
    // "class" and "gameDesc", so they can override both.
    LuaVar setup = freshCopy(state, container.isTable() ? container.get("containerDefaults") : LuaVar());
    setup["class"] = containerClass;
    setup["gameDesc"] = game;
    if (parameters.isTrue()) setup.copyInto(parameters, -1, true);

    // Building the dialog runs `setup`, which installs the game from "gameDesc".
    Kesh::Dialog* dialog = scene->createDialog(setup);
    // A container class that is not derived from Minigame makes this null.
    Kesh::SmartPtr<Minigame> result(dynamic_cast<Minigame*>(dialog));
    if (!result || !result->getGame()) {
        Kesh::debugPrintf("Minigame: the minigame \"%s\" made %s; it does not open.\n", name.c_str(),
                          result ? "no game" : "no Minigame container");
        // A failed container is taken out of the scene again, so it never shows.
        if (dialog) scene->removeDialog(dialog);
        return nullptr;
    }
    result->noVariations_ = noVariations;
    // This is ORed in, because `installGame` may already have set it for heart times that are not
    // above 0.
    result->cannotEnd_ = result->cannotEnd_ || noVariations;
    // A game that cannot be played gets no tutorial: it ends as it starts.
    if (tutorial && !result->cannotEnd_ && !result->getLuaTable().get("noResident").isTrue())
        result->tutorialState_ = 1;
    return result;
}

void Minigame::setup(const LuaVar& table) {
    DialogEx::setup(table);
    // Only a boolean "timed" changes the default.
    const LuaVar timed = luaMember("timed");
    if (timed.isBoolean()) timed_ = timed.toBool();
    back_ = getChild<Kesh::Sprite>("back");
    timebar_ = getChild<Kesh::Sprite>("timebar");
    timebarFill_ = getChild<Kesh::Sprite>("timebar_fill");
    portrait_ = getChild<Kesh::Sprite>("portrait");
    // Scripts see "back" as the child, or nil when there is none, never an old value.
    if (back_) luaMember("back").assignObject(back_.get());
    else luaMember("back") = LuaVar();
    // The child lookups come first, so the game installed below finds the bar and the back already
    // set.
    setupResident();

    const LuaVar description = table.isTable() ? table.get("gameDesc") : LuaVar();
    if (description.isTable()) setGame(description);
}

void Minigame::setGame(const LuaVar& value) {
    // A game that is a container again makes no game of its own: a
    // description naming itself as its game would go on without end.
    static bool makingGame = false;
    if (makingGame) {
        Kesh::debugPrintf("Minigame: the game of a minigame is a minigame container; it gets no game of its own.\n");
        return;
    }
    Kesh::Sprite* existing = nullptr;
    // An existing native sprite is installed as it is, without the factory.
    if (value.getCppObject(existing) && existing) {
        installGame(existing);
        return;
    }
    Kesh::SmartPtr<Kesh::Sprite> made;
    Kesh::Application* app = Kesh::Application::instance;
    if (value.isTable() && app && app->getObjectFactory()) {
        makingGame = true;
        made = app->getObjectFactory()->createFromTable<Kesh::Sprite>(value);
        makingGame = false;
    }
    // When nothing was made, this still resets the container and leaves it without a game, which
    // `create` reports.
    installGame(made.get());
}

// --- the game ----------------------------------------------------------------------------------

Kesh::KeshVector<double> Minigame::scaledThresholds() const {
    // Heart times are read fresh from the game's "hearts" on each call, so a trimmed or changed
    // list shows at once.
    Kesh::KeshVector<double> times;
    const LuaVar hearts = game_ ? LuaVar(game_->luaMember("hearts")) : LuaVar();
    if (!hearts.isTable()) return times;
    const LuaVar multipliers = heartTimeMultipliers(BaseLevel::getCurrent());
    const int count = int(hearts.length());
    for (int i = 1; i <= count; ++i) {
        const LuaVar m = multipliers.isTable() ? multipliers.get(i) : LuaVar();
        const double factor = m.isNumber() ? m.toNumber() : 1.0;
        // Each time is truncated, then scaled by the level's multiplier and that heart's
        // difficulty factor: {30000, 20000} with 1.5 and factors {1, 0.8} gives {45000, 24000}. A
        // factor that is no number counts as 1.
        times.pushBack(double(wholeMs(hearts.get(i))) * minigameTimeMultiplier_ * factor);
    }
    return times;
}

void Minigame::installGame(Kesh::Sprite* game) {
    // Every result field is reset before the new game is looked at, so a replaced game starts from
    // nothing.
    score_ = 0;
    goal_ = 1.0f;
    timer_.setDuration(0);
    timer_.setActive(true);
    timer_.reset();
    timeAccumulator_ = 0;
    penaltyTime_ = 0;
    state_ = Waiting;
    won_ = false;
    // Back to the create-time verdict; the heart check below may set it again.
    cannotEnd_ = noVariations_;
    game_ = game;
    className_ = utf8string();
    headerId_ = utf8string();
    if (!game) return;
    // Keeps the game alive while its scripts run below; its `onShow` may install another game.
    const Kesh::SmartPtr<Kesh::Sprite> hold(game);

    className_ = LuaVar(game->luaMember("className")).asString();
    const LuaVar header = game->luaMember("headerId");
    // Without a "headerId", the class name picks the goal text.
    headerId_ = header.isString() ? header.toString() : className_;
    // Without a "headerId" the class names the game's texts: one the
    // scripts do not define is a mistake of the game's table (a minigame
    // without variations, named already, gives none), and the minigame's
    // own name stands in for it there (its tutorial is still remembered
    // under the class's name).
    const utf8string minigameName = LuaVar(game->luaMember("minigameClassName")).asString();
    // Example: "className" "Foo" names no class, and the game was created as "Bar"; then the texts
    // become "Bar"'s.
    if (Kesh::Application* app = Kesh::Application::instance;
        !header.isString() && app && app->getLuaState() && !game->luaMember("className").isNil() &&
        !minigameName.empty() && className_ != minigameName && !classExists(*app, className_)) {
        Kesh::outputDebugTextOnce("minigame class " + minigameName.bytes() + " " + className_.bytes(),
                                  utf8string::format("Minigame \"%s\": its game's \"className\" is %s, which is "
                                                     "no class the scripts define; its texts are \"%s\"'s.\n",
                                                     minigameName.c_str(),
                                                     LevelNotes::describe(game->luaMember("className")).c_str(),
                                                     minigameName.c_str()));
        headerId_ = minigameName;
    }
    // A game not yet in this dialog is placed before the tutorial node in the child order, else
    // added as a component.
    if (game->getParent() != this) {
        if (Kesh::GameNode* tutorial = findChild("tutorial", true))
            Kesh::GameNode::insertBefore(tutorial, game);
        else
            addComponent(game, false);
    }
    game->luaMember("minigame").assignObject(this);
    // Half the game's width at installation, for the scripts; it is not updated afterwards.
    game->luaMember("midX") = game->getWidth() / 2;

    inputBlockingTutorialStates_.clear();
    const LuaVar blocking = game->luaMember("inputBlockingTutorialStates");
    if (blocking.isTable())
        for (const auto& entry : blocking) inputBlockingTutorialStates_.pushBack(wholeMs(entry.value));

    // The markers of a previous game are dropped before new ones are made.
    for (const auto& heart : heartSprites_)
        if (heart) heart->setObsolete(true);
    heartSprites_.clear();

    // Only a timed container trims the heart list and marks the bar.
    if (timed_) {
        BaseLevel* level = BaseLevel::getCurrent();
        LuaVar hearts = game->luaMember("hearts");
        if (hearts.isTable()) {
            // The level may allow fewer hearts, and no game more than
            // kMaxHeartTimes: the shortest times go.
            const int listed = int(hearts.length());
            // Twelve listed times give 10, with a note; the level's "maxMinigameHearts" may then
            // lower the count, or raise it up to the cap again.
            int count = std::min(listed, kMaxHeartTimes);
            if (listed > kMaxHeartTimes)
                Kesh::outputDebugTextOnce("minigame hearts count " + className_.bytes(),
                                          utf8string::format("Minigame \"%s\": %d heart times; the first %d are used.\n",
                                                             className_.c_str(), listed, kMaxHeartTimes));
            if (level) count = level->wholeDifficultyValue("maxMinigameHearts", float(count));
            count = std::min(count, kMaxHeartTimes);
            while (count >= 0 && int(hearts.length()) > count) hearts[hearts.length()] = LuaVar();
        }
        // The current multiplier is the default when the difficulty gives none.
        if (level) minigameTimeMultiplier_ = level->getDifficultyValue("minigameTimeMultiplier", nullptr, minigameTimeMultiplier_);
        const Kesh::KeshVector<double> times = scaledThresholds();
        // The first, and longest, heart time is the whole limit: {45000, 24000} gives 45000 ms.
        if (!times.empty()) timer_.setDuration(WholeNumbers::fromNumber(times[0]));
        const int duration = timer_.getDuration();
        // Heart times none of which lies ahead: no heart can be earned and
        // no time runs out.
        if (!times.empty() && duration <= 0) {
            cannotEnd_ = true;
            Kesh::outputDebugTextOnce("minigame hearts " + className_.bytes(),
                                      utf8string::format("Minigame \"%s\": no heart time is above 0 ms; the game "
                                                         "closes as lost as it starts.\n",
                                                         className_.c_str()));
        }
        const float width = timebar_ ? timebar_->getWidth() : 0.0f;
        Kesh::Application* app = Kesh::Application::instance;
        Kesh::ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
        // A marker sits at (1 - t/duration) of the bar's width. With a 45000 ms limit, t = 24000
        // and a 200-wide bar, that is about 93; the first heart sits at 0.
        for (int i = 0; duration > 0 && timebar_ && i < times.size(); ++i) {
            const double t = double(WholeNumbers::fromNumber(times[i]));
            Kesh::SmartPtr<Kesh::Sprite> heart(
                new Kesh::Sprite(0, 14, resources ? resources->getImage("timebar_heart:minigames") : nullptr));
            heart->setX(float(std::clamp(1.0 - t / duration, 0.0, 1.0)) * width);
            heart->setAnchorMode(Kesh::AnchorCenter);
            // Frame 1 is the look of a heart still to be earned; `runClock` turns it to 0 once
            // that time passes.
            heart->setFrame(1);
            timebar_->addChild(heart.get());
            heartSprites_.pushBack(heart);
        }
    }
    // Without a time limit there is no bar to show.
    if (!isTimed()) {
        // The pointers are cleared as well, so that `runClock` and the layout skip the bar.
        for (Kesh::SmartPtr<Kesh::Sprite>* bar : {&timebar_, &timebarFill_}) {
            if (*bar) (*bar)->setObsolete(true);
            *bar = nullptr;
        }
    }

    game->connectCommands(this);
    // The game's `onShow` runs before the goal check, so it can set the goal, or install another
    // game.
    game->luaMember("onShow").callMethodIfCallable();
    if (game_.get() != game) return;  // the game's onShow installed another
    // A goal already met, for instance a goal of 0, finishes the game before it is even shown.
    if (goalReached()) finish();
    showPatientProfile();
    if (auto* goal = getChild<Kesh::Label>("goal")) goal->setText(goalText());
}

utf8string Minigame::goalText() const {
    if (headerId_.empty()) return utf8string();
    // Lowercase ASCII letters are raised, so headerId "catchPills" gives "MINIGAME_CATCHPILLS".
    std::string id = "MINIGAME_" + headerId_.bytes();
    for (char& c : id)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    Kesh::Application* app = Kesh::Application::instance;
    const utf8string text = app && app->getDataManager() ? app->getDataManager()->getText(utf8string(id)) : utf8string();
    // A goal of 1200 fills in as "1,200" when the grouping symbol is a comma; a goal that is not
    // finite shows as 0.
    const double goal = std::isfinite(goal_) ? double(goal_) : 0.0;
    return fillPlaceholder(text, utf8string::fromIntGrouped(WholeNumbers::fromNumber(goal), Kesh::getDigitGroupingSymbol()));
}

Kesh::Sprite* Minigame::getHeart(int index) const {
    // An index outside the markers gives null, for Lua too.
    return index >= 0 && index < heartSprites_.size() ? heartSprites_[index].get() : nullptr;
}

// --- layout and showing ----------------------------------------------------------------------

void Minigame::layout() {
    DialogEx::layout();
    const Kesh::PointF view = BaseLevel::windowSize();
    const float height = getHeight();
    // The dialog is fitted to the window's height less 20 units and never enlarged: 800 high in a
    // 700 window gives 0.85. A height of 0 keeps scale 1.
    const float fit = height > 0 ? (view.y - 20) / height : 1.0f;
    const float scale = std::isfinite(fit) && fit > 0 ? std::min(fit, 1.0f) : 1.0f;
    setScaleX(scale);
    setScaleY(scale);
    // Centred on the view once more as it is drawn now, scaled and in the
    // parent it is shown in (a level's layer may be moved or scaled): its
    // middle goes to the view's middle, measured in the parent's units.
    const Kesh::PointF target(view.x / 2, view.y / 2), middle = localToScreen(getWidth() / 2, getHeight() / 2);
    Kesh::PointF by(target.x - middle.x, target.y - middle.y);
    if (Kesh::GameNode* parent = getParent()) {
        // Both points are taken into the parent's space, so that the shift allows for a moved or
        // scaled layer.
        const Kesh::PointF a = parent->screenToLocal(target.x, target.y), b = parent->screenToLocal(middle.x, middle.y);
        by = Kesh::PointF(a.x - b.x, a.y - b.y);
    }
    if (std::isfinite(by.x) && std::isfinite(by.y)) setPosition(Kesh::PointF(getX() + by.x, getY() + by.y));
    // The scripts' layouts run after the final scale and place: the container's first, then the
    // game's.
    luaMember("onLayout").callMethodIfCallable();
    if (game_) game_->luaMember("onLayout").callMethodIfCallable();
}

void Minigame::onShow() {
    BaseLevel* level = BaseLevel::getCurrent();
    // The shift's timer stands still while a minigame is up; `leaveLevel` restarts it.
    if (auto* shift = dynamic_cast<GameLevel*>(level)) shift->setTimerActive(false);
    // The level counts this dialog once, however often it is shown; `leaveLevel` releases the
    // count.
    if (level && !countedIn_.alive()) {
        countedIn_ = level;
        level->minigameOpened();
    }
    // Shown over the level's play, in its layer for minigames.
    if (Kesh::GameNode* layer = level ? level->getLayer(BaseLevel::kMinigameLayer) : nullptr; layer && getParent() != layer) {
        // Keeps the dialog alive between its removal from the old parent and its addition to the
        // layer.
        const Kesh::SmartPtr<Minigame> hold(this);
        if (getParent()) getParent()->removeChild(this);
        layer->addChild(this);
    }
    // The container plays its own pop-up sound; the dialog's show sound is turned off again in
    // case it was changed.
    playOnce("mini-game_pop-up:sound");
    setPlayShowHideSound(false);
    DialogEx::onShow();
    // Without a show animation the game starts at once.
    if (!getShowHideAnimation() && state_ == Waiting) onShowAnimationFinished();
    if (const Kesh::SmartPtr<WorkStation> station{getStation()}) station->onMinigameShown();
}

Kesh::ModifierPtr Minigame::startShowAnimation() {
    const Kesh::ModifierPtr group = getShowHideAnimation();
    // Without an animation group there is nothing to grow, and null is returned.
    if (!group) return nullptr;
    // Laid out first, so that the target scale and position are final before the head's point is
    // measured.
    layout();
    // It grows out of the patient's head (else the heroine's).
    Kesh::GameNode* from = getPatient();
    if (!from) {
        BaseLevel* level = BaseLevel::getCurrent();
        from = level ? level->getHero() : nullptr;
    }
    auto* head = dynamic_cast<SpriteExt*>(from);
    if (head) {
        // The head's point is converted into the dialog's own coordinates and offset by the
        // anchor, so the growth starts over that head.
        const Kesh::PointF point = Kesh::GameNode::convertPoint(head->getOverheadPosition(), head, this);
        Kesh::AnchorPoint pivot;
        pivot.mode = Kesh::AnchorCustom;
        pivot.point = Kesh::PointF(point.x + anchor.point.x, point.y + anchor.point.y);
        setPivot(pivot);
    } else {
        setPivotMode(Kesh::AnchorCenter);
    }
    // The scale that the layout chose is the target of the growth from 0.
    const float scale = scaleX;
    setScaleX(0);
    setScaleY(0);
    auto grow = Kesh::ModifierScale::create(this, scale, kShowScaleMs);
    grow->setCurve(Kesh::easeIn);
    // The callback holds only a weak reference, so a dialog destroyed during the animation is left
    // alone.
    Kesh::WeakRef<Minigame> self(this);
    return group->add(grow)->add(Kesh::ModifierFunction::create(this, [self] {
        if (Kesh::SmartPtr<Minigame> minigame = self.lock()) minigame->onShowAnimationFinished();
    }));
}

void Minigame::onShowAnimationFinished() {
    DialogEx::onShowAnimationFinished();
    // A game finished already (a goal reached as it was installed) stays so.
    if (state_ >= Finished) return;
    state_ = Playing;
    // The clock restarts here, so the time of the show animation is never counted.
    timer_.setActive(true);
    timer_.reset();
    timeAccumulator_ = 0;
    // The game's "onStart" runs once play has begun.
    if (game_) game_->luaMember("onStart").callMethodIfCallable();
    // Nothing would end it: it ends lost now.
    if (cannotEnd_ && !isTimed()) finish();
}

// --- the clock ---------------------------------------------------------------------------------

void Minigame::tick(int dt) {
    DialogEx::tick(dt);
    // Keeps the dialog alive through scripts, such as "endMinigame", that may close it.
    const Kesh::SmartPtr<Minigame> hold(this);
    if (state_ == Finished) {
        // The close delay counts down in real time: 1500 ms at 16 ms ticks lasts about 94 ticks. A
        // negative dt does not add time.
        closeDelay_ -= std::max(dt, 0);
        if (closeDelay_ > 0) return;
        state_ = Ending;
    }
    if (state_ == Ending) {
        // The end waits until the pointer is released and no tutorial is running; after that,
        // input is turned off.
        if (pressed_ || tutorialState_ > 0) return;
        setInputActive(false);
        // While scripts forbid the end, the game stays in Ending with its input off.
        if (!allowMinigameEnd_) return;
        state_ = Ended;
        // A script "endMinigame" replaces the native fade and close.
        const LuaVar end = luaMember("endMinigame");
        if (end.isCallable())
            luaMember("endMinigame").callMethod();
        else
            endMinigame();
        return;
    }
    // The clock runs only while playing with a time limit and outside the tutorial.
    if (state_ != Playing || !isTimed() || tutorialState_ > 0) return;
    runClock(dt);
}

void Minigame::runClock(int dt) {
    const LuaVar multiplier = luaMember("timeMultiplier");
    // A "timeMultiplier" that is no number, or not finite, counts as 1.
    double factor = multiplier.isNumber() ? multiplier.toNumber() : 1.0;
    if (!std::isfinite(factor)) factor = 1.0;
    const double old = timeAccumulator_;
    timeAccumulator_ += double(std::max(dt, 0)) * factor;
    // The timer advances by the change in the truncated total, so fractions carry over: with a
    // factor of 0.5 and 15 ms ticks, it moves 7 ms, then 8 ms.
    timer_.update(WholeNumbers::fromNumber(std::trunc(timeAccumulator_) - std::trunc(old)));

    const int hearts = heartsToReward();
    for (int j = 0; j < heartSprites_.size(); ++j) {
        Kesh::Sprite* heart = heartSprites_[j].get();
        // With 2 hearts still earnable and three markers, the frames are 1, 1, 0; each change
        // blinks the marker.
        const int wanted = j + 1 <= hearts ? 1 : 0;
        if (!heart || heart->getFrame() == wanted) continue;
        if (Kesh::ModifierPtr animation = Kesh::newSceneAnimation(utf8string()))
            animation->add(Kesh::ModifierBlink::create(heart, 1.0f, 0.0f, 80, 80, 0, 0, 2, Kesh::easeInOut));
        heart->setFrame(wanted);
    }

    const float f = timerProgress();
    if (timebarFill_) {
        Kesh::Sprite& fill = *timebarFill_;
        const float left = fill.getLeft() + 4, top = fill.getTop();
        // The fill is clipped to the time left, inside a 4-unit margin on each side: 208 wide at a
        // quarter used shows 150.
        fill.setClipRect(left, top, left + (1 - f) * (fill.getWidth() - 8), top + fill.getHeight());
        // The fill uses frame 0 for the first third of the time and frame 1 for the second, then
        // blinks.
        if (f < 1.0f / 3) {
            fill.setFrame(0);
        } else if (f < 2.0f / 3) {
            fill.setFrame(1);
        } else {
            fillBlinkTime_ += std::max(dt, 0);
            while (fillBlinkTime_ > kBlinkCycleMs) fillBlinkTime_ -= kBlinkCycleMs;
            fill.setFrame(fillBlinkTime_ >= kBlinkCycleMs / 2 ? 3 : 2);
        }
    }
    // The time is up.
    if (f >= 1) finish();
}

int Minigame::getTimeUsed() const {
    // The sum is 64-bit, so a penalty near the int limit cannot overflow; the result never exceeds
    // the limit.
    const int64_t used = int64_t(timer_.time()) + penaltyTime_;
    return int(std::min<int64_t>(timer_.getDuration(), used));
}

float Minigame::timerProgress() const {
    const int duration = timer_.getDuration();
    // Without a limit, the progress stays 0, so the time never runs out.
    return duration > 0 ? float(getTimeUsed()) / float(duration) : 0.0f;
}

// --- score and result --------------------------------------------------------------------------

bool Minigame::goalReached() const {
    // A goal that is 0, negative or NaN counts as reached.
    if (!(goal_ > 0)) return true;
    // A score of 3 against a goal of 4 is 0.75, so not yet reached.
    return std::min(score_ / goal_, 1.0f) >= 1.0f;
}

bool Minigame::isWon() const {
    // Without a time limit, a game wins whenever it can end at all.
    if (!isTimed()) return !cannotEnd_;
    // Using the whole limit loses, even when the goal is met.
    return getTimeUsed() < timer_.getDuration() && goalReached();
}

void Minigame::incMinigameScore(float value) {
    score_ += value;
    if (goalReached()) finish();
}

void Minigame::gameWon() {
    // Adds a whole goal to the score, then checks as a score would.
    score_ += goal_;
    if (goalReached()) finish();
}

void Minigame::gameOver() { finish(); }

void Minigame::addPenalty(double ms) {
    // Penalties during the tutorial or after the end are ignored; the milliseconds are truncated
    // and the sum saturates.
    if (tutorialState_ > 0 || state_ >= Finished) return;
    penaltyTime_ = WholeNumbers::saturated(int64_t(penaltyTime_) + WholeNumbers::fromNumber(ms));
}

void Minigame::finish() {
    // The result is fixed once: a score after the end, or a second call in
    // one tick, changes nothing.
    if (state_ >= Finished) return;
    const Kesh::SmartPtr<Minigame> hold(this);
    // The game's "onFinish" runs first and may finish the game itself.
    if (game_) game_->luaMember("onFinish").callMethodIfCallable();
    if (state_ >= Finished) return;  // the game's onFinish finished it
    state_ = Finished;
    // The win is fixed here, from the time used and the score at this moment.
    won_ = isWon();
    const char* key = won_ ? "closeDelayWon" : "closeDelayLost";
    // Each result has its own delay, read from the game: "closeDelayWon" or "closeDelayLost".
    closeDelay_ = game_ ? closeDelayOf(game_->luaMember(key), className_, key) : 0;
    if (isTimed()) playOnce(won_ ? "minigame_successful:sound" : "minigame_unsuccessful:sound");
}

int Minigame::heartsToReward() const {
    // A lost game gives no hearts.
    if (state_ >= Finished && !won_) return 0;
    const int used = getTimeUsed();
    const Kesh::KeshVector<double> times = scaledThresholds();
    // Counts the heart times still ahead: with times {45000, 24000, 12000} and 20000 ms used, it
    // gives 2. Time used up to the 45000 ms limit gives 0.
    for (int i = 0; i < times.size(); ++i)
        if (float(used) >= float(times[i])) return i;
    return int(times.size());
}

void Minigame::endMinigame() {
    BaseLevel* level = BaseLevel::getCurrent();
    Kesh::ModifierPtr root = level ? level->getAnimationRoot() : nullptr;
    // The level's animation root is preferred, and a new scene animation is the fallback.
    if (!root) root = Kesh::newSceneAnimation(utf8string());
    Kesh::WeakRef<Minigame> self(this);
    auto close = [self] {
        if (Kesh::SmartPtr<Minigame> minigame = self.lock()) minigame->close();
    };
    if (!root) {
        // Without any animation root, the dialog closes at once, with no fade.
        close();
        return;
    }
    root->add(Kesh::ModifierAlpha::create(this, 0.0f, kEndFadeMs))->add(Kesh::ModifierFunction::create(this, close));
}

// --- closing ---------------------------------------------------------------------------------

void Minigame::onClose() {
    DialogEx::onClose();
    // The hearts are counted once here; the patient may accept fewer.
    int hearts = heartsToReward();
    Player* player = getCurrentPlayer();
    // A profile with a tutorial state of -1 and at least 3 hearts masters this class.
    if (tutorialState_ == -1 && hearts >= 3 && player) {
        player->getStatistics().addMasteredMinigame(className_);
        player->checkTrophyProgress(QXTrophyManager::kMinigamesTrophy, true);
    }
    const Kesh::SmartPtr<WorkStation> station{getStation()};
    // Hearts fly only for a won, timed game at a station with a patient.
    if (station && isFinished() && won_ && isTimed()) {
        if (Patient* patient = station->getFirstPatient()) hearts = flyHeartsToPatient(patient, hearts);
    }
    if (auto* shift = dynamic_cast<GameLevel*>(BaseLevel::getCurrent()))
        if (const std::shared_ptr<Challenge> challenge = shift->currentChallenge())
            challenge->onMinigameFinished(className_, hearts);
    // The station is told last, after the hearts and the challenge.
    if (station) station->onMinigameClosed();
}

int Minigame::flyHeartsToPatient(Patient* patient, int hearts) {
    // The patient's limit decides how many hearts go; that clamped count is returned.
    hearts = patient->clampHeartChange(hearts);
    BaseLevel* level = BaseLevel::getCurrent();
    Kesh::GameNode* top = level ? level->getTopLayer() : nullptr;
    const std::shared_ptr<Kesh::ModifierRoot> root = level ? level->getAnimationRoot() : nullptr;
    HealthSprite* bar = patient->getHealthSprite();
    // Without a top layer or an animation root, no heart flies, but the clamped count still holds.
    if (!top || !root) return hearts;
    Kesh::GameNode* floaters = level->getFloaterLayer();
    const Kesh::SmartPtr<Patient> holdPatient(patient);
    for (int i = 0; i < hearts; ++i) {
        // The highest marker goes first: with 3 hearts, markers 2, 1 and 0, starting after 0, 450
        // and 900 ms.
        Kesh::Sprite* heart = getHeart(hearts - 1 - i);
        if (!heart) continue;
        // Moved to the top layer, so the heart outlives the closing dialog at the same place on
        // screen.
        Kesh::GameNode::reparentKeepingPosition(top, heart);
        if (bar) {
            // The start point is taken into the floater layer's space, or the top layer's when
            // there is none.
            const Kesh::PointF from = Kesh::GameNode::convertPoint(heart->getPosition(), top, floaters ? floaters : top);
            Kesh::WeakRef<HealthSprite> weakBar(bar);
            Kesh::WeakRef<Patient> weakPatient(patient);
            const bool several = hearts > 1;
            root->add(Kesh::ModifierFunction::create(bar, [weakBar, weakPatient, from, i, several] {
                if (Kesh::SmartPtr<HealthSprite> health = weakBar.lock())
                    health->flyHeartIn(from, i, several, weakPatient.lock().get());
            }));
        }
        const Kesh::ModifierPtr grow =
            root->add(Kesh::ModifierDelay::create(i * kHeartFlightGapMs))->add(Kesh::ModifierScale::create(heart, 4.0f, 200));
        const Kesh::ModifierPtr fade = grow->also(Kesh::ModifierAlpha::create(heart, 0.0f, 200));
        fade->add(Kesh::makeModifierObsolete(heart));
    }
    return hearts;
}

void Minigame::onHide() {
    DialogEx::onHide();
    // Leaving by hiding restarts the shift clock if no other minigame is open.
    leaveLevel(true);
}

void Minigame::leaveLevel(bool restartClock) {
    BaseLevel* level = countedIn_.alive() ? countedIn_.getUnchecked() : nullptr;
    // Cleared before use, so a second call, from the destructor for instance, does nothing.
    countedIn_.reset();
    if (!level) return;
    level->minigameClosed();
    // The shift clock runs again once no minigame holds the level.
    if (auto* shift = dynamic_cast<GameLevel*>(level); shift && restartClock && shift->getOpenMinigames() == 0)
        shift->setTimerActive(true);
}

// --- the station and the patient -----------------------------------------------------------------

void Minigame::setStation(WorkStation* station) {
    station_ = station;
    // The station's first occupant becomes the patient; an empty seat keeps the patient already
    // set.
    Character* occupant = station ? station->getOccupant(0) : nullptr;
    if (occupant) setPatient(occupant);
}

WorkStation* Minigame::getStation() const { return station_.alive() ? station_.getUnchecked() : nullptr; }

Character* Minigame::getPatient() const {
    // A patient set explicitly comes first; otherwise the station's first occupant is used, live.
    if (patient_.alive()) return patient_.getUnchecked();
    WorkStation* station = getStation();
    return station ? station->getOccupant(0) : nullptr;
}

void Minigame::setPatient(Character* patient) { patient_ = patient; }

// --- script class --------------------------------------------------------------------------------

void Minigame::registerLuaClass(Kesh::LuaState* state) {
    // Lets step dialogs open minigames by name through `create`.
    StepDialog::setMinigameMaker([](const utf8string& name, const LuaVar& parameters) {
        return Kesh::SmartPtr<Kesh::Dialog>(create(name, parameters).get());
    });
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<DialogEx>(state, "Minigame", "DialogEx");
    if (!cls.isTable()) return;
    // "active" is true only while Playing; "finished", "state" and "timerProgress" read the same
    // fields that `tick` and `runClock` use.
    Kesh::LuaClassBinder<Minigame>(state, cls)
        .getter("score", [](Minigame* self) { return self->getScore(); })
        .getter("goal", [](Minigame* self) { return self->getGoal(); })
        .setter("goal", [](Minigame* self, float goal) { self->setGoal(goal); })
        .getter("heartsToReward", [](Minigame* self) { return self->heartsToReward(); })
        .getter("active", [](Minigame* self) { return self->getState() == Playing; })
        .getter("finished", [](Minigame* self) { return self->isFinished(); })
        .getter("state", [](Minigame* self) { return self->getState(); })
        .getter("tutorialActive", [](Minigame* self) { return self->isTutorialActive(); })
        .getter("tutorialState", [](Minigame* self) { return self->getTutorialState(); })
        .setter("tutorialState", [](Minigame* self, int state) { self->setTutorialState(state); })
        .getter("patient", [](Minigame* self) -> Kesh::LuaObject* { return self->getPatient(); })
        .setter("patient", [](Minigame* self, Character* patient) { self->setPatient(patient); })
        .getter("treatment", [](Minigame* self) -> Kesh::LuaObject* { return self->getTreatment(); })
        .getter("timerProgress", [](Minigame* self) { return self->timerProgress(); })
        .getter("game", [](Minigame* self) -> Kesh::LuaObject* { return self->getGame(); })
        .setter("allowMinigameEnd", [](Minigame* self, bool allow) { self->setAllowMinigameEnd(allow); })
        .setter("expression", [](Minigame* self, int e) { self->expression(e); })
        .method("onTutorialFinished", [](Minigame* self) { self->onTutorialFinished(); })
        .method("scoreEffect",
                [](Minigame* self, Kesh::GameNode* node, Kesh::PointF offset, float scale, bool flag) {
                    self->scoreEffect(node, offset, scale, flag);
                })
        .method("incMinigameScore", [](Minigame* self, float value) { self->incMinigameScore(value); })
        .method("gameWon", [](Minigame* self) { self->gameWon(); })
        .method("gameOver", [](Minigame* self) { self->gameOver(); })
        .method("addPenalty", [](Minigame* self, double ms) { self->addPenalty(ms); })
        .method("getHeart", [](Minigame* self, int index) -> Kesh::LuaObject* { return self->getHeart(index); })
        .method("showResidentMessage",
                [](Minigame* self, utf8string textId, int e, utf8string kind, Kesh::PointF position) {
                    self->showResidentMessage(textId, e, kind, position);
                })
        .method("setResidentEmotion",
                [](Minigame* self, utf8string emotion, Kesh::PointF position, float scale) {
                    self->setResidentEmotion(emotion, position, scale);
                })
        .method("removeResidentMessage", [](Minigame* self) { self->removeResidentMessage(); })
        .method("hideResidentDialog", [](Minigame* self) { self->hideResidentDialog(); })
        .method("onShowAnimationFinished", [](Minigame* self) { self->onShowAnimationFinished(); })
        .method("setGame", [](Minigame* self, LuaVar value) { self->setGame(value); })
        .method("endMinigame", [](Minigame* self) { self->endMinigame(); })
        .method("doWrongEffect", [](Minigame* self) { self->doWrongEffect(); });
}
