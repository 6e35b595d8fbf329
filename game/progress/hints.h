#pragma once
// Hints: the level's hint manager, Lua class "Hints" on "GameNode", created
// by that name through the game's class registry; the level makes one as it
// loads and scripts reach it as the global "hints".
//
// It keeps a list of hint arrows (pointers bobbing beside a node to show
// the player what to do next) and a queue of hint dialogs (tip windows).
// Every second frame it shows at most one arrow, the most important one
// that has waited long enough, and opens queued dialogs one at a time;
// while a dialog is queued no arrow shows. Hints the player has learned
// (the profile's hints never to show again) are shown later and less
// eagerly as arrows, and not queued again as dialogs.
//
// The arrow display (createArrowSprite, removeArrowSprite) and the dialog
// opener (showHintDialog) are static: the episode map uses them too.

#include <memory>

#include "core/kesh_vector.h"
#include "core/object_model.h"
#include "game/progress/hint_dialog_description.h"
#include "geometry/point.h"
#include "nodes/game_node.h"
#include "script/object_factory.h"

namespace Kesh {
class Dialog;
class Sprite;
}
class IngredientButton;
class Object;
class Patient;
class SpriteExt;
class WorkTask;

// What the automatic pass gathers for a hint about the next product, held
// for as long as it runs (the scripts it calls may remove any of it): the
// level's queued work, whether the heroine's tray will be full, the
// products on the tray and the icon slots of the ones on their way
// (compared by node name), the ingredient names of the queued work, and the
// dispensers.
struct ProductHintInputs {
    Kesh::KeshVector<std::shared_ptr<WorkTask>> workTasks;
    bool trayFull = false;
    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>> onTray;
    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>> queued;
    Kesh::KeshVector<Kesh::utf8string> ingredientNames;
    Kesh::KeshVector<Kesh::SmartPtr<IngredientButton>> buttons;
};

// Side of the target and pointing direction of an arrow; -1 is none (no
// rotation, at the target's message point).
enum HintArrowDirection : int { HintArrowDown = 0, HintArrowLeft = 1, HintArrowUp = 2, HintArrowRight = 3 };

struct HintArrowDescription {
    // Arrows with equal ids are the same arrow; also its display node's name.
    Kesh::utf8string arrowId;
    Kesh::WeakRef<Kesh::GameNode> target;
    // On whose behalf the arrow was placed; recorded only.
    Kesh::WeakRef<Kesh::GameNode> owner;
    float importance = 0;
    // Time waited to be shown, and the time to wait first (ms).
    int waited = 0;
    int waitDuration = 0;
    int direction = -1;
    // Takes part in the selection; an inactive arrow is dropped.
    bool active = false;
    // Belongs to the automatic hints: lapses unless the next pass renews it.
    bool autoRemove = false;
    // May replace a shown arrow that does not allow replacement.
    bool mayCancelCurrentHint = false;
    // While shown, any more important arrow may replace it.
    bool mayBeCancelledByOtherHint = false;
    // Opacity of the shadow; 0 or less: none.
    float shadowStrength = 1.0f;
    Kesh::PointF offset;
    // The target the display node was made for, and the node while shown.
    Kesh::WeakRef<Kesh::GameNode> attachedTo;
    Kesh::SmartPtr<SpriteExt> arrowSprite;
};

class Hints : public Kesh::GameNode {
public:
    using ArrowPtr = std::shared_ptr<HintArrowDescription>;
    using DialogPtr = std::shared_ptr<HintDialogDescription>;

    // Not learned hints get this much on their importance.
    static constexpr float kUnlearnedBonus = 10000000.0f;
    static constexpr int kLearnedWait = 30000;
    static constexpr int kCleanerWait = 10000;
    // The flags and layout of the manager's dialogs.
    static constexpr int kDialogFlags = 443;
    static constexpr int kDialogLayout = 2;

    Hints();
    ~Hints() override;

    // The node's setup, then the default wait from the global
    // "DEFAULT_HINT_ARROW_WAIT_DURATION" (0 when missing or not a number).
    // The node a level makes is not set up and keeps 2000.
    void setup(const Kesh::LuaVar& table) override;
    void tick(int dt) override { update(dt); }

    // A script's arrow from a table: "importance" [1], "arrowId" [2],
    // "sprite" [3] (a sprite or a node's name in the current level),
    // "owner" [4], "type" [5] then "arrowType" [6], "mayCancelCurrentHint"
    // [7], "mayBeCancelledByOtherHint" [8] (true by default),
    // "waitDuration" [9], "autoRemove" as a number [10] (the shadow
    // strength), "offset" [11], "autoRemove" as a boolean [11]. A key that
    // is missing or of another type falls back to its position.
    void placeArrow(const Kesh::LuaVar& table);
    // A sprite: its node goes with the shrinking animation (the records
    // stay). An id: every arrow of that id goes (removeArrowsById). A
    // table: [1] a sprite or an id as above, animated unless [2] is false.
    void removeArrow(const Kesh::LuaVar& value);
    // Adds or renews the arrow of the id (nothing without a live target).
    // A hint not learned gets kUnlearnedBonus on its importance. A new
    // arrow's wait is chosen once: learned 30000, "cleaner" 10000, "mouse"
    // and "patients waiting at dirty station" 0, else the given one when 0
    // or more, else the default. A renewed arrow keeps its wait and the
    // time it has waited. The target's Lua "hintArrowDirection" ("down",
    // "left", "up", "right") overrides the direction.
    void addArrow(const Kesh::utf8string& id, Kesh::GameNode* target, Kesh::GameNode* owner, int direction,
                  bool mayCancelCurrentHint, bool mayBeCancelledByOtherHint, int waitDuration, float shadowStrength,
                  const Kesh::PointF& offset, bool autoRemove, float importance);
    // Every arrow of the id loses its node and leaves the list; so do the
    // nodes of that name directly under the level's layer 7 and top layer.
    void removeArrowsById(const Kesh::utf8string& id, bool animated);
    // Queues the hint dialog of the id (also its text) about the object,
    // unless the hint is learned.
    void queueHintDialog(const Kesh::utf8string& id, Kesh::GameNode* object, int anchorKind,
                         const Kesh::PointF& anchorPoint, bool anchorFlag);
    void addHintDialog(const Kesh::utf8string& id, const Kesh::KeshVector<Kesh::WeakRef<Kesh::GameNode>>& targets,
                       Kesh::GameNode* object, int anchorKind, const Kesh::PointF& anchorPoint, bool anchorFlag);

    // The frame's work (every second frame with a profile and a level):
    // switched off by the profile or the setting "usehints", held by a
    // story, the automatic hints, the dialog queue, then the selection.
    void update(int elapsed);
    // Opens the first queued dialog unless one is on hold; true (and no
    // arrow shown) while the queue is not empty.
    bool processDialogQueue();
    // Every arrow but the kept one loses its node (shrinking away); the
    // inactive ones leave the list.
    void dropOtherArrows(const ArrowPtr& kept);

    const Kesh::KeshVector<ArrowPtr>& getArrows() const { return arrows_; }
    const Kesh::KeshVector<DialogPtr>& getDialogs() const { return dialogs_; }
    const ArrowPtr& getCurrentArrow() const { return currentArrow_; }
    // The arrow shown, "ID@TARGET" (its id and the name of the node it
    // hangs at); empty while none shows. The Lua property "shownArrow".
    Kesh::utf8string shownArrow() const;
    int getDefaultWaitDuration() const { return defaultWaitDuration_; }
    void setDefaultWaitDuration(int ms) { defaultWaitDuration_ = ms; }

    // --- display ------------------------------------------------------------------
    // The arrow's node, named id: rotated by the direction, at the target's
    // top left + arrowAnchor + offset as the target's child, moved into the
    // level's layer 7 keeping its screen place when onTopLayer; bobbing,
    // its glow pulsing, its shadow (when shadowStrength is above 0)
    // pulsing, popping in. Null, and nothing built, without a target or a
    // layer to live in.
    static Kesh::SmartPtr<SpriteExt> createArrowSprite(const Kesh::utf8string& id, int direction,
                                                       Kesh::GameNode* target, const Kesh::PointF& offset,
                                                       bool onTopLayer, float shadowStrength);
    // The point of the target's box where the arrow sits, in its own size.
    static Kesh::PointF arrowAnchor(Kesh::GameNode* target, int direction);
    // Takes the node away: at once, or shrinking to nothing (300 ms, back
    // curve) on the level's animations.
    static void removeArrowSprite(Kesh::GameNode* node, bool animated);

    // Opens the dialog of the blueprint `dialogName` in the current scene
    // (a running transition's target) for the description: the dialog
    // takes the description, is shown, moves under the description's
    // parent when that lives, the scene hears the hint's id as a command
    // (the dialog as sender), and "hint_open:sound" plays. The dialog runs
    // the description's onClose when the hint ends. Null, with a line on
    // the debug output, without a description, a scene, or a blueprint
    // that makes a hint dialog.
    static Kesh::Dialog* showHintDialog(const std::shared_ptr<HintDialogDescription>& description,
                                        const Kesh::utf8string& dialogName);

    static void registerLuaClass(Kesh::LuaState* state);

    // The make-arrow ("make " + product) for the patient's next product: the
    // first product its current step needs that is neither on the tray nor
    // on its way and not learned, on the object that makes it or the part
    // of it still missing (a dispenser of its variant, else the level's
    // "getObjectThatCanMakeIngredient"(parts, product) for growing "#"
    // tails of its parts). Its importance is the base plus 101 for each
    // queued beginning of it, which also lets it replace the shown arrow.
    // False at once while queued work is at the patient or a dispenser of
    // the variant is preparing; true once an arrow is placed, when a full
    // tray holds one of the products, or when everything needed is ready
    // (with room on the tray). A patient all of whose products are learned,
    // or without a disease, gets no more hints.
    bool hintNextProduct(float importance, Patient* patient, const ProductHintInputs& inputs);

    // The automatic gameplay hints' pass, every second frame of a shift in
    // play: the automatic arrows lapse unless renewed; an object whose
    // "needsHintArrow"(self) answers true gets its arrow; an empty source
    // gets the restock arrow ("Stock" + name) on the object that names it
    // in "notifyObjectId", or on the shelf ("shelfForHints") that lists it
    // among its "items"; the patient waiting in a station that the pass
    // keeps guiding (or the first one, while the heroine is not working at
    // an occupied station) gets the hint about the next product; a product
    // on a tray that no waiting patient's step needs opens
    // "WrongItemOnTray", a full tray "TrayFull". Everything it looks at is
    // held for the pass: the scripts it calls may remove any of it.
    void updateAutomaticHints();
    Kesh::GameNode* getHintedPatient() const {
        return hintedPatient_.alive() ? hintedPatient_.getUnchecked() : nullptr;
    }

private:
    // The selection of the frame: the arrow to show, or null.
    ArrowPtr selectArrow(int elapsed);
    void showArrow(const ArrowPtr& best);
    // Tells the application the node is going, then shrinks it to nothing
    // over 300 ms (the back curve, else linear) on the level's animations
    // and makes it obsolete; at once without a level.
    static void shrinkAway(Kesh::GameNode* node, bool backCurve);

    Kesh::KeshVector<ArrowPtr> arrows_;
    Kesh::KeshVector<DialogPtr> dialogs_;
    ArrowPtr currentArrow_;
    int defaultWaitDuration_ = 2000;
    int tickCount_ = 0;
    Kesh::WeakRef<Kesh::GameNode> hintedPatient_;
};
