#pragma once
// BaseLevel: the common base of the shift-playing and the roaming level, one
// node of the scene that shows it. It owns the twelve layers everything of
// the level is drawn in (layer 10 is the floater layer), the view that moves
// the world layers, the task system of the characters and the interface
// buttons. At most one level is current: the one constructed last while it
// lives, reached natively through getCurrent (and, for the sprites' library,
// through LevelServices) and by scripts through the Lua global "level".
//
// Lua class "BaseLevel" on "Sprite" (base_level_lua.cpp); only the
// subclasses are created by class name.

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "core/kesh_vector.h"
#include "core/utf8string.h"
#include "geometry/point.h"
#include "levels/floater_layer.h"
#include "levels/level_grid.h"
#include "levels/level_object.h"
#include "levels/level_layer.h"
#include "levels/level_task_system.h"
#include "nodes/input_listener.h"
#include "sprites/level_services.h"
#include "sprites/sprite.h"

namespace Kesh {
class Button;
class LuaObject;
class Mask;
class Label;
class LuaState;
class ModifierAlpha;
class ModifierBlink;
class ModifierRoot;
}  // namespace Kesh

class Animation;
class Area;
class BonusFloater;
class SpriteExt;
class View;

class BaseLevel : public Kesh::Sprite, public Kesh::iInputListener, public LevelServices {
public:
    // The layers by index.
    static constexpr int kLayerCount = 12;
    static constexpr int kGameLayer = 0;
    static constexpr int kGridLayer = 1;
    static constexpr int kGuiLayer = 2;
    static constexpr int kHudLayer = 3;
    static constexpr int kSystemLayer = 4;
    static constexpr int kBalloonLayer = 8;
    static constexpr int kTopLayer = 9;
    static constexpr int kFloaterLayer = 10;
    // The skip button's tag while it is shown and while it is hidden.
    static constexpr int kSkipShown = 100;
    static constexpr int kSkipHidden = 99;

    // Makes the level current and the Lua global "level", and roots its
    // animations in the current scene's.
    BaseLevel();
    // No longer current (when it still is); its animations end.
    ~BaseLevel() override;

    // The current level, or null.
    static BaseLevel* getCurrent() { return current_; }
    // No level is current any more (base_level_pause.cpp).
    static void clearCurrent();

    // --- the level's own virtual operations ------------------------------------
    virtual bool isRoaming() { return false; }
    // Marks every layer obsolete and drops them.
    virtual void removeLayers();
    // Called by the view after it has moved its layers.
    virtual void viewChanged(const Kesh::PointF& offset, float scale) {
        (void)offset;
        (void)scale;
    }
    virtual bool canPlay() { return storyDepth_ <= 0; }
    virtual bool hasShiftFinished() { return true; }
    // The current player profile counts the distance and checks the walking
    // trophy; nothing without a profile.
    virtual void onHeroWalked(float distance);
    // The current value of the story fade; 1 before story mode ever ran.
    virtual float storyFadeValue();
    virtual bool hidesGuiBar() { return false; }
    virtual bool allowsMusic() { return true; }
    virtual void cpp_handleTutorial(const Kesh::utf8string& name) { (void)name; }

    // --- node and script hooks ----------------------------------------------------
    // The task system, the highlight pulse and the skip button's state.
    void tick(int dt) override;
    // The script's "layout", then the bar shown unless hidesGuiBar.
    void layout() override;
    // The load from the level description (base_level_load.cpp).
    void setup(const Kesh::LuaVar& table) override;
    bool isInputListener() const override { return true; }
    void resetInputState() override {}

    // --- layers and view ------------------------------------------------------------
    // Twelve empty entries, then layers 0 .. count - 1 made, tagged with
    // their index and added as the last children.
    void createLayers(int count);
    // A floater layer for index 10, a plain layer otherwise.
    static Kesh::SmartPtr<LevelLayer> makeLayer(int index);
    // A new view in place of the old one (marked obsolete), listing the
    // layers it moves (0, 1, 8, 9, 10 and 4) and added as the level's last
    // child.
    View* createView();
    // Shows or hides the layers the view moves; nothing without a view.
    void setLayersVisible(bool visible);

    // --- story mode's skip button ------------------------------------------------------
    // Enabled and faded in (tag 100), or disabled and faded out (tag 99);
    // nothing without a skip button.
    void showSkip();
    void hideSkip();

    // Sets "levelDesc", "level", "taskSystem" and "hero" to nil, then runs
    // the loaded script files again.
    static void clearLevelGlobals();

    // --- LevelServices: what the sprites ask of the running level --------------------
    // (The image tables, the appearance configuration and the difficulty
    // values are in the block at the end.)
    Kesh::GameNode* getGameLayer() override { return gameLayer_.get(); }
    bool isStoryMode() override { return storyDepth_ > 0; }

    // --- fields ------------------------------------------------------------------------
    const std::shared_ptr<Kesh::ModifierRoot>& getAnimationRoot() const { return animationRoot_; }
    const Kesh::KeshVector<Kesh::SmartPtr<LevelLayer>>& getLayers() const { return layers_; }
    LevelLayer* getLayer(int index) const;
    LevelLayer* getGridLayer() const { return gridLayer_.get(); }
    LevelLayer* getGuiLayer() const { return guiLayer_.get(); }
    LevelLayer* getHudLayer() const { return hudLayer_.get(); }
    LevelLayer* getSystemLayer() const { return systemLayer_.get(); }
    LevelLayer* getBalloonLayer() const { return balloonLayer_.get(); }
    LevelLayer* getTopLayer() const { return topLayer_.get(); }
    FloaterLayer* getFloaterLayer() const { return floaterLayer_.get(); }
    View* getView() const { return view_.get(); }

    const std::shared_ptr<Kesh::ModifierBlink>& getHighlightPulse() const { return highlightPulse_; }
    void setHighlightPulse(const std::shared_ptr<Kesh::ModifierBlink>& pulse) { highlightPulse_ = pulse; }
    LevelTaskSystem* getTaskSystem() const { return taskSystem_.get(); }
    void setTaskSystem(LevelTaskSystem* system) { taskSystem_ = system; }
    Kesh::Sprite* getHud() const { return hud_.get(); }
    void setHud(Kesh::Sprite* hud) { hud_ = hud; }
    Kesh::Sprite* getBar() const { return bar_.get(); }
    void setBar(Kesh::Sprite* bar) { bar_ = bar; }
    Kesh::Button* getSkipButton() const { return skipButton_.get(); }
    void setSkipButton(Kesh::Button* button);
    LevelObject* getMouseOverObject() const { return mouseOverObject_.get(); }
    LevelObject* getPressedObject() const { return pressedObject_.get(); }
    LevelObject* getSelectedObject() const { return selectedObject_.get(); }
    // The characters set the selected object; the level only clears it.
    void setSelectedObject(LevelObject* object) { selectedObject_ = object; }
    LevelGrid* getGrid() const { return grid_.get(); }
    LevelObject* getHero() const { return hero_.get(); }
    LevelObject* getResident() const { return resident_.get(); }
    const std::shared_ptr<Kesh::ModifierAlpha>& getStoryFade() const { return storyFade_; }

    const Kesh::utf8string& getMusic() const { return music_; }
    void setMusic(const Kesh::utf8string& music) { music_ = music; }
    const Kesh::utf8string& getMusicMood() const { return musicMood_; }
    void setMusicMood(const Kesh::utf8string& mood) { musicMood_ = mood; }
    bool getAlwaysExecuteActorTasks() const { return alwaysExecuteActorTasks_; }
    void setAlwaysExecuteActorTasks(bool on) { alwaysExecuteActorTasks_ = on; }
    bool getQuickFade() const { return quickFade_; }
    void setQuickFade(bool on) { quickFade_ = on; }
    bool getIsGuiAtSide() const { return isGuiAtSide_; }
    int getStoryDepth() const { return storyDepth_; }
    void setStoryDepth(int depth) { storyDepth_ = depth; }
    int getPauseCount() const { return pauseCount_; }
    // One step more of the pause count; the level is suspended while the
    // count is above 0 (base_level_pause.cpp).
    void incPaused();
    // One step less; the level runs again when the count reaches 0. A count
    // already at 0 stays there.
    void decPaused();
    int getGridPathTuringPenalty() const { return gridPathTuringPenalty_; }
    void setGridPathTuringPenalty(int penalty) { gridPathTuringPenalty_ = penalty; }
    const Kesh::KeshVector<std::shared_ptr<Area>>& getAreas() const { return areas_; }
    const Kesh::PointF& getResidentSpot() const { return residentSpot_; }

    // The level's own "resourceSection" as text, and that with "_icons"
    // (empty when the section is).
    Kesh::utf8string getSectionName();
    Kesh::utf8string getIconSection();

    // Registers "Sprite" first when it is missing, then "BaseLevel" on it.
    static void registerLuaClass(Kesh::LuaState* state);

protected:
    std::shared_ptr<Kesh::ModifierRoot> animationRoot_;
    Kesh::KeshVector<Kesh::SmartPtr<LevelLayer>> layers_;
    std::shared_ptr<Kesh::ModifierBlink> highlightPulse_;
    Kesh::SmartPtr<LevelTaskSystem> taskSystem_;
    Kesh::SmartPtr<Kesh::Sprite> hud_;
    Kesh::SmartPtr<Kesh::Sprite> bar_;
    // The walk grid, and the cells its blocked flags hold in it until the
    // level ends.
    Kesh::SmartPtr<LevelGrid> grid_;
    std::vector<std::shared_ptr<LevelCellLock>> flagCellLocks_;
    Kesh::SmartPtr<View> view_;
    // The player's character (a Character).
    Kesh::SmartPtr<LevelObject> hero_;
    Kesh::SmartPtr<LevelLayer> gameLayer_;
    Kesh::SmartPtr<LevelLayer> gridLayer_;
    Kesh::SmartPtr<LevelLayer> hudLayer_;
    Kesh::SmartPtr<LevelLayer> guiLayer_;
    Kesh::SmartPtr<LevelLayer> systemLayer_;
    Kesh::SmartPtr<LevelLayer> balloonLayer_;
    Kesh::SmartPtr<LevelLayer> topLayer_;
    Kesh::SmartPtr<FloaterLayer> floaterLayer_;
    Kesh::SmartPtr<LevelObject> mouseOverObject_;
    Kesh::SmartPtr<LevelObject> pressedObject_;
    Kesh::SmartPtr<LevelObject> selectedObject_;
    Kesh::KeshVector<Kesh::utf8string> levelNames_;
    Kesh::utf8string music_ = "GAME";
    Kesh::utf8string musicMood_;
    bool alwaysExecuteActorTasks_ = false;
    bool quickFade_ = false;
    bool isGuiAtSide_ = true;
    int storyDepth_ = 0;
    int pauseCount_ = 0;
    int gridPathTuringPenalty_ = 10;
    Kesh::utf8string playedMusic_;
    Kesh::utf8string playedMusicMood_;
    Kesh::SmartPtr<Kesh::Button> menuButton_;
    Kesh::SmartPtr<Kesh::Button> skipButton_;
    Kesh::SmartPtr<Kesh::Label> clickToContinueLabel_;
    std::shared_ptr<Kesh::ModifierAlpha> storyFade_;
    Kesh::KeshVector<std::shared_ptr<Area>> areas_;
    Kesh::PointF residentSpot_;
    // The resident character (a Character).
    Kesh::SmartPtr<LevelObject> resident_;
    Kesh::SmartPtr<Kesh::GameNode> hints_;

private:
    // The members of the Lua class (base_level_lua.cpp).
    static void bindLuaApi(Kesh::LuaState* state, const Kesh::LuaVar& cls);
    // The layer from the list, or an empty reference.
    Kesh::SmartPtr<LevelLayer> layerAt(int index) const;

    static inline BaseLevel* current_ = nullptr;

    // === difficulty values, image tables, appearance configuration and
    // introductions (base_level_values.cpp, base_level_images.cpp) ===============
public:
    // A tuned number by name: the base value (the object's "values", the
    // object's own field of that name, the level's "values"; first found),
    // times the factors of the object's "valueMultipliers",
    // "timedValueMultipliers" and "upgradeMultipliers" and the level's
    // "valueMultipliers" and "upgradeMultipliers", plus the summands of the
    // same "...Adders" tables. Every entry found passes through the level
    // script's "getDifficultyValue" (an entry it cannot turn into a number
    // counts as 0); without a base, defaultValue is the base, untouched by
    // the script. All in 32-bit floats.
    float getDifficultyValue(const Kesh::utf8string& name, Kesh::LuaObject* object, float defaultValue) override;

    // Takes the names of every resource of every section from the resource
    // manager (a name ending in "=layer" without that ending, and into the
    // overlay map); nothing without a resource manager.
    void buildImageTables();
    // Whether the section held the image when the tables were built.
    bool hasImageInSection(const Kesh::utf8string& name, const Kesh::utf8string& section) override;
    Kesh::utf8string getLayerImage(const Kesh::utf8string& name) override;
    const std::unordered_map<Kesh::utf8string, Kesh::utf8string>& getLayerImageMap() const { return layerImageMap_; }

    // The level script's "appearanceConfig"[animation name]: "sound" as
    // text; "holdCycleDuration" in ms, a number rounded (halves to even) or
    // a random pick from a {minimum, maximum} table, within 0 .. 2^31 - 1
    // (NaN and anything else give 0); "shouldPlayInStoryMode", true unless
    // false. Missing tables are created empty.
    Kesh::utf8string appearanceSound(const Animation& animation) override;
    int holdCycleDuration(const Animation& animation) override;
    bool shouldPlayInStoryMode(const Animation& animation) override;

    // Whether the current player has reached the episode and shift that the
    // level script's "introductions"[name] gives ("ep", "shift"); true
    // without a player or without such an entry.
    bool isIntroductionReached(const Kesh::utf8string& name);

protected:
    using ImageNameTable = std::unordered_map<Kesh::utf8string, std::unordered_set<Kesh::utf8string>>;
    // Every name of every section, and the names a lookup has confirmed.
    ImageNameTable sectionImageNames_;
    ImageNameTable imageNames_;
    // Image name -> its overlay's full resource name ("name=layer").
    std::unordered_map<Kesh::utf8string, Kesh::utf8string> layerImageMap_;
    // === end of difficulty values and image tables ===================================

    // === music and mood (base_level_music.cpp) =======================================
public:
    // Starts the music that the name, the mood and the player's room call
    // for, unless the level allows no music or the name and mood are those
    // of the last start: the first of "MUSIC_" N "_" M "_" R, "MUSIC_" N "_"
    // M, "EVENT_" M, "MUSIC_" M, "MUSIC_" N "_" R listed in the section
    // "music" (those with an empty part left out), else "MUSIC_" N. Its
    // stream goes to the sound manager with the fade globals
    // "musicFadeDelay_", "musicFadeIn_" and "musicFadeOut_" followed by
    // "quick" or "slow"; only then is the start recorded. Nothing without a
    // sound manager. The scenes showing a level call it every frame.
    void playMusic();
    // A string sets the mood; a table the name ("music" or [1]), the mood
    // ("mood" or [2]) and quickFade ("quickFade", else [2], else [3]), each
    // only from a value of its kind. Nothing plays here.
    void setMusicAndMood(const Kesh::LuaVar& value);
    // True fades the music out over a second; false starts the current
    // name and mood again. Nothing when the music already is as asked, or
    // without a sound manager.
    void pauseMusic(bool pause);
    // Forgets name, mood and the last start, and closes the sound
    // manager's streams (when it has one).
    void stopAllMusic();
    const Kesh::utf8string& getPlayedMusic() const { return playedMusic_; }
    const Kesh::utf8string& getPlayedMusicMood() const { return playedMusicMood_; }
    // === end of music and mood ===========================================================
    // === floaters (base_level_floaters.cpp) ===========================================
public:
    // A floater of the setup table in the floater layer, which owns it; null
    // without a floater layer.
    BonusFloater* createFloater(const Kesh::LuaVar& setup);
    // A floater of a text id at (x, y), centred, queued under name.
    BonusFloater* createGenericFloater(const Kesh::utf8string& textId, float x, float y, const Kesh::utf8string& name);
    Kesh::GameNode* getFloaterLayerNode() override { return floaterLayer_.get(); }
    void enqueueFloater(BonusFloater* floater) override;
    std::shared_ptr<Kesh::Modifier> getLevelAnimationRoot() override;
    // === end of floaters ==============================================================
    // === finding and creating level objects (base_level_objects.cpp) ======
    // Searches walk the game layer's children depth first, a node before its
    // children, skipping obsolete nodes with everything below them; names
    // match byte for byte. Without a game layer nothing is found.
public:
    // The first node of that name; without recursion only the game layer's
    // own children.
    Kesh::GameNode* findNode(const Kesh::utf8string& name, bool recursive);
    // The same, counting only level objects (or only characters); a node of
    // that name of another class does not end the search.
    LevelObject* findObject(const Kesh::utf8string& name, bool recursive);
    LevelObject* findCharacter(const Kesh::utf8string& name, bool recursive);
    // New Lua arrays of the Lua tables of every game sprite, level object or
    // character of the whole game layer, in search order.
    Kesh::LuaVar getSpriteExts();
    Kesh::LuaVar getObjects();
    Kesh::LuaVar getCharacters();
    // The first area of that name, or empty.
    std::shared_ptr<Area> findArea(const Kesh::utf8string& name);
    // A description of class "Area" becomes an area of that name, appended
    // to the level's areas (the result is then empty); any other is made
    // through the class registry and, when it is a game sprite, named and
    // returned unattached. Empty for an unknown or missing class.
    virtual Kesh::SmartPtr<SpriteExt> createObject(const Kesh::LuaVar& description, const Kesh::utf8string& name);
    // Adds the sprite to the game layer, then its shadow (and the shadow's
    // own), then updates its shadow position; nothing without a game layer.
    SpriteExt* addToGameLayer(const Kesh::SmartPtr<SpriteExt>& sprite);

    // Writes a new value into a Lua table field from its old one and a given
    // value.
    using ValueCombiner = void (*)(Kesh::LuaTableRef target, const Kesh::LuaVar& value);
    // target * value (value as a number, 0 when it is none); value alone
    // when target holds no number.
    static void multiplyInto(Kesh::LuaTableRef target, const Kesh::LuaVar& value);
    // A value that is no number is stored as it is; a number is added to a
    // number target and stored alone otherwise.
    static void addInto(Kesh::LuaTableRef target, const Kesh::LuaVar& value);
    // For the hero ("hero"), the group's members ("self") or the sprite the
    // level script's "resolveSprite" gives for target: sprite[key][id] =
    // combiner(sprite[key][id], value), making sprite[key] a table first.
    void applyUpgradeValue(const Kesh::utf8string& group, const Kesh::utf8string& target, const Kesh::utf8string& key,
                           const Kesh::LuaVar& id, const Kesh::LuaVar& value, ValueCombiner combiner);
    // Every game sprite of the game layer whose Lua "upgradeGroup" is group.
    std::vector<SpriteExt*> collectGroupMembers(const Kesh::utf8string& group);

    // A random set point of the loaded mask's first frame as {x, y}; nil
    // without such a mask or after 1000 misses.
    Kesh::LuaVar getPointInMask(const Kesh::utf8string& maskName);
    // The same for a given mask, with the tables made in state. A frame
    // count below 1 counts as 1.
    static Kesh::LuaVar pointInMask(const Kesh::Mask& mask, Kesh::LuaState* state);
    // The world position of a walk target given from Lua as {x, y} (through
    // the installed path finding; (0, 0) without one).
    static Kesh::LuaVar targetToWorldPos(const Kesh::LuaVar& target);
    // The difficulty value of a name given as a string, or as {name,
    // default, sprite}; calcValueI truncates it toward zero.
    float calcValue(const Kesh::LuaVar& arg);
    int calcValueI(const Kesh::LuaVar& arg);
    // === end of finding and creating level objects ===================================

    // === loading from the level script (base_level_load.cpp) ======================
public:
    // A new task system from the class registry ("TaskSystem") in place of
    // the old one, also as the Lua global "taskSystem"; null when the
    // registry makes none.
    LevelTaskSystem* createTaskSystem();
    // The highlight pulse that objects read: 0 to 0.7 and back, 300 ms each
    // way, without end; the old one is dropped.
    const std::shared_ptr<Kesh::ModifierBlink>& createHighlightPulse();
    // The walk grid from its description (made through the class registry,
    // kept only when it is a grid), added to the grid layer, its rows read
    // from "flags" and its blocked cells held. Null when it is no grid.
    LevelGrid* createGrid(const Kesh::LuaVar& description);
    // The head-up display and the bar from their descriptions in layer 3,
    // their commands going to the current scene; the menu button; the
    // blueprints "click_to_continue" and "skip_story" placed right after
    // layer 3. A blueprint that is missing or of another class leaves its
    // field empty.
    virtual void createGui(const Kesh::LuaVar& hud, const Kesh::LuaVar& bar);
    // The player's character, also the Lua global "hero", its "walkSpeed"
    // the difficulty value "heroWalkSpeed".
    void setHero(LevelObject* hero);
    // The resident character, also the Lua global "resident", its
    // "patientPickup" 0 and "residentActive" true.
    virtual void setResident(LevelObject* character);

    const Kesh::KeshVector<Kesh::utf8string>& getLevelNames() const { return levelNames_; }
    Kesh::Button* getMenuButton() const { return menuButton_.get(); }
    Kesh::Label* getClickToContinueLabel() const { return clickToContinueLabel_.get(); }
    Kesh::GameNode* getHints() const { return hints_.get(); }

    // --- upgrades and variations (base_level_upgrades.cpp) ---
    // Whether a variation shows in this kind of level ("showInRoaming" or
    // "showInGameplay" not false) and here ("defaultShow", inverted for the
    // level names in "showExceptions"). Only the boolean false counts as
    // false.
    bool passesShowRules(const Kesh::LuaVar& variation);
    // Makes the object of a description in the variation that matches the
    // player's record of its upgrade group (default 4, the selection 2, a
    // flagged default 1), or from the description's own class; calls its
    // "onCreate", adds it to the game layer, calls its "onLink" and the
    // level's "onObjectCreated". Null when nothing is made.
    SpriteExt* add(const Kesh::LuaVar& description);
    // The value lists of every bought upgrade of the shop description, into
    // the level's tables or their target objects.
    void applyUpgradeModifiers();
    void applyUpgradeValueList(const Kesh::utf8string& group, const Kesh::LuaVar& entry, const Kesh::utf8string& key,
                               ValueCombiner combine);
    // Whether the shop offers the group from the player's shift on.
    bool isUpgradeGroupUnlocked(const Kesh::utf8string& group);
    // The first choice of the group beyond the player's, the last one when
    // none is beyond, empty when that is the one already chosen.
    Kesh::utf8string getNextUpgradeSelection(const Kesh::utf8string& group);
    // The skip button's click: the task system skips its scripted
    // animations, unless the level is paused (base_level_pause.cpp).
    void skipStory();
    // === end of loading ===============================================================

    // === input routing, selection and walking checks (base_level_input.cpp) ====
    // Presses, releases and clicks go first to the running tasks of the task
    // system, then to the level script ("onMouseDown", "onMouseUp",
    // "onClick", answering true when they handled it), last to the
    // controller group of the object under the cursor. A missing or hidden
    // game layer leaves the state alone (the tasks still see releases).
public:
    bool onMouseMove(Kesh::MouseMessageData* mouse) override;
    bool onMouseLeftDown(Kesh::MouseMessageData* mouse) override;
    bool onMouseLeftUp(Kesh::MouseMessageData* mouse) override;
    bool onMouseRightDown(Kesh::MouseMessageData* mouse) override;
    // Enter and Space in story mode release the mouse far off every object.
    bool onKeyDown(Kesh::KeyboardMessageData* key) override;
    // The release: the tasks' clicks, the pressed object's click, the
    // mouse-up, a fresh mouse-over, the pressed group's highlight reset.
    virtual bool handleMouseUp(const Kesh::MouseMessageData& mouse);
    // False in story mode and while a dialog other than the hint, quests,
    // inventory or shift-close one is open; true with the hint dialog open;
    // otherwise while the level is not paused.
    virtual bool isInputEnabled();

    // The object a running task names, else the picked one of the game
    // layer; none while input is disabled.
    void updateMouseOver(float x, float y);
    // Moves the highlight from the old object's group to the new one's;
    // within one group the earlier object stays.
    void setMouseOverObject(LevelObject* object);
    // The pickable sprite under (x, y) with the highest pick priority
    // (SpriteExt::getIsInsidePriority); of equals, the one drawn later. Hidden
    // and obsolete subtrees are passed over.
    static SpriteExt* findPickedSprite(Kesh::GameNode* root, float x, float y);
    // Clickable, holding the point and not fully transparent.
    static bool isPickable(SpriteExt* sprite, float x, float y);

    // Deselects the selected object's group and forgets the object.
    void deselectObject();
    // Forgets the selected object, makes its group clickable again and
    // deselects it.
    void clearSelectedObject();

    // Whether a path leads over the grid from one walk target to the other
    // (the destination rounded to whole units; nothing blocks); false
    // without a grid or path finding, off the grid or within one cell.
    bool canWalkFromTo(const Kesh::LuaVar& from, const Kesh::LuaVar& to);
    // From the script's "residentSpot"; true when the level has none.
    bool canWalkTo(const Kesh::LuaVar& to);
    // === end of input routing ==============================================
    // === balloons (base_level_balloons.cpp) ================================
public:
    Kesh::GameNode* getBalloonLayerNode() override { return balloonLayer_.get(); }
    // The level node's own vertical scale.
    float getLevelScaleY() override { return scaleY; }
    // The current profile's selection for the upgrade.
    Kesh::utf8string getUpgradeVariation(const Kesh::utf8string& upgradeId) override;
    // === end of balloons ===================================================

    // === story mode and click to continue (base_level_story.cpp) ===========
    // Story mode nests: only the outermost start and end change what the
    // player sees.
public:
    // Enters story mode (one level deeper): at the first level the story
    // fade runs towards 0 and, with hideGui, the interface fades out (at
    // once unless animated). The mouse-over object is then cleared.
    virtual void startStory(bool animated, bool hideGui);
    // One level less (never below 0); leaving the last one leaves story mode.
    virtual void endStory(bool animated);
    // What scripted animations send the level: "endstory_end" allows the
    // credits dialog, "finalAnimEnd" and "credits" go to the current scene
    // as commands. The answer is always false.
    virtual bool handleTrigger(const Kesh::utf8string& name, const Kesh::LuaVar& params);
    // The story fade runs back towards 1; unless the shift has finished the
    // interface fades in again. The skip button and the label hide and the
    // menu button is enabled.
    void leaveStoryMode(bool animated);
    // The label fades in (after fading out and waiting when delay > 300 ms),
    // stays 5 s, then blinks without end; hiding fades it out after 200 ms.
    // Nothing without a label.
    void showClickToContinue(int delay);
    void hideClickToContinue();
    // Fades the music stream to args[1] (else args.volume, else 0) over
    // args[2] (else args.duration, else 1000) ms; nothing without a sound
    // manager (base_level_music.cpp).
    void fadeMusic(const Kesh::LuaVar& args);

private:
    // The story fade starts again from its current value towards target,
    // over the share of "storyFadeDuration" still to go, and runs under the
    // level's animation root.
    void restartStoryFade(float target);
    // === end of story mode ======================================================
    // === overheads of the level's sprites ==============================================
public:
    float getStoryFadeValue() override { return storyFadeValue(); }
    // === end of overheads ================================================================
};
