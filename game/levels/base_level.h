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
#include "levels/level_layer.h"
#include "levels/level_task_system.h"
#include "nodes/input_listener.h"
#include "sprites/level_services.h"
#include "sprites/sprite.h"

namespace Kesh {
class Button;
class LuaObject;
class Label;
class LuaState;
class ModifierAlpha;
class ModifierBlink;
class ModifierRoot;
}  // namespace Kesh

class Animation;
class Area;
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
    // The sprite's setup, then the input flags.
    void setup(const Kesh::LuaVar& table) override;
    bool isInputListener() const override { return true; }
    void resetInputState() override {}

    // --- layers and view ------------------------------------------------------------
    // Twelve empty entries, then layers 0 .. count - 1 made, tagged with
    // their index and added as the last children.
    void createLayers(int count);
    // A floater layer for index 10, a plain layer otherwise.
    static Kesh::SmartPtr<LevelLayer> makeLayer(int index);
    // The view, made when missing, listing the layers it moves (0, 1, 8, 9,
    // 10 and 4) and added as the level's last child.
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
    SpriteExt* getMouseOverObject() const { return mouseOverObject_.get(); }
    SpriteExt* getSelectedObject() const { return selectedObject_.get(); }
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
    // The walk grid (a Grid of the objects' library).
    Kesh::SmartPtr<Kesh::Sprite> grid_;
    Kesh::SmartPtr<View> view_;
    // The player's character (a Character).
    Kesh::SmartPtr<SpriteExt> hero_;
    Kesh::SmartPtr<LevelLayer> gameLayer_;
    Kesh::SmartPtr<LevelLayer> gridLayer_;
    Kesh::SmartPtr<LevelLayer> hudLayer_;
    Kesh::SmartPtr<LevelLayer> guiLayer_;
    Kesh::SmartPtr<LevelLayer> systemLayer_;
    Kesh::SmartPtr<LevelLayer> balloonLayer_;
    Kesh::SmartPtr<LevelLayer> topLayer_;
    Kesh::SmartPtr<FloaterLayer> floaterLayer_;
    // Objects of the objects' library.
    Kesh::SmartPtr<SpriteExt> mouseOverObject_;
    Kesh::SmartPtr<SpriteExt> pressedObject_;
    Kesh::SmartPtr<SpriteExt> selectedObject_;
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
    Kesh::SmartPtr<SpriteExt> resident_;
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

    // === music and mood, and the sprites' effects (base_level_music.cpp) ==============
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
    // LevelServices: the sprites' blinks run under the level's animations.
    std::shared_ptr<Kesh::Modifier> getLevelAnimations() override;
    // === end of music and mood ===========================================================
};
