#pragma once
// GameLevel: the shift-playing level. Lua class "GameLevel" on "BaseLevel",
// created by that name through the game's class registry: its setup
// (initFromLua) builds the whole room from the level script's description
// and starts the game, so the level leaves the registry in phase 1 (the
// shop), 2 (the start animation) or 3 (the shift).
//
// Phases: 0 created, 1 shop open, 2 start animation, 3 shift running (also
// after the close, until the room has emptied), 4 shift over (waiting for
// the displayed score and the phase-4 timer), 5 level done (the level-done
// dialog is open), 6 leaving. Play and the shift clock run in phases 3 and
// 4 while no story runs. The shift lasts the difficulty value "closeDelay"
// past the latest trigger (at least 1 ms); then it closes ("shift_close"
// dialog), and once the room has emptied and the displayed score has caught
// up, a second after the last score change the level is done ("levelDone"
// dialog). Leaving goes on to the unlock dialog ("unlocked"), the post-shift
// animation or the map, or, without the first star (or, on a challenge
// shift, without its challenge met), back to the map (or to the first shift
// again in episode 1, shift 1).
//
// It keeps two counts of the shift's score: the true score, raised at once
// when points are earned, and the displayed score, raised as the hearts and
// floaters reach the score bar. While the limits are active every change of
// either count is clamped to them; every change restarts the phase-4 timer
// (1000 ms). Scripts read the true score as "score". The displayed score
// fills the interface's score bar and lights its stars; the interface is
// laid out for the window's shape (game_level_gui.cpp, game_level_score.cpp).

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/kesh_vector.h"
#include "game/sprites/timer.h"
#include "game/world/level/base_level.h"
#include "geometry/point.h"
#include "modifiers/modifier.h"
#include "script/object_factory.h"

namespace Kesh {
class Button;
class Image;
class Label;
class ModifierBlink;
class Sprite;
}
class Challenge;
class ChallengeBar;
class SpriteExt;
class ChallengeManager;
class EndLevelInfo;
class Event;
class Patient;
class QueueStation;
class StationaryCharacter;
class Station;
class SpriteExt;
class Tray;
class TriggerSystem;

class GameLevel : public BaseLevel {
public:
    enum Phase {
        kPhaseCreated = 0,
        kPhaseShop = 1,
        kPhaseStartAnimation = 2,
        kPhaseShift = 3,
        kPhaseShiftOver = 4,
        kPhaseLevelDone = 5,
        kPhaseLeaving = 6,
    };

    GameLevel();
    ~GameLevel() override;
    static void registerLuaClass(Kesh::LuaState* state);

    // --- node and level hooks -------------------------------------------------------
    // The base level's tick, then the shift clock, the event, the displays
    // and the challenge while the level can be played, then the phase's
    // step (game_level_flow.cpp).
    void tick(int dt) override;
    // initFromLua.
    void setup(const Kesh::LuaVar& table) override { initFromLua(table); }
    // The base level's layers, then the shop layers.
    void removeLayers() override;
    // No story runs and the phase is 3 or 4.
    bool canPlay() override;
    // From phase 4 on, or always with showGuiBarsAfterShiftFinish.
    bool hasShiftFinished() override;
    // 0 before phase 3, then the base level's value.
    float storyFadeValue() override;

    // --- set-up (game_level_setup.cpp) ------------------------------------------------
    // The base level's load, the hero, the entrances and exits, the shop
    // layers, the event, the trigger system, the stations and the main tray,
    // then "preInitializeLevel", "defaultOnPreInitialized", the initial
    // scene (run to its end unseen) and initializeLevel.
    void initFromLua(const Kesh::LuaVar& setup);
    // The second half of the set-up, only in phase 0 or 1: the star
    // thresholds, the shift's length, "defaultOnInitialized",
    // "initializeLevel", the controllers, "initializeMultipliersAndAdders",
    // the queues, "onLevelInitialized" (then the event's "onInitialized"),
    // the star indicators, "onProductsInitialized" (then the event's), the
    // layout, startGame.
    void initializeLevel();
    // A trigger system from the description through the class registry, in
    // place of the old one, owned by this level, loaded and put into the
    // system layer. Null when the registry makes none.
    TriggerSystem* createTriggerSystem(const Kesh::LuaVar& description);
    // The level's scripted event from a description through the class
    // registry, in place of the old one (none when the description makes
    // no Event); the Lua global "event" follows it. With callInit the new
    // event's "onInitialized" runs, when it has one.
    void createEvent(const Kesh::LuaVar& description, bool callInit);
    // The event's hook ("onInitialized", "onShiftStart") when it has one;
    // an event without it is named once in the level's notes.
    void callEventHook(const char* hook);
    const std::shared_ptr<Event>& getEvent() const { return event_; }
    // The station arriving patients queue at, and the checkout desk; each
    // also the Lua global "enter_queue" or "checkout" (nil for none).
    void setEnterQueue(Station* station);
    void setCheckout(Station* station);
    Station* getEnterQueue() const { return enterQueue_.get(); }
    Station* getCheckout() const { return checkout_.get(); }
    // Builds the queue lines of the queue stations that are direct children
    // of the game layer (a queue that has lines keeps them).
    void setUpQueues();
    // Names what a day whose triggers bring patients lacks in its room:
    // the heroine, the waiting room's queue station, its seats.
    void noteMissingRoomParts();
    // The first node of that name below the game layer (obsolete ones
    // passed over) when it is a station (or a queue station); null
    // otherwise.
    Station* getStation(const Kesh::utf8string& name);
    QueueStation* getQueueStation(const Kesh::utf8string& name);
    // Shows or hides the star indicators: shown when the first threshold
    // (and, outside a challenge shift, the other two) and the maximum score
    // are not 0. Nothing without the score bar and the indicators.
    void updateStarIndicators();
    // Sets the Lua globals of a level's objects ("event", "challengeBar",
    // "hints", "paige", "cleaner", "entertainer", "tray") to nil, then
    // those of the base level.
    static void clearLevelGlobals();
    // The level table's "tutorialActive" is exactly true.
    bool isTutorialActive();

    // --- the interface (game_level_gui.cpp) ---------------------------------------------
    // The base level's interface, then the shift's elements found by name
    // anywhere in the level (each may be missing): "challenge_bar" (also
    // the Lua global "challengeBar"), "episode_value" with "episode_text"
    // ("EPISODE" and the story count over the episodes, or "CHALLENGE" and
    // the challenge count), "score_value" beside "score_text", the three
    // star indicators and score labels (only the first in a single-star
    // shift: the others leave the interface), "score_bar" and the clock's
    // "clock_frame", "clock_pointer" and "clock_pointer_shadow".
    void createGui(const Kesh::LuaVar& hud, const Kesh::LuaVar& bar) override;
    // The base level's layout, then the level and its interface arranged
    // for the window's shape: the bar at the left side when width / height
    // is above 1.5228426, along the bottom otherwise, with its "side_"
    // pictures; the room's canvas (2048 x 1536) scaled to fit, cut at the
    // top and bottom only within the level's "allowedCutoffTop",
    // "allowedCutoffBottom" and "freeCutoffBottom"; the shop placed while
    // it is open (at the side its money under "shop_money_text", the day
    // and START stacked in the column left of the room). Elements that are
    // missing are passed over.
    void layout() override;
    // The bar's drawn panel (while it shows; at the side without the strip
    // its picture leaves clear over the room), the challenge's round button
    // and its drawer while it is out.
    void addInterfacePanels(Kesh::KeshVector<Kesh::RectangleF>& panels) const override;
    // The clock's pointer turns once over the shift; in its last 15 % the
    // clock frame blinks, faster and faster.
    void updateClock();
    // Presents a new thing at point (in the layers' space): a picture (the
    // badge, named "unlock") that pops up with the text of the id (each
    // "%s" the amount) and particles, chained after `after` (else on the
    // animation root). The handle to chain the next one on: a pause of 600
    // ms. At its full size the badge lies whole in the window and below the
    // challenge's round button and its track while the bar shows, moved
    // there when it would reach over them; one that would cover the badge
    // of the handle it is chained on starts only once that one is gone
    // (400 ms later). Nothing is shown for an unknown or empty text id, and
    // after is given back.
    Kesh::ModifierPtr playUnlockAnimation(const Kesh::PointF& point, const Kesh::utf8string& textId, int amount,
                                          const Kesh::ModifierPtr& after);
    // The shift's number as the bar and the shop show it: a story shift's
    // story number, ten more for each episode before (story true), or a
    // challenge shift's challenge number, five more for each episode.
    static int shiftNumberShown(bool& story);
    // The elements the interface keeps (null when missing); star 1 to 3.
    Kesh::Sprite* getStarIndicator(int star) const;
    Kesh::Label* getStarScoreLabel(int star) const;
    Kesh::Sprite* getScoreBar() const { return scoreBar_.get(); }
    Kesh::Label* getScoreLabel() const { return scoreLabel_.get(); }
    Kesh::Label* getEpisodeLabel() const { return episodeLabel_.get(); }
    Kesh::Sprite* getClockFrame() const { return clockFrame_.get(); }
    Kesh::Sprite* getClockPointer() const { return clockPointer_.get(); }
    const std::shared_ptr<Kesh::ModifierBlink>& getClockPulse() const { return clockPulse_; }

    // --- the shift's flow (game_level_flow.cpp) -------------------------------------------
    // Restarts the skip flag and the phase-4 timer, takes over the score of
    // the profile's record of a shift just played, then plays the queued
    // start animation (phase 2) or starts the shift at once.
    void startGame();
    // Opens the shop (phase 1) unless it is skipped (everything bought with
    // "skipShopWhenAllIsBought", episode 1 shift 1, "noShop"); a skipped
    // shop continues at once.
    void shiftStart();
    // In phases 0 to 2 only: fades the shop layers out and begins the shift.
    void continueAfterShop();
    // Upgrades applied, the challenge (the event sets it up first), the
    // event's "onShiftStart", phase 3, "onShiftStarted".
    void beginShift();
    // "closeDelay" past the latest trigger still waiting, at least 1 ms.
    void computeLevelDuration();
    // Marks the shift closed and shows the "shift_close" dialog (a new one
    // in place of an open one).
    void closeShift();
    // "-" + the variation the player chose of the upgrade the level's
    // "optionId" names; empty without one. The challenge's text and icon
    // take it.
    Kesh::utf8string challengeSuffix();
    // Computes the results, shows the "levelDone" dialog, enters story mode
    // and, above the first star, advances the profile's shift.
    void showLevelDone();
    // Phase 6: on without the first star (to the first shift again in
    // episode 1 shift 1, else to the map); with it, the unlock dialog of the
    // next shift once per profile, else the post-shift.
    void leave();
    // The post-shift animation of the finished shift, else the next step.
    void startPostShift();
    // The profile's queued animation, else the map.
    void continueAfterPostShift();
    // The results of the shift into the profile's record of the last shift,
    // the profile's money, tokens, unlocks and difficulty; the profiles are
    // saved.
    void computeResults();

    // --- the shop before the shift (game_level_shop.cpp) ------------------------------------
    // Tags of a shop item's focus overlay and price tag.
    static constexpr int kShopOverlayTag = 123456;
    static constexpr int kShopPriceTagTag = 1234567;
    // The shop bar from its description (the scene's "shopBar") in shop
    // layer 1, in place of the old one, its buttons sending their names to
    // the current scene as commands ("shop_continue" leaves the shop); the
    // shift's number in "episode_shop_text" and "episode_shop_value", the
    // room's pictures in "shop_gui" ("<room>_bar:shop") and "shop_text"
    // ("<room>_title:shop"), the money in "shop_money". Nothing without
    // shop layer 1.
    void createShopBar(const Kesh::LuaVar& description);
    // The items built anew from the level's "objects", "shop_mode" and
    // "shop_money" shown, the interface laid out again.
    void enterShopMode();
    // The shop's pass over the game layer's own children: the highlight
    // dropped, the focus overlay and price tag removed, the previews
    // (display state 1 or 2) removed; animated, overlays, tags and shown
    // previews fade out over 500 ms first. The room's objects that were
    // made transparent for a preview are shown again (fading in, when
    // animated).
    void clearShopItems(bool animated);
    // An item for each description with a name: the preview made by
    // createShopItem, and the overlay and tag on it or on the room's object
    // of the same name, as the player's choice of the group says.
    void createShopItems(const Kesh::LuaVar& objects);
    // The preview of a description: its variation the shop offers (by
    // priority 8, 4, 2, 1; none once the first grouped variation's group is
    // still locked, or with "createItem" false), made through the class
    // registry, named as the description, in display state 1 (a numbered
    // choice or "upgrade") or 2, its "choice" appearance the offered
    // choice, added to the game layer with "onCreate", "onLink" and the
    // level's "onObjectCreated". Null when none is made.
    SpriteExt* createShopItem(const Kesh::LuaVar& description);
    // The first offer of the room's shop for the group that fits the choice
    // (any choice fits an offer without a selection; an empty choice fits
    // any offer): its "price", 0 when it has none or none fits.
    int getUpgradePrice(const Kesh::utf8string& group, const Kesh::utf8string& choice);
    // The dialog of the blueprint "shop_item" for the group, added to the
    // current scene; nothing without the scene or the blueprint.
    void openShopItemDialog(const Kesh::utf8string& group);
    // After a purchase: the group's previews become the room's objects
    // (display state 0, the level's "levelAppearance"), its old objects
    // go, each learns "showBoughtEffect"; the group's node in shop layer 2
    // goes; the money label shows the money grouped; the shop is rebuilt;
    // the shopping trophy is checked.
    void onShopItemBought(const Kesh::utf8string& group, const Kesh::utf8string& itemText,
                          const Kesh::utf8string& choice);
    // The items built anew, the purchase's sound, and the group's objects
    // blinking with particles.
    void refreshShop(const Kesh::utf8string& group);
    Kesh::GameNode* getShopBar() const { return shopBar_.get(); }
    Kesh::Button* getShopContinueButton() const { return shopContinue_.get(); }
    Kesh::Label* getShopMoneyLabel() const { return shopMoney_.get(); }

    // --- input (game_level_input.cpp) -------------------------------------------------------
    // An open challenge bar that is not held open closes first (even with
    // the game layer hidden); then the base level's press.
    bool onMouseLeftDown(Kesh::MouseMessageData* mouse) override;
    // Only with a hero in a level that can be played (or with
    // inputAlwaysEnabled), no story running and no dialog open but the
    // hint, the shift-close notice and a gestures dialog; with the hint
    // open even while paused, otherwise while not paused.
    bool isInputEnabled() override;
    bool allowsInputUnder(Kesh::Dialog* dialog) override;
    // While input is enabled, the first tray that shows its own picture and
    // holds the point, before any object; otherwise the base level's
    // choice.
    void updateObjectUnderCursor(float x, float y) override;
    // The level's scripted event (createEvent), offered the mouse before
    // anyone else.
    std::shared_ptr<Event> getCurrentEvent() override { return event_; }
    void setEvent(const std::shared_ptr<Event>& event) { event_ = event; }
    // A hidden object coming into view (the Lua "mouseTick", called by the
    // scripts every frame for such an object): ticks the object; then, when
    // it is clickable and takes input but is hidden, in a shift level that
    // can be played, whose shift has not closed and whose hero takes part
    // in no scripted animation, counts its "showDelay" down by dt and calls
    // its "doShow" once the delay is over. Nothing for no object.
    static void mouseTick(Object* object, int dt);

    // --- the score ------------------------------------------------------------------------
    bool keepsScore() override { return true; }
    void addScore(int64_t amount, bool alsoDisplayed) override;
    void addDisplayedScore(int64_t amount) override;
    int getScore() const { return score_; }
    int getDisplayedScore() const { return displayedScore_; }
    // Inactive limits still keep both counts within the int range.
    void setScoreLimits(int minimum, int maximum, bool active);
    int getScoreMinimum() const { return scoreMinimum_; }
    int getScoreMaximum() const { return scoreMaximum_; }
    bool areScoreLimitsActive() const { return scoreLimitsActive_; }
    // The phase-4 timer: every score change restarts it at 1000 ms; it runs
    // in phase 4 on the frames on which the two counts agree.
    const Timer& getScoreTimer() const { return scoreTimer_; }
    Timer& scoreTimer() { return scoreTimer_; }

    // The score marker once the layout has put it into the bar; null
    // before. Flying hearts and score floaters aim at it.
    Kesh::GameNode* getCoinTarget() override;
    Kesh::GameNode* getScoreMarker() const { return scoreMarker_.get(); }

    // --- score, stars and hearts (game_level_score.cpp) ---------------------------------
    // A challenge shift played outside its own room: only the first star.
    static bool isSingleStarShift();
    // The stars the score has reached, the highest whose threshold it has
    // met: 0 to 3, and 0 or 1 on a single-star shift.
    int starsReached() const;
    // The frame's update of the displayed score: the bar's fill (its clip
    // and the marker at its edge), the score label, and, while no
    // "shift_close" dialog is open, the celebration of the highest star
    // newly reached and the challenge told of each; then the indicators
    // lit (frame 1, tag 1) or not. A bar of no length is not filled.
    void updateStars();
    // Star n's particles over the whole screen, added to the layer.
    void showFullscreenStarParticles(Kesh::GameNode* layer, int star);
    // The base level's count, then the challenge told of a step above 0.
    void onHeroWalked(float distance) override;
    // count hearts (normal or gold) earned at the screen point: each adds
    // a point to the true score at once and flies to the score marker, its
    // sound 100 ms after the one before, adding a point to the displayed
    // score when it lands. Without a score bar to fly to both counts rise
    // at once.
    void flyHeartsToGui(float x, float y, int count, bool gold);

    // --- events, challenge feedback and introductions (game_level_events.cpp) -------------
    // The script's named triggers: "createEvent" makes the event that
    // "events"[the player's choice of the level's "optionId"] describes;
    // "challenge" hands the description to the current challenge;
    // "challenge_alert" blinks the challenge bar's alert ("blinks", 10,
    // and "duration", 200 ms); "endstory_end", "finalAnimEnd" and "credits"
    // as in any level. Always false.
    bool handleTrigger(const Kesh::utf8string& name, const Kesh::LuaVar& params) override;
    // The challenge's progress (with its effect and sound when asked and
    // the challenge shows them), completion and failure on the challenge
    // bar; a failed challenge shift ends after delayMs (not below 0).
    // Without a challenge bar its part is passed over.
    void onChallengeProgress(bool showEffect);
    void onChallengeCompleted();
    void onChallengeFailed(int delayMs);
    // The shift's new things: story mode left, the hero and the resident not
    // clickable, then every game sprite with an "introductionTextId" not
    // yet seen in this room is recorded as seen in the profile and, from
    // the second shift on and while it shows, introduced by the unlock
    // animation, one after another in reading order (rows 25 units high,
    // top to bottom, left to right). The entertainer is never introduced.
    // The profiles are saved when a key was recorded.
    void showIntroductions();
    // The key under which the profile remembers the sprite's introduction:
    // "ilvara" + its name in a guest room, else the room, "_" and its name.
    Kesh::utf8string introductionKey(Kesh::GameNode* sprite);
    // Where the sprite is introduced: its Lua "introductionPos", else its
    // screen centre less the top layer's.
    Kesh::PointF introductionPoint(SpriteExt* sprite);
    // The sprites in reading order of their points: sorted by y, each row
    // starting at the highest sprite not yet placed and taking those less
    // than 25 units below it, each row left to right.
    static void sortInReadingOrder(std::vector<std::pair<Kesh::PointF, SpriteExt*>>& sprites);

    // --- patients' pickup (game_level_pickup.cpp) --------------------------------------------
    // Every frame of a running shift outside stories: drooling patients are
    // fetched by an active resident (or, with "noResident", walk out by
    // themselves), and the challenge hears that they left.
    void updatePatientPickup();
    // A story-free running shift with an active resident and a patient
    // waiting to be picked up.
    bool hasPatientWaitingForPickup();
    // A patient whose drool has started, kept so that the frames without
    // one ready for pickup skip the walk of the game layer.
    void notePatientWaitingForPickup(Patient* patient);
    // The entertainer is the selected object.
    bool isEntertainerSelected();

    // --- trays and products (game_level_products.cpp) --------------------------------------
    // Product names are ingredient tokens ("#a#b": the tokens "#a" and "#b");
    // in a token a "." starts a suffix that comparisons ignore ("#a.big"
    // counts as "#a"). A queried name may carry bracket groups ("[red]"),
    // dropped when the name as given does not match. Comparisons are
    // bytewise.
    struct ProductEntry {
        Kesh::utf8string name;
        bool validForTray = true;
    };
    // A new tray of that capacity (showing its picture or not) appended to
    // the trays and put into layer 3. The object is not used.
    Tray* addTray(Object* object, bool showsImage, int maxSize);
    // The tray that serves the object: the first with a queue of its own;
    // else the main tray; else the first with a queue without a source or
    // fed by the hero; else none.
    Tray* findTrayFor(Object* object);
    // The name without its bracket groups: from each "[" to the next "]",
    // or to the end when none follows.
    static Kesh::utf8string stripBracketedParts(const Kesh::utf8string& name);
    // A catalogue entry of that name (valid for the tray when asked); else
    // the same for the name without its bracket groups.
    bool isValidProduct(const Kesh::utf8string& name, bool forTray);
    // A longer entry begins with the name (retried without brackets).
    bool isValidProductStart(const Kesh::utf8string& name);
    // For the tray: a start or a valid tray product. Otherwise an entry
    // begins with the name and ends there or goes on with "#" or "."
    // (retried without brackets).
    bool isValidProductOrStart(const Kesh::utf8string& name, bool forTray);
    // A longer entry begins with the ingredients and goes on with "#".
    bool isProductPrefix(const Kesh::utf8string& ingredients);
    // An entry begins with start and holds the ingredient first at a
    // position after its beginning.
    bool matchProductIngredients(const Kesh::utf8string& start, const Kesh::utf8string& ingredient);
    // "product" + name for a catalogue name, else "icon" + name.
    Kesh::utf8string getProductIconId(const Kesh::utf8string& name);
    // The picture "product" + name of the icon section for a catalogue
    // name, else "icon" + name when the section lists it, else none.
    std::shared_ptr<Kesh::Image> getProductIcon(const Kesh::utf8string& name);
    // Appends the name to the catalogue, unsorted, valid for the tray.
    void addPossibleProduct(const Kesh::utf8string& name);
    // The level's "productSettings"[name] (made an empty table first when
    // missing); nil without an entry.
    Kesh::LuaVar getProductSettings(const Kesh::utf8string& name);
    // The "category" string of the product's settings; empty without one.
    Kesh::utf8string getProductCategory(const Kesh::utf8string& name);
    // The catalogue from the product pictures of the icon section whose
    // ingredients the room's objects offer ("listPossibleIngredients",
    // except those whose "dontUseInLevel" is true), sorted, then the
    // challenge told and "validForTray" of the settings applied.
    void buildPossibleProducts();
    // The same from the names given in place of the icon section's. A
    // product an object offers that no catalogue entry is made of, and a
    // product of the level's "treatments" the catalogue does not have,
    // are named once in the level's notes, unless the icon section has a
    // picture of it.
    void buildPossibleProductsFrom(const Kesh::KeshVector<Kesh::utf8string>& imageNames);
    void noteProductsOutsideCatalogue(const std::vector<std::pair<std::string, std::string>>& givers);
    // The names after "product" of the icon section's pictures.
    Kesh::KeshVector<Kesh::utf8string> listProductImageNames();
    const Kesh::KeshVector<ProductEntry>& getPossibleProducts() const { return possibleProducts_; }
    // A new Lua list of the catalogue's names in order.
    Kesh::LuaVar getPossibleProductsForLua();

    // --- fields -------------------------------------------------------------------------
    int getPhase() const { return phase_; }
    // The shop is open or the start animation plays: the room waits for the
    // shift, its patients' hearts and timers standing.
    bool isBeforeShift() const { return phase_ == kPhaseShop || phase_ == kPhaseStartAnimation; }
    float getElapsedTime() const { return elapsedTime_; }
    // elapsedTime / levelDuration; 1 while the duration is 0.
    float getElapsedTimeFraction() const;
    int getLevelDuration() const { return levelDuration_; }
    bool isTimerActive() const { return timerActive_; }
    // The level's own music plays: from its making until it is left.
    bool isLevelMusicActive() const { return levelMusicActive_; }
    void setTimerActive(bool active) { timerActive_ = active; }
    bool isShiftClosed() const { return shiftClosed_; }
    TriggerSystem* getTriggerSystem() const { return triggerSystem_.get(); }
    const Kesh::KeshVector<Kesh::PointF>& getEntrances() const { return entrances_; }
    const Kesh::KeshVector<Kesh::PointF>& getExits() const { return exits_; }
    int getStar1Score() const { return star1Score_; }
    int getStar2Score() const { return star2Score_; }
    int getStar3Score() const { return star3Score_; }
    int getMaximumScore() const { return maximumScore_; }
    void setMaximumScore(int score) { maximumScore_ = score; }
    bool getAutoStartShift() const { return autoStartShift_; }
    void setAutoStartShift(bool on) { autoStartShift_ = on; }
    bool getInputAlwaysEnabled() const { return inputAlwaysEnabled_; }
    void setInputAlwaysEnabled(bool on) { inputAlwaysEnabled_ = on; }
    bool getShowGuiBarsAfterShiftFinish() const { return showGuiBarsAfterShiftFinish_; }
    void setShowGuiBarsAfterShiftFinish(bool on) { showGuiBarsAfterShiftFinish_ = on; }
    bool getPlayEndLevelSound() const { return playEndLevelSound_; }
    void setPlayEndLevelSound(bool on) { playEndLevelSound_ = on; }
    LevelLayer* getShopLayer1() const { return shopLayer1_.get(); }
    LevelLayer* getShopLayer2() const { return shopLayer2_.get(); }
    // Every tray of the level, the main tray first.
    const Kesh::KeshVector<Kesh::SmartPtr<Tray>>& getTrays() const { return trays_; }
    // The entertainer while it lives; held weakly. Setting it sets the Lua
    // global "entertainer" too (nil for none).
    StationaryCharacter* getEntertainer() const;
    void setEntertainer(StationaryCharacter* entertainer);
    // The shift's challenge, made when the shift begins (none without a
    // challenge).
    const std::shared_ptr<ChallengeManager>& getChallengeManager() const { return challengeManager_; }
    // The interface's "challenge_bar", when it has one.
    ChallengeBar* getChallengeBar() const { return challengeBar_.get(); }
    // A new Lua list of the patients among the game layer's direct
    // children that are not obsolete, in child order.
    Kesh::LuaVar getPatientGroups();

    // The treatments in a row: the work stations raise it; a refused work
    // start and the heroine's work that did not change it end it.
    int getTreatmentChain() const { return treatmentChain_; }
    void setTreatmentChain(int count) { treatmentChain_ = count; }
    // The current challenge, when the shift has one.
    std::shared_ptr<Challenge> currentChallenge() const;

    // The current level when it is a shift level.
    static GameLevel* getCurrentGameLevel();

private:
    // Drops the noted patients no longer waiting; whether one left is ready
    // for pickup.
    bool anyNotedPatientReady();
    // Calls visit with each catalogue entry whose name begins with prefix
    // until it answers true; whether one did.
    template <typename Visit>
    bool anyEntryWithPrefix(const std::string& prefix, Visit visit) const;
    // The first catalogue entry of exactly that name, or null.
    const ProductEntry* findProduct(const std::string& name) const;
    // count + amount, clamped; restarts the score timer.
    int changed(int count, int64_t amount);
    // Moves an unlock badge (at its full size, in the HUD layer) whole into
    // the window and below the challenge's round button and its track while
    // the bar shows, when it reaches over them; its rectangle on the screen
    // then.
    Kesh::NodeBounds placeUnlockBadge(Kesh::Sprite& picture);
    // The introductions' badges still shown back over the things they
    // present, each placed at its full size (placeUnlockBadge).
    void placeIntroductionBadges();

    // --- steps of the set-up and the flow ---
    void findHero(const Kesh::LuaVar& setup);
    // The points of a list of {x, y} (or {[1], [2]}) entries.
    static void readPoints(const Kesh::LuaVar& list, Kesh::KeshVector<Kesh::PointF>& out);
    void readStarScores();
    // Runs the task system's animation of that name; null when none is made.
    bool createAnimation(const Kesh::utf8string& name);
    // Whether the room counts as empty once the shift has closed: every
    // patient in the game layer is leaving or drooling, with no treatment
    // step left.
    bool isRoomEmpty();
    // Whether the shift's challenge counts as won now that the shift is
    // over (false without one). The stars the final score reached are told
    // to the challenge first: a star lit while the closing notice showed
    // earns it as one lit during the shift does.
    bool isChallengeWonAtShiftEnd();
    // The entertainer moves to the first entrance (nothing without one).
    void moveEntertainerToEntrance(bool onlyWithItsUpgrade);
    // The shift's challenge: made, started and shown on the bar.
    void startChallenge();
    // The unlock key of (episode, shift) in the level's "introductions",
    // or empty.
    Kesh::utf8string findUnlockKey(int episode, int shift, Kesh::LuaVar& entry);
    // The music restarts from its beginning at full volume.
    void restartMusic();
    // The music falls silent at once.
    void silenceMusic();
    // Whether the profile's record is of episode 3's tenth story shift and
    // the profile asks to skip the crash scene.
    bool skipsPostShift();
    // The celebration of star n (1 to 3): picture, particles, money text
    // and sound.
    void celebrateStar(int star);
    // Money for newly reached stars.
    int computeStarMoney(bool reached1, bool reached2, bool reached3, bool first1, bool first2, bool first3,
                         int score, int best);
    // The application's story skipping ends.
    static void stopSkipping();

    // --- state ---
    Kesh::KeshVector<Kesh::PointF> entrances_;
    Kesh::KeshVector<Kesh::PointF> exits_;
    std::shared_ptr<Event> event_;
    Kesh::SmartPtr<TriggerSystem> triggerSystem_;
    int score_ = 0;
    int displayedScore_ = 0;
    int scoreMinimum_ = 0;
    int scoreMaximum_ = INT_MAX;
    bool scoreLimitsActive_ = true;
    Timer scoreTimer_{1000};
    Kesh::SmartPtr<LevelLayer> shopLayer1_;
    Kesh::SmartPtr<LevelLayer> shopLayer2_;
    Kesh::SmartPtr<Kesh::GameNode> shopBar_;
    Kesh::SmartPtr<Kesh::Button> shopContinue_;
    Kesh::SmartPtr<Kesh::Label> shopMoney_;
    // The room's objects the shop made transparent to show a preview in
    // their place; clearing the shop shows them again.
    Kesh::KeshVector<Kesh::WeakRef<SpriteExt>> shopHidden_;
    float elapsedTime_ = 0;
    int levelDuration_ = 0;
    bool timerActive_ = true;
    bool levelMusicActive_ = true;
    int star1Score_ = 1;
    int star2Score_ = 2;
    int star3Score_ = 3;
    int maximumScore_ = 4;
    int phase_ = kPhaseCreated;
    bool autoStartShift_ = true;
    bool shiftClosed_ = false;
    bool inputAlwaysEnabled_ = false;
    bool showGuiBarsAfterShiftFinish_ = false;
    bool playEndLevelSound_ = true;
    // The shift's interface.
    Kesh::SmartPtr<Kesh::Sprite> scoreBar_;
    Kesh::SmartPtr<Kesh::GameNode> scoreMarker_;
    Kesh::SmartPtr<Kesh::Sprite> starIndicators_[3];
    Kesh::SmartPtr<Kesh::Label> starScoreLabels_[3];
    Kesh::SmartPtr<Kesh::Label> episodeLabel_;
    Kesh::SmartPtr<Kesh::Label> scoreLabel_;
    Kesh::SmartPtr<Kesh::Sprite> clockFrame_;
    Kesh::SmartPtr<Kesh::Sprite> clockPointer_;
    Kesh::SmartPtr<Kesh::Sprite> clockPointerShadow_;
    std::shared_ptr<Kesh::ModifierBlink> clockPulse_;
    // The handle the last unlock animation gave back, its badge and the
    // badge's rectangle on the screen at its full size.
    std::weak_ptr<Kesh::Modifier> lastUnlockHandle_;
    Kesh::WeakRef<Kesh::Sprite> lastUnlockBadge_;
    Kesh::NodeBounds lastUnlockBounds_;
    // The introductions' badges and the things they present, placed again
    // when the level is arranged anew.
    struct UnlockBadge {
        Kesh::WeakRef<Kesh::Sprite> badge;
        Kesh::WeakRef<SpriteExt> presented;
    };
    std::vector<UnlockBadge> unlockBadges_;
    Kesh::SmartPtr<ChallengeBar> challengeBar_;
    Kesh::SmartPtr<Station> enterQueue_;
    Kesh::SmartPtr<Station> checkout_;
    Kesh::KeshVector<Kesh::SmartPtr<Tray>> trays_;
    Kesh::KeshVector<ProductEntry> possibleProducts_;
    // Whether the catalogue is in name order (after its build, until a
    // product is added): lookups then search only the names with the prefix.
    bool catalogueSorted_ = false;
    Kesh::WeakRef<StationaryCharacter> entertainer_;
    // The patients noted as waiting for pickup; those gone, taken out of the
    // level or no longer waiting drop out at the next look.
    std::vector<Kesh::WeakRef<Patient>> waitingForPickup_;
    std::shared_ptr<ChallengeManager> challengeManager_;
    int treatmentChain_ = 0;
};
