#pragma once
// SpriteExt: the game's scriptable sprite, which every visible game object
// derives from. On top of the engine's sprite it keeps an appearance table
// (ordered categories with values and worths) and two animation records,
// the current and the default one. Playing an animation composes image
// names from the appearance values and the animation name, picks the
// best-scoring name whose image exists, shows that image strip and steps
// through its frames (sprite_ext_appearances.cpp). Inside the level's game
// layer sprites keep a depth order by their world floor. The parts with a
// state of their own are members: the appearance table and the names
// composed from it (AppearanceComposer), the shadow (SpriteShadow) and the
// overhead (SpriteOverhead); the sprite's virtual operations forward to
// them, so that subclasses still override them here.
//
// A worth is an unsigned 32-bit number: bit 0x40000000 marks a part that
// every composed name must hold, the other bits weigh the part.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>

#include "core/kesh_vector.h"
#include "core/utf8string.h"
#include "game/sprites/animation.h"
#include "game/sprites/appearance_composer.h"
#include "game/sprites/depth_index.h"
#include "game/sprites/sprite_overhead.h"
#include "game/sprites/sprite_shadow.h"
#include "media/particles/particle_effect.h"
#include "script/object_factory.h"
#include "sprites/sprite.h"

namespace Kesh {
class Graphics;
class Image;
class LuaState;
class Modifier;
}  // namespace Kesh

// A timed factor or summand: the value name it acts on, its value as a
// number and as the script gave it, and the milliseconds it has left.
struct TimedValue {
    Kesh::utf8string name;
    float value = 0;
    Kesh::LuaVar given;
    int remaining = 0;
};

// The kind bits of the game's nodes (Kesh::GameNode::hasKind).
enum GameNodeKind : uint32_t {
    kSpriteExtKind = 1u << 0,
    kObjectKind = 1u << 1,
};

class SpriteExt : public Kesh::Sprite {
public:
    // The node as a game sprite, without a cast; null for other nodes.
    static SpriteExt* fromNode(Kesh::GameNode* node) {
        return node && node->hasKind(kSpriteExtKind) ? static_cast<SpriteExt*>(node) : nullptr;
    }

    static constexpr uint32_t kMandatory = 0x40000000u;
    static constexpr uint32_t kBaseWorth = 0x40001000u;
    static constexpr uint32_t kAnimationWorth = 0x40000200u;
    static constexpr uint32_t kScriptWorth = 0x2000u;
    // The most parts an image name is composed from.
    static constexpr int kMaxComposedParts = 8;
    // The most composed names a sprite keeps; the one used least lately
    // makes room for a new one.
    static constexpr int kMaxComposedNames = 64;

    explicit SpriteExt(float x = 0, float y = 0, std::shared_ptr<Kesh::Image> image = nullptr);
    SpriteExt(const SpriteExt& source);
    ~SpriteExt() override;

    // Registers "Sprite" first when it is missing, then "SpriteExt" on it.
    static void registerLuaClass(Kesh::LuaState* state);

    // --- the node's and the sprite's operations ----------------------------------
    Kesh::LuaVar writeSetup(Kesh::LuaVar table) override;
    void writeSetup(Kesh::LuaVar& table) const override;
    void draw(Kesh::Graphics* graphics) override;
    void tick(int dt) override;
    void setImage(std::shared_ptr<Kesh::Image> image) override;
    // Negative indexes, the frame shown and indexes past the frames are
    // passed over.
    void setFrame(int index) override;
    void setup(const Kesh::LuaVar& table) override;

    // --- appearances and animations ------------------------------------------------
    virtual void setBase(const Kesh::utf8string& value);
    virtual Kesh::utf8string getBase();
    // An absent category is appended empty and reads as the empty text.
    virtual Kesh::utf8string getAppearance(const Kesh::utf8string& category);
    // Whether the table changed; a change replays the current animation
    // when the sprite has a section.
    virtual bool setAppearance(const Kesh::utf8string& category, const Kesh::utf8string& value, uint32_t worth);
    virtual void removeAppearance(const Kesh::utf8string& category);
    virtual bool clickable() { return false; }
    virtual bool inputActive() { return true; }
    virtual void setDisplayState(int state);
    virtual void playAnimationNamed(const Kesh::utf8string& name, int cycles, Animation::WhenFinished whenFinished, float frameTime,
                                    bool reversed);
    virtual void playAnimation(const Animation& animation);
    virtual void replayCurrentAnimation();
    virtual void applyAnimation(const Animation& animation, AppearanceParts& parts);
    // Whether the image name exists in the section.
    virtual bool resolveResourceName(const Kesh::utf8string& name, const Kesh::utf8string& section);
    virtual void collectAppearances(const Kesh::utf8string& animationName, AppearanceParts& parts);
    virtual Kesh::utf8string composeResourceName(AppearanceParts& parts, const Kesh::utf8string& section,
                                                 bool& complete);
    virtual bool resolveAnimationName(AppearanceParts& parts, Kesh::utf8string& name, bool force);

    bool canPlayAnimation(const Kesh::utf8string& name);
    // Every category but "health", "special" and "base"; nothing replays.
    void removeAllAppearances();
    void finishCycleAnimation(bool force);
    void matchFrameTimeTo(int milliseconds);
    bool isInfiniteAnimation() const;
    // One tick of the current animation's frames.
    void stepFrames(int dt);

    // --- values (sprite_ext_values.cpp) -------------------------------------------
    // A tuned number by name: the current level's difficulty value for this
    // sprite, with the sprite's own value tables ("valueMultipliers",
    // "timedValueMultipliers", "valueAdders", "timedValueAdders");
    // defaultValue while no level runs.
    virtual float calcValue(const Kesh::utf8string& name, float defaultValue);
    // Timed factors and summands, held under an id for duration ms. The first
    // pair of values gives the value name (its key as text) and the value (a
    // non-number counts as 0). The sprite's "timedValueMultipliers" (or
    // "timedValueAdders") holds, per value name, the product (or sum) of the
    // entries active on it; the value as given while only one is.
    void addTimedMultiplier(const Kesh::utf8string& id, const Kesh::LuaVar& values, int duration);
    void addTimedAdder(const Kesh::utf8string& id, const Kesh::LuaVar& values, int duration);
    bool hasTimedMultiplier(const Kesh::utf8string& id) const { return timedMultipliers_.count(id) != 0; }
    bool hasTimedAdder(const Kesh::utf8string& id) const { return timedAdders_.count(id) != 0; }
    // The milliseconds left, 0 when the id is not held.
    int getTimedMultiplierDuration(const Kesh::utf8string& id) const;
    int getTimedAdderDuration(const Kesh::utf8string& id) const;
    // Counts the timed values down by dt (the start of every tick). Of each
    // kind the first entry that runs out ends the walk: it leaves its value
    // name's table entry to the entries still active, and the entries after
    // it wait for the next tick.
    void expireTimedValues(int dt);

    // --- floors and depth order ---------------------------------------------------
    virtual float getFloor() const { return floor_; }
    // y - anchor y + height + floor.
    virtual float getWorldFloor() const { return GameNode::getY() - anchor.point.y + getHeight() + floor_; }
    virtual void onFloorChanged(int) {}
    // Hooks of the overhead and the obstruction of objects.
    virtual void calcSpriteObstructs() {}
    // Moves the overhead to the overhead point (sprite_ext_overheads.cpp).
    virtual void updateOverheadPosition();
    // Draws the current image frame with the graphics' current state.
    virtual void drawSprite(Kesh::Graphics* graphics);
    virtual Kesh::SmartPtr<SpriteExt> createEmpty() const;

    // Negative when this sprite (standing on floor) goes before other.
    float compareDepth(Kesh::GameNode* other, float floor) {
        SpriteExt* sprite = fromNode(other);
        const float d = floor - (sprite ? sprite->getWorldFloor() : other->getY());
        return std::fabs(d) > 0.001f ? d : compareDepthOnOneFloor(other, sprite);
    }
    // The priority that orders sprites of one floor and one name: the Lua
    // "sortPrio", drawn at random and kept the first time it is needed
    // (draw set); 0 while it has none otherwise.
    float depthPriority(bool draw) { return sortPrio_ != 0 ? sortPrio_ : findDepthPriority(draw); }
    // The Lua "sortPrio" as scripts read and assign it. The sprite keeps it
    // (a comparison of two sprites reads a member, not their tables), so a
    // value stored with rawset is not seen.
    Kesh::LuaVar getSortPrioForLua() const { return sortPrioField_; }
    void setSortPrioFromLua(const Kesh::LuaVar& value);
    // The key under which its layer's depth index last entered the sprite
    // (DepthIndex keeps it here), so that a new entry replaces that one.
    std::optional<DepthIndex::Key>& depthIndexKey() { return depthIndexKey_; }
    // Links the sprite before the first sibling from start on that is not
    // obsolete and that it does not go after; it stays where it is when it
    // comes first (the walk reaches the sprite itself). Placed from its own
    // parent's first child, it goes to its place in the parent's order
    // (placeChildInDepthOrder).
    void placeInDepthOrder(float floor, Kesh::GameNode* start);
    // Re-places the sprite after its world floor changed by delta; only
    // inside the current level's game layer.
    void correctDepthOrder(float delta);

    // --- shadows, floors, anchors and hit testing (sprite_ext_floors.cpp) ------------
    // Vertical moves, floor and anchor changes re-place the sprite in the
    // game layer. The shadow is a sprite of its own in the game layer (named
    // after the sprite with " - Shadow"); it follows the sprite's world
    // position, visibility, alpha, frame and anchor.
    // Both run the shadow and obstruction hooks, also when nothing moved.
    void setX(float value) override;
    // With a fixed floor the floor takes up the move: the world floor stays.
    void setY(float value) override;
    // Both coordinates, then what follows a move once, as setY runs it: the
    // depth order, the shadow and the overhead (and an object's balloons),
    // the obstruction hook and a fixed floor all see only the new place.
    void setPosition(const Kesh::PointF& p) override;
    // A floor that is not finite is refused, as positions are.
    virtual void setFloor(float floor);
    virtual void setWorldFloor(float worldFloor);
    // The world floor is not held: the sprite is re-placed when it moved.
    void setAnchorMode(int mode) override;
    void setAnchor(const Kesh::AnchorPoint& point) override;
    void setAnchorPosition(float x, float y) override;
    // Appends node; a game sprite added to the level's game layer goes to
    // its place in the depth order at once.
    Kesh::GameNode* addChild(Kesh::GameNode* node) override;
    // Marking obsolete marks the shadow too (unmarking does not).
    void setObsolete(bool value) override;
    void setVisible(bool value) override;
    void setAlpha(float a) override;
    // The script's "isInside"(self, x, y) when its table has one (a Lua
    // function or a callable table; bound native methods, such as the node
    // class's own "isInside", do not count), else def_isInside. A table
    // found without one is never asked again.
    bool isInside(float x, float y) override;
    // The overhead's hit test, then the sprite's: its screen quad must have
    // a size; with the colour draw style the quad decides, else the current
    // frame's pixels rectangle (offset and full size), in whole units.
    virtual bool def_isInside(float x, float y);
    virtual Kesh::utf8string getShadowResource() { return shadow_.getResource(); }
    // Stores the name (empty: derived from the image name), then
    // updateShadow.
    virtual void setShadowResource(const Kesh::utf8string& name);
    // The shadow at the sprite's world position, then the overhead's place.
    // Most sprites have no shadow: a move does not call in to find out.
    virtual void updateShadowPosition() {
        if (shadow_.getSprite()) shadow_.follow();
        updateOverheadPosition();
    }
    // Finds the shadow's image ("shadowResource", the script's
    // "getShadowResource", or the image name + "_shadow", then shorter names
    // cut at "_"), then makes, retargets or removes the shadow.
    virtual void updateShadow();
    // "shadowVisible" and the sprite's own visible flag.
    virtual bool isShadowShown() { return shadow_.getVisible() && isVisible(); }
    // Shows the sprite's frame on the shadow, modulo its frame count.
    void showFrameOnShadow() { shadow_.showFrame(); }
    SpriteExt* getShadowSprite() const { return shadow_.getSprite(); }
    bool getShadowVisible() const { return shadow_.getVisible(); }
    void setShadowVisible(bool on) { shadow_.setVisible(on); }
    float getShadowFloorOffset() const { return shadow_.getFloorOffset(); }
    // A new offset places the shadow's floor at the offset minus its height.
    void setShadowFloorOffset(float offset) { shadow_.setFloorOffset(offset); }
    // The stored priority, plus 100 for a sprite smaller than 2500 square
    // units, so that small sprites win over large ones they overlap.
    float getIsInsidePriority() const;
    void setIsInsidePriority(float priority) { isInsidePriority_ = priority; }
    // Whether isInside surely answers no at the point, found without calling
    // it: the hit test is this class's own (keepsOwnHitTest), no script
    // test is to be asked, there is no overhead, and the point lies outside
    // where def_isInside can answer yes.
    // The place token is the sprite's own (GameNode::getPlaceToken), which a
    // walk down the tree may have found already.
    bool isSurelyOutside(float x, float y) { return isSurelyOutside(x, y, getPlaceToken()); }
    bool isSurelyOutside(float x, float y, uint64_t placeToken) {
        if ((luaIsInsideEnabled_ && !luaTable.isNil()) || overhead_.getNode()) return false;
        if (keepsOwnHitTest_ < 0) keepsOwnHitTest_ = keepsOwnHitTest();
        if (!keepsOwnHitTest_) return false;
        const HitBox& box = currentHitBox(placeToken);
        return box.reach == HitBox::Never ||
               (box.reach == HitBox::Bounded && !(x >= box.left && x <= box.right && y >= box.top && y <= box.bottom));
    }
    // Counts the script hit tests asked (which may move nodes).
    static uint64_t scriptHitTestCount() { return scriptHitTests_; }
    // Whether the class's hit test is the game sprite's (the script's, then
    // def_isInside as the game sprite has it). Each class answers for
    // itself alone, so that one deriving from it is never taken for one
    // that keeps it: a class keeping the test says so in its own override.
    virtual bool keepsOwnHitTest() const { return typeid(*this) == typeid(SpriteExt); }
    // Whether the hit test asks the script's "isInside" (switched off by a
    // test that finds none; a new one switches it on again).
    bool getLuaIsInsideEnabled() const { return luaIsInsideEnabled_; }
    void setLuaIsInsideEnabled(bool on) { luaIsInsideEnabled_ = on; }
    // The members of these in the Lua class (sprite_ext_floors_lua.cpp).
    static void bindFloorsLuaApi(Kesh::LuaState* state, const Kesh::LuaVar& cls);

    // Positions summed over the parents that are game sprites, up to the
    // level's game layer.
    float worldX() const;
    float worldY() const;
    // Both in one walk of the parents.
    Kesh::PointF worldPosition() const;
    // The parent those sums go on to: a game sprite below the game layer,
    // else null.
    const SpriteExt* worldParent() const;

    // --- sound ---------------------------------------------------------------------
    void startLoopSample(const Kesh::utf8string& name, float volume, float pan, float pitch);
    void stopLoopSample();
    const Kesh::utf8string& getLoopSampleName() const { return loopSampleName_; }

    // --- fields --------------------------------------------------------------------
    const Kesh::KeshVector<AppearanceEntry>& getAppearances() const { return composer_.getEntries(); }
    const Kesh::utf8string& getSection() const { return section_; }
    void setSection(const Kesh::utf8string& section) { section_ = section; }
    const Kesh::utf8string& getAnimationFull() const { return animationFull_; }
    Animation& currentAnimation() { return currentAnimation_; }
    const Animation& currentAnimation() const { return currentAnimation_; }
    Animation& defaultAnimation() { return defaultAnimation_; }
    const Animation& defaultAnimation() const { return defaultAnimation_; }
    int getCyclePause() const { return cyclePause_; }
    float getFrameTimeAccumulator() const { return frameTimeAccumulator_; }
    bool getRetainFrame() const { return retainFrame_; }
    void setRetainFrame(bool on) { retainFrame_ = on; }
    bool getAllowAutoHorizontalFlip() const { return allowAutoHorizontalFlip_; }
    // A change replays the current animation.
    void setAllowAutoHorizontalFlip(bool on);
    int getDisplayState() const { return displayState_; }
    bool getFixedFloor() const { return fixedFloor_; }
    void setFixedFloor(bool on) { fixedFloor_ = on; }
    const Kesh::utf8string& getIntroductionTextId() const { return introductionTextId_; }
    // "none" stores the empty text.
    void setIntroductionTextId(const Kesh::utf8string& id);
    const Kesh::KeshVector<std::shared_ptr<Kesh::Image>>& getLayerOverlays() const { return layerOverlays_; }
    int composedNameCacheSize() const { return composer_.cacheSize(); }
    Kesh::GameNode* getOverhead() const { return overhead_.getNode(); }
    // None once the node is gone.
    Kesh::GameNode* getOverheadParent() const { return overhead_.getParent(); }

    // === particle effects, blinking and samples (sprite_ext_effects.cpp) =========
    // Replaces the particle effect: the old one is marked obsolete; the new
    // one comes from a library name (a string, or a table's "effectId" with
    // "effectSection", "effectIdx" or "effectName") or from an effect
    // class's setup table (a table's "effectId"), with the table's
    // "effectAutoPlay" (default true), "effectRemoveOnFinish" (false),
    // "initialTime" (a head start in ms at the effect's speed) and
    // "effectPos", and becomes the sprite's child.
    void setEffect(const Kesh::LuaVar& value);
    Kesh::ParticleEffect* getEffect() const { return effect_.get(); }
    // Each does nothing without an effect.
    void startEffect();
    void stopEffect();
    // True plays the effect unless it plays, and attaches it again when it
    // has left the tree; then its emitter emits or not.
    void setEffectEnabled(bool on);
    // The blink of the sprite's alpha from a to b in t1 ms and back in t2 ms,
    // held t3 ms at b and t4 ms at a, for count cycles (endless below 1),
    // eased in and out, under the current level's animations (the current
    // scene's without a level). The shorter forms fill in t1 100, t2 50,
    // t3 0, t4 100; then a 1, b 0; then count 3.
    virtual void startSpriteEffect(float a, float b, int t1, int t2, int t3, int t4, int count);
    virtual void startSpriteEffect(float a, float b, int count);
    virtual void startSpriteEffect(int count);
    virtual void startSpriteEffect();
    // The pan of the sprite's sounds: -0.85 at the view's left edge (and
    // beyond) to 0.85 at its right; 0 without a view width.
    float screenPan();
    // A sound once or looped, by name or from a table ("sound" or [1],
    // "vol" else "volume" or [2], "pan" or [3], "pitch" or [4]; finite
    // numbers replace the defaults 1, screenPan() and 1). An empty name
    // plays nothing; a looped one still stops the running loop.
    void playSample(const Kesh::LuaVar& request);
    void loopSample(const Kesh::LuaVar& request);
    // === end of particle effects, blinking and samples ===========================

    // === overheads, floater and hint-arrow points (sprite_ext_overheads.cpp) =====
    // The overhead is a node shown above the sprite (a request balloon, an
    // icon). It is no child of the sprite: it lives under its own parent
    // (the one given, else "overheadParent", else the current level's
    // overhead layer, else the sprite's parent) and is moved to the
    // sprite's overhead point whenever the sprite moves, is re-anchored or
    // applies an animation. A node that would make a cycle (the sprite
    // itself, one of its ancestors, or a node holding the parent) is refused
    // with a message on stderr.
    enum OverheadPop : int { PopNever = 0, PopAlways = 1, PopIfNew = 2 };
    // The wait of a pop-in behind the pop-out of the overhead it replaces.
    static constexpr int kOverheadPopDelay = 280;
    // "overheadPosition" unless (0, 0), else the local top centre moved down
    // by 4; plus the shift given with the overhead.
    virtual Kesh::PointF getOverheadPosition();
    // Nothing for an empty text. "name:section" (else the name in section
    // "game") becomes a new sprite named with the whole text, showing the
    // name as its base, anchored at its bottom centre: the new overhead.
    virtual void createOverheadFromImage(const Kesh::utf8string& image, Kesh::GameNode* parent,
                                         const Kesh::PointF& offset, const Kesh::utf8string& soundId, int doPop);
    // A new sprite showing the image, anchored at its bottom centre, as the
    // overhead.
    virtual void createChildSprite(const std::shared_ptr<Kesh::Image>& image, Kesh::GameNode* parent,
                                   const Kesh::PointF& offset, const Kesh::utf8string& soundId, int doPop);
    // Nothing without a node. A node showing the same image object as the
    // overhead keeps the overhead (no pop, no sound). Another replaces it:
    // the old one goes (popping out with PopAlways), the new one pops in
    // 280 ms later with PopAlways, not at all otherwise. A first overhead
    // pops in at once unless PopNever. A pop-in plays
    // "treatment_balloon:sound"; soundId plays panned by the screen x while
    // a level runs outside story mode. Then in every case the frame time is
    // applied again, the overhead joins its parent, takes the offset as its
    // shift and moves to its place.
    virtual void setOverhead(const Kesh::SmartPtr<Kesh::GameNode>& node, Kesh::GameNode* parent,
                             const Kesh::PointF& offset, const Kesh::utf8string& soundId, int doPop);
    // The overhead goes (removeWithPop) and the sprite has none.
    virtual void removeOverhead(bool popOut);
    // The position plus the floater offset, the centre of the sprite's
    // rectangle while the offset is (0, 0); in the parent's coordinates.
    virtual Kesh::PointF getFloaterPosition();
    // A script's overhead: an image text; or a table with "image" (and
    // "parent", "offset", "soundId", "doPop": "never", "always", else
    // "if_new"), "balloon" true for the image in a request balloon, or a
    // node (the table itself, its "sprite" or [1]); a table's boolean
    // "showDuringStory" (or [4]) goes into the overhead's Lua table.
    // Anything else makes nothing and keeps the overhead.
    void createOverhead(const Kesh::LuaVar& request);
    // Animates the overhead's frames every ms milliseconds (above 0),
    // endlessly, under the level's animations (the scene's without a
    // level), in place of the previous frame animation.
    void setOverheadFrameTime(float ms) { overhead_.setFrameTime(ms); }
    float getOverheadFrameTime() const { return overhead_.getFrameTime(); }
    // The hint offset plus the anchor point when set; else the half width
    // (scaled, rounded down) over 0, or over 20 minus the visible
    // overhead's height when that is below 0.
    Kesh::PointF getHintArrowPosition();
    void setHintArrowOffset(const Kesh::PointF& offset) { hintArrowOffset_ = offset; }
    void setFloaterPositionX(float x) { floaterOffset_.x = x; }
    void setFloaterPositionY(float y) { floaterOffset_.y = y; }
    // "overheadPosition" as it is set; (0, 0) while it is not.
    const Kesh::PointF& getOverheadPositionSetting() const { return overhead_.getPosition(); }
    // Each stores, then moves the overhead.
    void setOverheadPosition(const Kesh::PointF& point) {
        overhead_.setPosition(point);
        updateOverheadPosition();
    }
    void setOverheadFloor(float floor) {
        overhead_.setFloor(floor);
        updateOverheadPosition();
    }
    float getOverheadFloor() const { return overhead_.getFloor(); }
    // Weakly held; null for none.
    void setOverheadParent(Kesh::GameNode* node) { overhead_.setParent(node); }
    // The overhead's alpha for the tick: 1 outside story mode or without a
    // level, in story mode 1 for an overhead whose Lua "showDuringStory" is
    // true, else the level's story fade.
    void updateOverheadAlpha() { overhead_.updateAlpha(); }
    // The node leaves its parent, becomes the first child of this sprite
    // (drawn before the others) and is no longer obsolete; a node holding
    // this sprite is refused.
    void linkNodeUnderAtFront(Kesh::GameNode* node);
    const std::shared_ptr<Kesh::Modifier>& getOverheadFrameModifier() const { return overhead_.getFrameModifier(); }
    // The position of a walk target given from a script (an object, a
    // sprite, a queue position, a grid node, a point, or an object's name in
    // the current level), as the running level works it out; without a
    // level, or when it finds none, the sprite stays.
    void setPositionByTarget(const Kesh::LuaVar& target);

    // === end of overheads, floater and hint-arrow points =========================

    // A worth from a script number: through 64 bits, so that a negative one
    // wraps, one beyond the 64-bit range saturates first and NaN gives 0.
    static uint32_t worthFromNumber(double value);
    // The application's image of that name when a resource list names it;
    // empty (nothing written) when none does.
    static std::shared_ptr<Kesh::Image> imageIfListed(const Kesh::utf8string& name);

protected:
    // The image of a full name ("name:section"), through the resource
    // manager; none when it does not exist.
    virtual std::shared_ptr<Kesh::Image> findImage(const Kesh::utf8string& fullName);

    // The sprite's parts with a state of their own: its appearance table,
    // its shadow and its overhead (appearance_composer.h, sprite_shadow.h,
    // sprite_overhead.h).
    AppearanceComposer& composer() { return composer_; }
    SpriteShadow& shadow() { return shadow_; }
    SpriteOverhead& overhead() { return overhead_; }

    Kesh::SmartPtr<Kesh::ParticleEffect> effect_;

private:
    using TimedValues = std::unordered_map<Kesh::utf8string, TimedValue>;
    void addTimedValue(TimedValues& map, const char* tableName, bool product, const Kesh::utf8string& id,
                       const Kesh::LuaVar& values, int duration);
    void expireTimedValues(TimedValues& map, const char* tableName, bool product, int dt);
    // Writes the value name's entry of the table from the entries active on
    // it: nil when none is.
    void updateTimedTable(const TimedValues& map, const char* tableName, bool product, const Kesh::utf8string& name);

    // The replay after a table change.
    void replayAfterChange();
    // Names on the debug output, once for each section and base, a sprite
    // that finds no image at all for its animation: its section or base
    // names no image (a game maker's mistake), so it is invisible and takes
    // no clicks.
    void nameMissingImage(const Kesh::utf8string& animation);
    // "name:section", or the name alone without a section.
    Kesh::utf8string fullName(const Kesh::utf8string& name) const;

protected:
    void copyValueTables();
    // The sprite has been given a footprint (see calcSpriteObstructs):
    // until then its moves hold no cells and do not work them out.
    bool footprinted_ = false;

private:
    // compareDepth of sprites whose floors lie within a thousandth: by name,
    // then by priority (sprite: other as a game sprite, or null).
    float compareDepthOnOneFloor(Kesh::GameNode* other, SpriteExt* sprite);
    // Moves a child (standing on floor) to its place in this layer's depth
    // order, the list being in order but for the child: back before the
    // live siblings it does not go after (direction 0 or below: its floor
    // shrank), or on past those it goes after (0 or above: it grew). A few
    // siblings away it walks there; farther, the layer's depth index (made
    // on first use) finds the place. A child placed anew (direction 0) or
    // by the index is recorded in the index.
    void placeChildInDepthOrder(SpriteExt& child, float floor, int direction);
    // Whether a child that is no game sprite (a plain node, which stands
    // where it was added) is in the layer: such a layer is placed in by
    // walking from its first child, as the order is not sorted there.
    bool holdsPlainNodes();

    // depthPriority when the sprite keeps none: the class chain's, else a draw.
    float findDepthPriority(bool draw);

    std::unique_ptr<DepthIndex> depthIndex_;
    // "sortPrio" as last assigned or drawn (nil before), and its number
    // (0 when it is none: then it is drawn when needed).
    Kesh::LuaVar sortPrioField_;
    float sortPrio_ = 0;
    std::optional<DepthIndex::Key> depthIndexKey_;
    // A plain node was added since the layer last held none.
    bool mayHoldPlainNodes_ = false;
    Kesh::PointF floaterOffset_;
    float floor_ = 0;
    bool fixedFloor_ = false;
    float isInsidePriority_ = 0;
    bool luaIsInsideEnabled_ = true;
    // Where the sprite's own hit test (def_isInside, its overhead aside) can
    // answer yes: a rectangle on screen a little larger than that area,
    // outside which it answers no at once. It is kept while the sprite's
    // place token and its shape (quad, anchor, flips, draw style, frame)
    // stay what it was made from.
    struct HitBox {
        uint64_t placeToken = 0;
        const Kesh::ImageFrame* frame = nullptr;
        Kesh::Point_t<int> frameOffset, frameSize;
        Kesh::RectangleF quadBounds;
        Kesh::PointF anchor;
        uint32_t flip = 0;
        int drawStyle = 0;
        // The full test runs (nothing else known: a quad that is no
        // rectangle), never answers yes, or is needed only inside the
        // rectangle.
        enum { Unknown, Never, Bounded, Anywhere } reach = Unknown;
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    HitBox hitBox_;
    // keepsOwnHitTest, asked once; -1 before.
    signed char keepsOwnHitTest_ = -1;
    // hitBox_, made again when what it was made from changed.
    const HitBox& currentHitBox(uint64_t placeToken);
    const HitBox& remakeHitBox(uint64_t placeToken);
    static inline uint64_t scriptHitTests_ = 0;
    bool allowAutoHorizontalFlip_ = false;
    bool retainFrame_ = false;
    int displayState_ = 0;
    Kesh::utf8string section_;
    Kesh::utf8string animationFull_;
    Animation currentAnimation_;
    float frameTimeAccumulator_ = 0;
    Animation defaultAnimation_;
    Kesh::PointF hintArrowOffset_;
    int cyclePause_ = 0;
    Kesh::utf8string loopSampleName_;
    Kesh::utf8string introductionTextId_;
    Kesh::KeshVector<std::shared_ptr<Kesh::Image>> layerOverlays_;
    TimedValues timedMultipliers_;
    TimedValues timedAdders_;
    AppearanceComposer composer_{*this};
    SpriteShadow shadow_{*this};
    SpriteOverhead overhead_{*this};

    // The members of the Lua class (sprite_ext_lua.cpp).
    static void bindLuaApi(Kesh::LuaState* state, const Kesh::LuaVar& cls);
};

// The game's one-shot sound: nothing without an application, resource
// manager and sound manager, or when no sound has the name.
void playSound(const Kesh::utf8string& name, float volume, float pan, float pitch);
// The same panned by the node's place on screen as SpriteExt::screenPan
// pans a sprite's sounds (0 without the node or a view width).
void playPannedSample(Kesh::GameNode* node, const Kesh::utf8string& name, float volume = 1.0f, float pitch = 1.0f);
