#pragma once
// SwipeSprite: a horizontal carousel. A row of items, one of them active
// and centred in a strip of sceneWidth; the player drags the row (with a
// rubber band beyond the first and last item, and a flick to the next
// item), clicks the arrow buttons "left" and "right" (also the Left and
// Right arrow keys) or a page dot, and the row eases into place after every
// change. Items outside the visible range are hidden; optional dividers
// stand between neighbouring items.
//
// The items live under the item parent, which is not a child of the
// carousel: its owner puts it into the carousel's parent (directly before
// the carousel, so that it is drawn behind it). Rest positions are x values
// of the item parent in that parent's space. Lua class "SwipeSprite" on
// "Sprite", created by that name through the game's class registry.

#include <functional>

#include "core/kesh_vector.h"
#include "nodes/input_listener.h"
#include "script/object_factory.h"
#include "sprites/sprite.h"

class BiggerButton;
class SwipeSpriteItem;

class SwipeSprite : public Kesh::Sprite, public Kesh::iInputListener {
public:
    // Pointer travel beyond which a press becomes a drag.
    static constexpr float kDragThreshold = 10.0f;
    // Pointer speed (units per millisecond) above which a release flicks.
    static constexpr float kFlickSpeed = 0.8f;
    // Distance from a rest position within which the row counts as placed.
    static constexpr float kPlacedDistance = 20.0f;

    SwipeSprite();
    ~SwipeSprite() override;

    // --- node and input ---------------------------------------------------------------
    // The sprite's setup and the input flags, then "childWidth", "maySwipe",
    // "buttonsX", "downScale", "highlightAlpha", "clickSound", "contentY",
    // "leftImage" and "rightImage".
    void setup(const Kesh::LuaVar& table) override;
    bool isInputListener() const override { return true; }
    // Press and drag end; the settle starts again.
    void resetInputState() override;
    // "left", "right" and "dot" (from a node: its tag is the item).
    void handleCommand(const Kesh::utf8string& command, Kesh::GameNode* sender) override;
    // The settle animation, the idle check and the drag velocity.
    void tick(int dt) override;
    bool onMouseMove(Kesh::MouseMessageData* mouse) override;
    bool onMouseLeftDown(Kesh::MouseMessageData* mouse) override;
    bool onMouseLeftUp(Kesh::MouseMessageData* mouse) override;

    // --- the carousel ---------------------------------------------------------------
    // Wraps the node in a new item and appends it, with its dot and (from
    // the second item on, with a "divider" image) a divider. The active item
    // stays. Nothing for null.
    void addItem(Kesh::GameNode* node);
    // Makes index the active item: at once (animated false) or by the
    // settle. A change the isItemSelectable hook refuses does nothing.
    void setActiveItem(int index, bool animated);
    // An animated change over durationMs (the default duration when it is
    // not above 0); pointer input is ignored until that settle ends.
    void scrollToItem(int index, int durationMs);
    // The item parent x at which the item (clamped to the items) stands
    // centred; 0 without items.
    float restPosition(int index) const;
    // The highest selectable index; 0 when none is.
    int lastSelectableItem() const;
    // The selectable item whose rest position is nearest to x (the first on
    // a tie); -1 when none is.
    int nearestSelectableItem(float x) const;
    // Moves the row and culls the items against the visible range.
    void setItemParentX(float x);
    // Places the selectable items, dividers and arrow buttons, and sets the
    // dot frames.
    void updateLayout();
    // Re-attaches the items (farthest from the strip's centre first) and
    // then the dividers, so that the nearest item is drawn above the others.
    void sortItemsByDistance();

    // --- fields -----------------------------------------------------------------------
    int getActiveItem() const { return activeItem_; }
    float getSceneWidth() const { return sceneWidth_; }
    // Stores it and places the arrow buttons buttonsX inside the strip.
    void setSceneWidth(float width);
    float getItemSpacing() const { return itemSpacing_; }
    void setItemSpacing(float spacing) { itemSpacing_ = spacing; }
    float getChildWidth() const { return childWidth_; }
    void setChildWidth(float width) { childWidth_ = width; }
    float getButtonsX() const { return buttonsX_; }
    // Stores the arrows' inset and places them.
    void setButtonsX(float inset);
    void setVisibleLeftX(float x) { visibleLeftX_ = x; }
    void setVisibleRightX(float x) { visibleRightX_ = x; }
    // The y of both arrow buttons.
    void setButtonsY(float y);
    float getRubberBand() const { return rubberBand_; }
    void setRubberBand(float fraction) { rubberBand_ = fraction; }
    bool getMaySwipe() const { return maySwipe_; }
    void setMaySwipe(bool on) { maySwipe_ = on; }
    bool isPressed() const { return pressed_; }
    bool isDragging() const { return dragging_; }
    bool isFlicked() const { return flicked_; }
    int getElapsed() const { return elapsed_; }
    int getCustomDuration() const { return customDuration_; }
    float getVelocity() const { return velocity_; }
    float getStartX() const { return startX_; }

    Kesh::Sprite* getItemParent() const { return itemParent_.get(); }
    Kesh::Sprite* getDotsNode() const { return dotsNode_.get(); }
    BiggerButton* getLeftButton() const { return leftButton_.get(); }
    BiggerButton* getRightButton() const { return rightButton_.get(); }
    int getItemCount() const { return items_.size(); }
    SwipeSpriteItem* getItem(int index) const { return items_[index].get(); }
    Kesh::Sprite* getDot(int index) const { return dots_[index].get(); }
    int getDividerCount() const { return dividers_.size(); }
    Kesh::Sprite* getDivider(int index) const { return dividers_[index].get(); }

    // Called after every accepted change with the previous index and
    // whether the change is animated.
    std::function<void(int previous, bool animated)> activeItemChanged;
    // Decides which items take part in the layout and may refuse a change;
    // without it every item is selectable.
    std::function<bool(int index)> isItemSelectable;

    // Registers "SwipeSprite" on "Sprite" with its properties
    // (swipe_sprite_lua.cpp).
    static void registerLuaClass(Kesh::LuaState* state);

private:
    // The left arrow buttonsX from the strip's left edge, the right one
    // from its right edge.
    void placeButtons();
    // The duration of the running settle.
    int settleDuration() const { return customDuration_ > 0 ? customDuration_ : defaultDuration_; }
    // index clamped to 0 .. lastSelectableItem.
    int clampToSelectable(long long index) const;
    // Whether pointer input is handled now.
    bool takesPointer() const { return maySwipe_ && customDuration_ < 0; }
    // Drops the items' pressed states (a drag began or ended).
    void resetItemInput();
    // x held beyond the first and last rest positions by the rubber band
    // (only there: no farther than the end when the band is not above 0).
    float applyRubberBand(float x) const;
    // The reverse of applyRubberBand, so that a new drag does not jump.
    float removeRubberBand(float x) const;
    // A step of the settle from the current state (left, right, dot).
    void stepTo(long long index);

    Kesh::SmartPtr<Kesh::Sprite> itemParent_;
    Kesh::SmartPtr<Kesh::Sprite> dotsNode_;
    Kesh::KeshVector<Kesh::SmartPtr<SwipeSpriteItem>> items_;
    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>> dots_;
    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Sprite>> dividers_;
    Kesh::SmartPtr<BiggerButton> leftButton_;
    Kesh::SmartPtr<BiggerButton> rightButton_;
    float startX_ = 0;
    int activeItem_ = 0;
    float sceneWidth_ = 0;
    float buttonsX_ = 20.0f;
    float visibleLeftX_ = 0;
    float visibleRightX_ = 0;
    float itemSpacing_ = 0;
    float childWidth_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
    bool flicked_ = false;
    float pressX_ = 0;
    float dragStartPointerX_ = 0;
    float dragStartParentX_ = 0;
    int elapsed_ = 0;
    const int defaultDuration_ = 600;
    int customDuration_ = -1;
    float velocity_ = 0;
    float lastPointerX_ = 0;
    bool maySwipe_ = true;
    float rubberBand_ = 0.5f;
};
