#pragma once
// TreatmentStep: one step of a patient's treatment (Lua class
// "TreatmentStep" on "LuaObject", created by that name through the game's
// class registry, usually by a Disease from the level's "treatments"). It
// tells its kind ("work", "minigame", "product", "gesture",
// "autotreatment"), the treatment it belongs to (its name, which work
// stations match), how long it takes, the animations of the heroine, the
// patient and the treated sprite, and the products it waits for.
//
// Setup (a key absent or of the wrong type leaves the field): "name",
// "workIcon", "animation" / "patientAnimation" / "treatmentAnimation" with
// their "...Cycles", "...FrameTime" and "...WhenFinished" ("rewind",
// "default", "stay"), "duration", "treatmentDuration", "allowDetour",
// "showWorkClock", "showTreatmentClock", "animationDirection", "workPos"
// ({x, y} or {[1], [2]}), "minigame" (non-empty: a minigame step), "type"
// (when "minigame" did not decide), "gestures" (truthy: a gesture step),
// "products" (each value a Product). Numbers are truncated and saturated
// to the int range (NaN as 0). Read later from the step's own table:
// "startCureSound", "finishCureSound".
//
// A negative frame time fits the animation to a duration: c cycles of an
// image of n frames last the duration (frame time = duration / (n * c)).
//
// Lua (read only): "type" (its name), "name", "minigame", "workIcon",
// "duration", "treatmentDuration", "allowDetour", "showWorkClock",
// "showTreatmentClock".

#include <memory>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "game/sprites/animation.h"
#include "geometry/point.h"
#include "script/lua_object.h"
#include "script/object_factory.h"

class Character;
class SpriteExt;
class Station;

// One product that a product step waits for: its name and the treatment it
// belongs to (the name unless given).
struct Product {
    Kesh::utf8string treatment;
    Kesh::utf8string name;
    // A string names the product (and its treatment); a table gives "name"
    // and, when a string, "treatment".
    static std::shared_ptr<Product> load(const Kesh::LuaVar& value);
};

// Turns the character to the facing of that name ("down", "left", "up",
// "right", exactly); another name changes nothing.
void setDirectionByName(Character* character, const Kesh::utf8string& name);

class TreatmentStep : public Kesh::LuaObject, public Kesh::BaseObject {
public:
    enum Type { Work = 0, Minigame = 1, Product = 2, Gesture = 3, AutoTreatment = 4 };
    // The type names by index, ended by null.
    static const char* const kTypeNames[];

    // One of the step's three animations.
    struct StepAnimation {
        Kesh::utf8string name;
        int cycles = -1;
        Animation::WhenFinished whenFinished = Animation::Stay;
        float frameTime = 100.0f;
    };

    TreatmentStep();
    static void registerLuaClass(Kesh::LuaState* state);
    void setup(const Kesh::LuaVar& table) override;

    // --- stations -----------------------------------------------------------------------
    // The first station among the current level's game layer's direct
    // children that can perform the step; null without one (or a level).
    Station* findStation();
    void findStations(Kesh::KeshVector<Station*>& out);

    // --- products -----------------------------------------------------------------------
    // The first wanted product named deliveredName, or so named once its
    // bracket groups are dropped: the level's "fireTrigger"("orderDelivered",
    // deliveredName, its name) is told, and it moves from the wanted to the
    // delivered products. Empty when none matches.
    std::shared_ptr<::Product> takeProduct(const Kesh::utf8string& deliveredName);
    const Kesh::KeshVector<std::shared_ptr<::Product>>& getWantedProducts() const { return wanted_; }
    const Kesh::KeshVector<std::shared_ptr<::Product>>& getDeliveredProducts() const { return delivered_; }
    // Whether the step asks for products (wanted or already delivered).
    bool hasProducts() const { return !wanted_.empty() || !delivered_.empty(); }
    void addWantedProduct(const std::shared_ptr<::Product>& product) { wanted_.pushBack(product); }

    // --- animations ---------------------------------------------------------------------
    // The heroine's animation fitted to duration, then her facing
    // "animationDirection".
    void playWorkAnimation(SpriteExt* worker);
    // The patient's animation fitted to duration.
    void playPatientAnimation(SpriteExt* patient);
    // The treatment's animation fitted to durationMs, then the step's
    // "startCureSound" panned by the sprite.
    void playTreatmentAnimation(SpriteExt* sprite, int durationMs);
    // The sprite's default animation (when the step has a treatment
    // animation), then "finishCureSound" panned by the sprite.
    void finishTreatmentAnimation(SpriteExt* sprite);
    // The sound named by the step's Lua field key (nothing when it is no
    // text or empty), panned by the sprite's place on screen.
    void playStepSound(SpriteExt* sprite, const char* key);

    // --- fields -------------------------------------------------------------------------
    Type getType() const { return type_; }
    void setType(Type type) { type_ = type; }
    const char* getTypeName() const { return kTypeNames[type_]; }
    const Kesh::utf8string& getName() const { return name_; }
    void setName(const Kesh::utf8string& name) { name_ = name; }
    const Kesh::utf8string& getMinigame() const { return minigame_; }
    const Kesh::utf8string& getWorkIcon() const { return workIcon_; }
    int getDuration() const { return duration_; }
    void setDuration(int ms) { duration_ = ms; }
    int getTreatmentDuration() const { return treatmentDuration_; }
    const Kesh::PointF& getWorkPos() const { return workPos_; }
    bool hasWorkPos() const { return workPosGiven_; }
    const Kesh::utf8string& getAnimationDirection() const { return animationDirection_; }
    bool getAllowDetour() const { return allowDetour_; }
    bool getShowWorkClock() const { return showWorkClock_; }
    bool getShowTreatmentClock() const { return showTreatmentClock_; }
    const StepAnimation& getWorkAnimation() const { return workAnimation_; }
    const StepAnimation& getPatientAnimation() const { return patientAnimation_; }
    const StepAnimation& getTreatmentAnimation() const { return treatmentAnimation_; }

private:
    void playFitted(SpriteExt* sprite, const StepAnimation& animation, int durationMs);

    Type type_ = Work;
    Kesh::utf8string name_;
    Kesh::utf8string minigame_;
    Kesh::utf8string workIcon_;
    StepAnimation workAnimation_;
    int duration_ = 0;
    Kesh::PointF workPos_;
    bool workPosGiven_ = false;
    Kesh::utf8string animationDirection_;
    StepAnimation patientAnimation_;
    StepAnimation treatmentAnimation_;
    int treatmentDuration_ = 0;
    bool allowDetour_ = true;
    bool showWorkClock_ = true;
    bool showTreatmentClock_ = true;
    Kesh::KeshVector<std::shared_ptr<::Product>> wanted_;
    Kesh::KeshVector<std::shared_ptr<::Product>> delivered_;
};
