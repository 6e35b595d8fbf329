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
#include <vector>

#include "core/kesh_vector.h"
#include "core/utf8string.h"
#include "game/sprites/level_services.h"
#include "game/world/level/difficulty_values.h"
#include "game/world/level/floater_layer.h"
#include "game/world/level/image_tables.h"
#include "game/world/level/level_layer.h"
#include "game/world/level/level_notes.h"
#include "game/world/level/level_music.h"
#include "game/world/level/level_story.h"
#include "game/world/level/level_upgrades.h"
#include "game/world/objects/grid.h"
#include "game/world/objects/grid_node_lock.h"
#include "game/world/objects/object.h"
#include "game/world/tasks/task_system.h"
#include "geometry/point.h"
#include "geometry/rectangle.h"
#include "nodes/input_listener.h"
#include "sprites/sprite.h"

namespace Kesh {
class Button;
class Dialog;
class LuaObject;
class Mask;
class Label;
class LuaState;
class ModifierAlpha;
class ModifierBlink;
class ModifierRoot;
}  // namespace Kesh

class Animation;
class PathFinderAStar;
class Area;
class Event;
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
    // Over the floaters: the open minigames' containers.
    static constexpr int kMinigameLayer = 11;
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
    // The game window's size in units; 1024 x 768 without a window.
    static Kesh::PointF windowSize();
    // No level is current any more.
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
    virtual bool canPlay() { return story_.getDepth() <= 0; }
    virtual bool hasShiftFinished() { return true; }
    // The current player profile counts the distance and checks the walking
    // trophy; nothing without a profile.
    virtual void onHeroWalked(float distance);
    // The current value of the story fade; 1 before story mode ever ran.
    virtual float storyFadeValue() { return story_.fadeValue(); }
    virtual bool hidesGuiBar() { return false; }
    // Adds the screen rectangles of the interface's panels that the
    // floaters and badges over the room keep clear of (none by default).
    virtual void addInterfacePanels(Kesh::KeshVector<Kesh::RectangleF>& panels) const { (void)panels; }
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

    // --- the level's parts with a state of their own -------------------------------
    // Its music and mood (level_music.h), its story mode and pause count
    // (level_story.h) and its upgrades and variations (level_upgrades.h);
    // the forwards below keep the level's interface.
    LevelMusic& music() { return music_; }
    LevelStory& story() { return story_; }
    LevelUpgrades& upgrades() { return upgrades_; }

    // --- story mode's skip button ------------------------------------------------------
    void showSkip() { story_.showSkip(); }
    void hideSkip() { story_.hideSkip(); }

    // Sets "levelDesc", "level", "taskSystem" and "hero" to nil, then runs
    // the loaded script files again.
    static void clearLevelGlobals();

    // --- LevelServices: what the sprites ask of the running level --------------------
    // (The image tables, the appearance configuration and the difficulty
    // values are in the block at the end.)
    Kesh::GameNode* getGameLayer() override { return gameLayer_.get(); }
    bool isStoryMode() override { return story_.isActive(); }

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
    TaskSystem* getTaskSystem() const { return taskSystem_.get(); }
    void setTaskSystem(TaskSystem* system) { taskSystem_ = system; }
    Kesh::Sprite* getHud() const { return hud_.get(); }
    void setHud(Kesh::Sprite* hud) { hud_ = hud; }
    Kesh::Sprite* getBar() const { return bar_.get(); }
    void setBar(Kesh::Sprite* bar) { bar_ = bar; }
    Kesh::Button* getSkipButton() const { return skipButton_.get(); }
    void setSkipButton(Kesh::Button* button);
    Object* getMouseOverObject() const { return mouseOverObject_.get(); }
    Object* getPressedObject() const { return pressedObject_.get(); }
    Object* getSelectedObject() const { return selectedObject_.get(); }
    // The characters set the selected object; the level only clears it.
    void setSelectedObject(Object* object) { selectedObject_ = object; }
    Grid* getGrid() const { return grid_.get(); }
    Object* getHero() const { return hero_.get(); }
    Object* getResident() const { return resident_.get(); }
    const std::shared_ptr<Kesh::ModifierAlpha>& getStoryFade() const { return story_.getFade(); }

    const Kesh::utf8string& getMusic() const { return music_.getName(); }
    void setMusic(const Kesh::utf8string& music) { music_.setName(music); }
    const Kesh::utf8string& getMusicMood() const { return music_.getMood(); }
    void setMusicMood(const Kesh::utf8string& mood) { music_.setMood(mood); }
    bool getAlwaysExecuteActorTasks() const { return alwaysExecuteActorTasks_; }
    void setAlwaysExecuteActorTasks(bool on) { alwaysExecuteActorTasks_ = on; }
    bool getQuickFade() const { return music_.getQuickFade(); }
    void setQuickFade(bool on) { music_.setQuickFade(on); }
    bool getIsGuiAtSide() const { return isGuiAtSide_; }
    int getStoryDepth() const { return story_.getDepth(); }
    void setStoryDepth(int depth) { story_.setDepth(depth); }
    int getPauseCount() const { return story_.getPauseCount(); }
    void incPaused() { story_.incPaused(); }
    void decPaused() { story_.decPaused(); }
    int getGridPathTuringPenalty() const { return gridPathTuringPenalty_; }
    void setGridPathTuringPenalty(int penalty) { gridPathTuringPenalty_ = penalty; }
    // The level's grid search with its turn penalty: one finder for every
    // walk, whose arrays are made once for the grid and reused.
    PathFinderAStar& gridPathFinder();
    const Kesh::KeshVector<std::shared_ptr<Area>>& getAreas() const { return areas_; }
    // Appends the area (null is ignored); it stays for the rest of the level.
    void addArea(const std::shared_ptr<Area>& area) {
        if (area) areas_.pushBack(area);
    }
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
    Kesh::SmartPtr<TaskSystem> taskSystem_;
    Kesh::SmartPtr<Kesh::Sprite> hud_;
    Kesh::SmartPtr<Kesh::Sprite> bar_;
    // The walk grid, and the cells its blocked flags hold in it until the
    // level ends.
    Kesh::SmartPtr<Grid> grid_;
    std::vector<std::shared_ptr<GridNodeLock>> flagCellLocks_;
    Kesh::SmartPtr<View> view_;
    // The player's character (a Character).
    Kesh::SmartPtr<Object> hero_;
    Kesh::SmartPtr<LevelLayer> gameLayer_;
    Kesh::SmartPtr<LevelLayer> gridLayer_;
    Kesh::SmartPtr<LevelLayer> hudLayer_;
    Kesh::SmartPtr<LevelLayer> guiLayer_;
    Kesh::SmartPtr<LevelLayer> systemLayer_;
    Kesh::SmartPtr<LevelLayer> balloonLayer_;
    Kesh::SmartPtr<LevelLayer> topLayer_;
    Kesh::SmartPtr<FloaterLayer> floaterLayer_;
    Kesh::SmartPtr<Object> mouseOverObject_;
    Kesh::SmartPtr<Object> pressedObject_;
    Kesh::SmartPtr<Object> selectedObject_;
    bool alwaysExecuteActorTasks_ = false;
    bool isGuiAtSide_ = true;
    int gridPathTuringPenalty_ = 10;
    std::unique_ptr<PathFinderAStar> gridPathFinder_;
    Kesh::SmartPtr<Kesh::Button> menuButton_;
    Kesh::SmartPtr<Kesh::Button> skipButton_;
    Kesh::SmartPtr<Kesh::Label> clickToContinueLabel_;
    Kesh::KeshVector<std::shared_ptr<Area>> areas_;
    Kesh::PointF residentSpot_;
    // The resident character (a Character).
    Kesh::SmartPtr<Object> resident_;
    Kesh::SmartPtr<Kesh::GameNode> hints_;

private:
    // The members of the Lua class (base_level_lua.cpp).
    static void bindLuaApi(Kesh::LuaState* state, const Kesh::LuaVar& cls);
    // The layer from the list, or an empty reference.
    Kesh::SmartPtr<LevelLayer> layerAt(int index) const;

    static inline BaseLevel* current_ = nullptr;

    LevelMusic music_{*this};
    LevelStory story_{*this};
    LevelUpgrades upgrades_{*this};

    // === difficulty values, image tables, appearance configuration and
    // introductions (DifficultyValues, ImageTables, base_level_appearances.cpp)
public:
    // A tuned number by name from the object's and the level's tables
    // (DifficultyValues::compute).
    float getDifficultyValue(const Kesh::utf8string& name, Kesh::LuaObject* object, float defaultValue) override {
        return DifficultyValues::compute(luaTable, name, object, defaultValue, &notes_);
    }
    // The level's difficulty value without an object as whole milliseconds
    // (or another whole number): truncated toward zero; beyond the int
    // range it is named in the notes and saturated.
    int wholeDifficultyValue(const Kesh::utf8string& name, float defaultValue);

    // What the level says about its description, each thing once
    // (LevelNotes): values it cannot use, callbacks a helper lacks.
    LevelNotes& notes() { return notes_; }

    // The image tables of the resource manager's sections (ImageTables).
    void buildImageTables() { imageTables_.build(); }
    bool hasImageInSection(const Kesh::utf8string& name, const Kesh::utf8string& section) override {
        return imageTables_.has(name, section);
    }
    Kesh::utf8string getLayerImage(const Kesh::utf8string& name) override { return imageTables_.layerImage(name); }
    const std::unordered_map<Kesh::utf8string, Kesh::utf8string>& getLayerImageMap() const {
        return imageTables_.getLayerImageMap();
    }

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

private:
    ImageTables imageTables_;
    LevelNotes notes_;
    // === end of difficulty values and image tables ===================================

    // === music and mood (LevelMusic) =================================================
public:
    void playMusic() { music_.play(); }
    void setMusicAndMood(const Kesh::LuaVar& value) { music_.setMusicAndMood(value); }
    void pauseMusic(bool pause) { music_.pause(pause); }
    void stopAllMusic() { music_.stopAll(); }
    void fadeMusic(const Kesh::LuaVar& args) { music_.fade(args); }
    const Kesh::utf8string& getPlayedMusic() const { return music_.getPlayedName(); }
    const Kesh::utf8string& getPlayedMusicMood() const { return music_.getPlayedMood(); }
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
    Object* findObject(const Kesh::utf8string& name, bool recursive);
    Object* findCharacter(const Kesh::utf8string& name, bool recursive);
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

    // Every node of class T below the node, depth first, a node before its
    // children; obsolete nodes are passed over with their subtrees.
    template <typename T>
    static void collectLiveNodes(Kesh::GameNode* node, std::vector<T*>& out) {
        for (Kesh::GameNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
            if (child->isObsolete()) continue;
            if (T* found = dynamic_cast<T*>(child)) out.push_back(found);
            collectLiveNodes(child, out);
        }
    }
    // Every game sprite of the game layer whose Lua "upgradeGroup" is group.
    std::vector<SpriteExt*> collectGroupMembers(const Kesh::utf8string& group);

    // A random set point of the loaded mask's first frame as {x, y}; nil
    // without such a mask or after 1000 misses.
    Kesh::LuaVar getPointInMask(const Kesh::utf8string& maskName);
    // The same for a given mask, with the tables made in state. A frame
    // count below 1 counts as 1.
    static Kesh::LuaVar pointInMask(const Kesh::Mask& mask, Kesh::LuaState* state);
    // The world position of a walk target given from Lua (a Target) as
    // {x, y}.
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
    TaskSystem* createTaskSystem();
    // The highlight pulse that objects read: 0 to 0.7 and back, 300 ms each
    // way, without end; the old one is dropped.
    const std::shared_ptr<Kesh::ModifierBlink>& createHighlightPulse();
    // The walk grid from its description (made through the class registry,
    // kept only when it is a grid), added to the grid layer, its rows read
    // from "flags" and its blocked cells held. Null when it is no grid.
    Grid* createGrid(const Kesh::LuaVar& description);
    // The head-up display and the bar from their descriptions in layer 3,
    // their commands going to the current scene; the menu button; the
    // blueprints "click_to_continue" and "skip_story" placed right after
    // layer 3. A blueprint that is missing or of another class leaves its
    // field empty.
    virtual void createGui(const Kesh::LuaVar& hud, const Kesh::LuaVar& bar);
    // The player's character, also the Lua global "hero", its "walkSpeed"
    // the difficulty value "heroWalkSpeed".
    void setHero(Object* hero);
    // The resident character, also the Lua global "resident", its
    // "patientPickup" 0 and "residentActive" true.
    virtual void setResident(Object* character);

    const Kesh::KeshVector<Kesh::utf8string>& getLevelNames() const { return upgrades_.getLevelNames(); }
    Kesh::Button* getMenuButton() const { return menuButton_.get(); }
    Kesh::Label* getClickToContinueLabel() const { return clickToContinueLabel_.get(); }
    Kesh::GameNode* getHints() const { return hints_.get(); }

    // An object made in the variation the player bought (LevelUpgrades::add).
    SpriteExt* add(const Kesh::LuaVar& description) { return upgrades_.add(description); }
    // The skip button's click (LevelStory::skip).
    void skipStory() { story_.skip(); }
    // === end of loading ===============================================================

    // === input routing, selection and walking checks (base_level_input.cpp) ====
    // Moves, presses, releases and clicks go to the current event (the
    // shift's, when there is one), the level script ("onMouseMoved",
    // "onMouseDown", "onMouseUp", "onClick", answering true when they
    // handled it) and the controller group of the object under the cursor,
    // in this order for a press; a release goes to every running task of
    // the task system first, then its click to the event, the script and
    // the pressed group, then the mouse-up to the script and the group
    // under the cursor, and last to the event. The first that handles it
    // ends the offer. A missing or hidden game layer leaves the state alone
    // (the tasks still see releases).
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
    // The open dialogs' part of it: false while a dialog is open that is
    // neither the hint ("DIALOG_HINT") nor one the level lets input pass
    // under; true with the hint open; otherwise while the level is not
    // paused.
    bool inputUnderOpenDialogs();
    // Whether input passes under that open dialog: the quests, inventory
    // and shift-close ones here.
    virtual bool allowsInputUnder(Kesh::Dialog* dialog);

    // The object a running task names, else the picked one of the game
    // layer; none while input is disabled.
    void updateMouseOver(float x, float y);
    // The object under the cursor for moves, presses and releases:
    // updateMouseOver here (the shift level looks at its trays first).
    virtual void updateObjectUnderCursor(float x, float y) { updateMouseOver(x, y); }
    // The event offered the mouse first; none here.
    virtual std::shared_ptr<Event> getCurrentEvent() { return nullptr; }
    // Moves the highlight from the old object's group to the new one's;
    // within one group the earlier object stays.
    void setMouseOverObject(Object* object);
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
    // (the destination rounded to whole units; nothing blocks), searched by
    // PathFinderAStar with the level's turn penalty; false without a grid
    // or within one cell (a point off the grid stands in its nearest edge
    // cell).
    bool canWalkFromTo(const Kesh::LuaVar& from, const Kesh::LuaVar& to);
    // From the script's "residentSpot"; true when the level has none.
    bool canWalkTo(const Kesh::LuaVar& to);

    // Freezes or thaws the play: the game layer, layer 1 and the system
    // layer stop being ticked (the level, its other layers and the input
    // routing go on).
    void setLayersPaused(bool paused);
    // The minigames open over the level: each one opened freezes the play,
    // the last one closed thaws it (a close without an open does nothing).
    void minigameOpened();
    void minigameClosed();
    int getOpenMinigames() const { return openMinigames_; }

private:
    int openMinigames_ = 0;

public:
    // === end of input routing ==============================================
    // === balloons (base_level_balloons.cpp) ================================
public:
    Kesh::GameNode* getBalloonLayerNode() override { return balloonLayer_.get(); }
    // The level node's own vertical scale.
    float getLevelScaleY() override { return scaleY; }
    // The current profile's selection for the upgrade.
    Kesh::utf8string getUpgradeVariation(const Kesh::utf8string& upgradeId) override;
    // === end of balloons ===================================================

    // === story mode and click to continue (LevelStory) ============================
public:
    // The subclasses add their own steps around these.
    virtual void startStory(bool animated, bool hideGui) { story_.start(animated, hideGui); }
    virtual void endStory(bool animated) { story_.end(animated); }
    virtual bool handleTrigger(const Kesh::utf8string& name, const Kesh::LuaVar& params) {
        (void)params;
        return story_.handleTrigger(name);
    }
    void leaveStoryMode(bool animated) { story_.leave(animated); }
    void showClickToContinue(int delay) { story_.showClickToContinue(delay); }
    void hideClickToContinue() { story_.hideClickToContinue(); }
    // === end of story mode ======================================================
    // === overheads of the level's sprites ==============================================
public:
    float getStoryFadeValue() override { return storyFadeValue(); }
    // A request balloon (RequestBalloon::makeOverheadBalloon).
    Kesh::SmartPtr<Kesh::GameNode> makeOverheadBalloon(const std::shared_ptr<Kesh::Image>& image) override;
    // The walk target's position (Target).
    std::optional<Kesh::PointF> findTargetPosition(const Kesh::LuaVar& target) override;
    // === end of overheads ================================================================
};
