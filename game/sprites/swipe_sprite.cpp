/*
 * Runs a horizontal carousel. Each added node is wrapped in a SwipeSpriteItem under one row node,
 * itemParent_, with a dot per item and an optional divider between neighbours. The row's x is the
 * scroll state: restPosition gives the x that centres an item, and tick eases the row from startX_
 * toward the active item's rest x. The pointer handlers drag the row with rubber-banded ends and,
 * on release, pick the next item by flick speed or nearness. After each change of active item, the
 * items are re-added in draw order and updateLayout places items, dividers, dots and the arrows,
 * whose commands step the active item.
 */
#include "game/sprites/swipe_sprite.h"

#include <algorithm>
#include <cmath>

#include "core/debug_output.h"
#include "game/sprites/bigger_button.h"
#include "game/sprites/swipe_sprite_item.h"
#include "graphics/image.h"
#include "resources/resource_manager.h"
#include "script/application.h"
#include "window/game_window.h"
#include "window/platform_utils.h"

namespace {

// The item's x plus its content's right edge; the item's x alone when the
// content is no sprite.
float rightEdge(const SwipeSpriteItem* item) {
    const Kesh::Sprite* content = item->contentSprite();
    return item->getX() + (content ? content->getRight() : 0.0f);
}

// An arrow key as a fire key: no character, only the key code.
Kesh::KeyStroke arrowKey(int keyCode) {
    // Only keyCode is set; the other fields keep their defaults.
    Kesh::KeyStroke key;
    key.keyCode = keyCode;
    return key;
}

}  // namespace

// --- construction --------------------------------------------------------------------

SwipeSprite::SwipeSprite()
    : itemParent_(new KeptSprite()),
      dotsNode_(new Kesh::Sprite()),
      leftButton_(new BiggerButton()),
      rightButton_(new BiggerButton()) {
    // The row node is kept by this carousel but is not added as its child here. The arrows start
    // hidden until updateLayout finds items beside the active one, and their clicks come back
    // through handleCommand as "left" and "right".
    setLuaClass("SwipeSprite");
    static_cast<KeptSprite*>(itemParent_.get())->setKeeper(this);
    // Anchored at its top right, the right arrow's x is measured at its right edge (see
    // placeButtons).
    rightButton_->setAnchorMode(Kesh::AnchorTopRight);
    leftButton_->setName("left");
    rightButton_->setName("right");
    leftButton_->addFireKey(arrowKey(Kesh::KeyCode::Left));
    rightButton_->addFireKey(arrowKey(Kesh::KeyCode::Right));
    addChild(leftButton_.get());
    addChild(rightButton_.get());
    addChild(dotsNode_.get());
    leftButton_->setVisible(false);
    rightButton_->setVisible(false);
    connectCommands(this);
}

SwipeSprite::~SwipeSprite() {
    // The callbacks are emptied before the members are destroyed.
    activeItemChanged = nullptr;
    isItemSelectable = nullptr;
}

void SwipeSprite::setup(const Kesh::LuaVar& table) {
    Kesh::Sprite::setup(table);
    iInputListener::setup(table);
    if (!table.isTable()) return;
    table.getFloat("childWidth", childWidth_);
    table.getBool("maySwipe", maySwipe_);
    table.getFloat("buttonsX", buttonsX_);
    // Placed again, since buttonsX may have changed.
    placeButtons();
    float value = 0;
    if (table.getFloat("downScale", value)) {
        leftButton_->setDownScale(value);
        rightButton_->setDownScale(value);
    }
    if (table.getFloat("highlightAlpha", value)) {
        leftButton_->setHighlightAlpha(value);
        rightButton_->setHighlightAlpha(value);
    }
    Kesh::utf8string sound;
    if (table.getString("clickSound", sound)) {
        leftButton_->setSoundId("click", sound);
        rightButton_->setSoundId("click", sound);
    }
    // The row starts at the carousel's own position; a truthy contentY replaces only its y.
    itemParent_->setPosition(Kesh::PointF(getX(), getY()));
    const Kesh::LuaVar contentY = table.get("contentY");
    if (contentY.isTrue()) itemParent_->setY(static_cast<float>(contentY.toNumber()));
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
    const Kesh::LuaVar leftImage = table.get("leftImage");
    // Without a resource manager, the image is set to null.
    if (leftImage.isTrue()) leftButton_->setImage(resources ? resources->getImage(leftImage.toString()) : nullptr);
    const Kesh::LuaVar rightImage = table.get("rightImage");
    if (rightImage.isTrue()) rightButton_->setImage(resources ? resources->getImage(rightImage.toString()) : nullptr);
}

void SwipeSprite::setSceneWidth(float width) {
    sceneWidth_ = width;
    placeButtons();
}

void SwipeSprite::setButtonsX(float inset) {
    buttonsX_ = inset;
    placeButtons();
}

// Insets from both sides of the scene width: width 1000 with inset 40 puts the left arrow at 40
// and the right one at 960.
void SwipeSprite::placeButtons() {
    leftButton_->setX(buttonsX_);
    rightButton_->setX(sceneWidth_ - buttonsX_);
}

void SwipeSprite::setButtonsY(float y) {
    leftButton_->setY(y);
    rightButton_->setY(y);
}

// --- positions -------------------------------------------------------------------------

float SwipeSprite::restPosition(int index) const {
    // Gives the row x that puts the item's centre at the scene's middle. The index is clamped to
    // the items, and an empty carousel gives 0. The width is childWidth_, or the content width
    // when that is 0. The offset is index times itemSpacing_, else the item's x plus its content's
    // left. For example, x 0, scene 1000, width 200, spacing 300, index 2 and scale 1 give 500 -
    // (100 + 600) = -200.
    if (items_.empty()) return 0.0f;
    const int c = std::clamp(index, 0, items_.size() - 1);
    const SwipeSpriteItem* item = items_[c].get();
    const Kesh::Sprite* content = item->contentSprite();
    float w = childWidth_;
    if (w == 0) w = content ? content->getWidth() : 0.0f;
    float off = 0;
    if (itemSpacing_ != 0)
        off = static_cast<float>(c) * itemSpacing_;
    else
        off = item->getX() + (content ? content->getLeft() : 0.0f);
    return getX() + sceneWidth_ * 0.5f - (w * 0.5f + off) * itemParent_->scaleX;
}

// Gives 0 when no item is selectable, the same as when only the first one is.
int SwipeSprite::lastSelectableItem() const {
    for (int i = items_.size() - 1; i >= 0; --i)
        if (items_[i]->isSelectable()) return i;
    return 0;
}

// Gives -1 when no item is selectable; on equal distances the lower index wins.
int SwipeSprite::nearestSelectableItem(float x) const {
    int nearest = -1;
    float best = 0;
    for (int i = 0; i < items_.size(); ++i) {
        if (!items_[i]->isSelectable()) continue;
        const float d = std::fabs(restPosition(i) - x);
        if (nearest < 0 || d < best) {
            nearest = i;
            best = d;
        }
    }
    return nearest;
}

int SwipeSprite::clampToSelectable(long long index) const {
    // For example, active 0 and "left" give -1, which is clamped to 0.
    return static_cast<int>(std::clamp(index, 0LL, static_cast<long long>(lastSelectableItem())));
}

void SwipeSprite::setItemParentX(float x) {
    itemParent_->setX(x);
    // Equal left and right limits fall back to the window's width in units, or to 0 without a
    // window.
    float rightLimit = visibleRightX_;
    if (visibleRightX_ == visibleLeftX_) {
        Kesh::Application* app = Kesh::Application::instance;
        rightLimit = app && app->getWindow() ? app->getWindow()->getUnitWidth() : 0.0f;
    }
    const float scale = itemParent_->scaleX;
    for (const auto& item : items_) {
        // The screen x is divided by the row's scale, except at scale 0. An item is in range when
        // any part of its content lies between the limits, and it shows only if it is also
        // selectable.
        float sx = item->getScreenX();
        if (scale != 0) sx /= scale;
        item->setInRange(sx + item->contentWidth() >= visibleLeftX_ && sx <= rightLimit);
        item->setVisible(item->isSelectable() && item->isInRange());
    }
}

// --- layout and draw order ---------------------------------------------------------------

void SwipeSprite::updateLayout() {
    // The arrows are hidden first; each shows again only if a selectable item lies on its side of
    // activeItem_.
    leftButton_->setVisible(false);
    rightButton_->setVisible(false);
    const Kesh::PointF offset = static_cast<Kesh::PointF>((*this)["dividerOffset"]);
    SwipeSpriteItem* prev = nullptr;
    int n = 0, k = 0;
    for (int i = 0; i < items_.size(); ++i) {
        SwipeSpriteItem* item = items_[i].get();
        const bool selectable = isItemSelectable ? isItemSelectable(i) : true;
        item->setSelectable(selectable);
        item->setVisible(selectable && item->isInRange());
        if (selectable) {
            // With fixed spacing, the n-th selectable item sits at n times spacing; otherwise it
            // sits at the previous selectable item's right edge. Unselectable items keep their x
            // and never become prev.
            if (itemSpacing_ != 0)
                item->setX(static_cast<float>(n) * itemSpacing_);
            else
                item->setX(prev ? rightEdge(prev) : 0.0f);
            if (i < activeItem_) leftButton_->setVisible(true);
            if (i > activeItem_) rightButton_->setVisible(true);
            ++n;
        }
        if (prev && k < dividers_.size()) {
            Kesh::Sprite* divider = dividers_[k].get();
            divider->setVisible(selectable);
            // The divider sits halfway between the previous selectable item's right edge and this
            // item's x, plus the offset. A right edge of 200 and an item x of 260 give 230 +
            // offset.x. It shows only when this item is selectable.
            divider->setPosition(Kesh::PointF((item->getX() + rightEdge(prev)) * 0.5f + offset.x, offset.y));
            ++k;
        }
        if (i < dots_.size()) {
            Kesh::Sprite* dot = dots_[i].get();
            int frame = 0;
            // Dot frames: 1 for the active item; 2 for an unselectable one whose image has at
            // least three frames or that has no image; 0 otherwise.
            if (i == activeItem_)
                frame = 1;
            else if (!selectable)
                frame = (!dot->getImage() || dot->getImage()->getFrameCount() >= 3) ? 2 : 0;
            dot->setFrame(frame);
        }
        if (selectable) prev = item;
    }
}

void SwipeSprite::sortItemsByDistance() {
    // Each item's distance is measured from its content centre to the scene's middle on screen.
    const float reference = getScreenX() + sceneWidth_ * 0.5f;
    Kesh::KeshVector<Kesh::SmartPtr<SwipeSpriteItem>> order(items_);
    auto distance = [reference](const Kesh::SmartPtr<SwipeSpriteItem>& item) {
        return std::fabs(item->getScreenX() + item->contentWidth() * 0.5f - reference);
    };
    // Sorted farthest first, so the item nearest the middle is added to the row last, and the
    // dividers are added after all items.
    std::sort(order.begin(), order.end(),
              [&distance](const auto& a, const auto& b) { return distance(a) > distance(b); });
    // Adding refuses an item that holds the item parent (a script may hand
    // over any node as an item), so the tree never loops.
    for (const auto& item : order) itemParent_->addChild(item.get());
    for (const auto& divider : dividers_) itemParent_->addChild(divider.get());
}

// --- the active item -----------------------------------------------------------------------

void SwipeSprite::setActiveItem(int index, bool animated) {
    // An index the predicate rejects changes nothing; without a predicate, any index is taken.
    if (isItemSelectable && !isItemSelectable(index)) return;
    const int previous = activeItem_;
    activeItem_ = index;
    // Animated, tick moves the row from its current x. Otherwise the row jumps to the rest x, and
    // startX_ equals it, so tick has nothing to move.
    if (animated) {
        startX_ = itemParent_->getX();
    } else {
        startX_ = restPosition(index);
        setItemParentX(startX_);
    }
    elapsed_ = 0;
    sortItemsByDistance();
    updateLayout();
    if (activeItemChanged) activeItemChanged(previous, animated);
}

void SwipeSprite::scrollToItem(int index, int durationMs) {
    // Kept until the settle ends, when tick resets it to -1.
    customDuration_ = durationMs;
    setActiveItem(index, true);
}

void SwipeSprite::stepTo(long long index) {
    elapsed_ = 0;
    flicked_ = false;
    // The clamp keeps the index between 0 and the last selectable item; an unselectable index
    // between them is refused by setActiveItem.
    setActiveItem(clampToSelectable(index), true);
}

void SwipeSprite::handleCommand(const Kesh::utf8string& command, Kesh::GameNode* sender) {
    if (command == "left")
        stepTo(static_cast<long long>(activeItem_) - 1);
    else if (command == "right")
        stepTo(static_cast<long long>(activeItem_) + 1);
    else if (command == "dot" && sender)
        stepTo(sender->getTag());
}

void SwipeSprite::addItem(Kesh::GameNode* node) {
    if (!node) return;
    // An item moves under the carousel's row: a node that holds the
    // carousel would take it out of its own tree, or make a ring of
    // references through the row.
    if (isHeldBy(node)) {
        Kesh::debugPrintf("SwipeSprite \"%s\": the item \"%s\" holds the carousel; refused\n", getName().c_str(),
                          node->getName().c_str());
        return;
    }
    // The item's keeper is this carousel, and the node becomes the item's child.
    Kesh::SmartPtr<SwipeSpriteItem> item(new SwipeSpriteItem());
    item->setKeeper(this);
    item->addChild(node);
    items_.pushBack(item);

    Kesh::SmartPtr<Kesh::Sprite> dot(new Kesh::Sprite());
    dot->setName("dot");
    dot->setTag(items_.size() - 1);
    dot->setVisible(false);
    dotsNode_->addChild(dot.get());
    dots_.pushBack(dot);

    float dotsY = 0, dotsSpacing = 50;
    luaTable.getFloat("dotsY", dotsY);
    luaTable.getFloat("dotsSpacing", dotsSpacing);
    const Kesh::LuaVar dotsImage = luaTable.get("dotsImage");
    dotsNode_->setPosition(Kesh::PointF(sceneWidth_ * 0.5f, dotsY));
    const float count = static_cast<float>(dots_.size());
    for (int j = 0; j < dots_.size(); ++j) {
        // All dots are re-spaced on each add as (j - count/2) times spacing, so three dots at
        // spacing 50 sit at -75, -25 and 25 from the dots node.
        dots_[j]->setX((static_cast<float>(j) - count * 0.5f) * dotsSpacing);
        // dotsImage is written to a dot's Lua "image" member only when that dot has a Lua table.
        if (dots_[j]->getLuaTable().isTable()) dots_[j]->luaMember("image") = dotsImage;
    }

    const Kesh::LuaVar divider = luaTable.get("divider");
    // A divider is made from the second item on, so there is one fewer divider than items when an
    // image is named.
    if (items_.size() >= 2 && divider.isString()) {
        Kesh::Application* app = Kesh::Application::instance;
        Kesh::ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
        Kesh::SmartPtr<Kesh::Sprite> line(
            new Kesh::Sprite(0, 0, resources ? resources->getImage(divider.toString()) : nullptr));
        line->setAnchorMode(Kesh::AnchorTop);
        dividers_.pushBack(line);
    }

    connectCommands(this);
    // Layout comes before the sort, which measures the items' new screen positions.
    updateLayout();
    sortItemsByDistance();
}

// --- settle and pointer -----------------------------------------------------------------------

void SwipeSprite::tick(int dt) {
    const float cx = itemParent_->getX();
    // This is the selectable item whose rest x is nearest the row's current x.
    const int nearest = nearestSelectableItem(cx);
    // The arrows and dots take no clicks while the row is moving.
    setChildrenInputActive(std::fabs(restPosition(nearest) - cx) < kPlacedDistance);
    const int duration = settleDuration();
    // The settle runs unless a drag is on, or a press holds the row after the settle has ended; a
    // press during a settle lets it go on.
    if (!((pressed_ && elapsed_ >= duration) || dragging_)) {
        if (elapsed_ < duration) {
            elapsed_ += dt;
            // At the end, the flick flag and custom duration are reset and startX_ is taken from
            // the row, so a later settle starts from here.
            if (elapsed_ >= duration) {
                elapsed_ = duration;
                flicked_ = false;
                customDuration_ = -1;
                startX_ = cx;
            }
        } else if (nearest != activeItem_) {
            setActiveItem(nearest, true);
        }
        const float f = std::clamp(static_cast<float>(elapsed_) / static_cast<float>(duration), 0.0f, 1.0f);
        // A flick eases out with 1 - (f - 1)²; otherwise smoothstep is used. At f = 0.5 these give
        // 0.75 and 0.5.
        const float weight = flicked_ ? 1 - (f - 1) * (f - 1) : (3 - 2 * f) * f * f;
        setItemParentX(startX_ + (restPosition(activeItem_) - startX_) * weight);
    }
    if (dragging_) {
        Kesh::Application* app = Kesh::Application::instance;
        const float x = Kesh::getCursorPosition(app ? app->getWindow().get() : nullptr).x;
        // A frame of no time tells no speed: the last one stays.
        if (dt > 0) {
            // A positive speed means the pointer moved left since the last tick.
            velocity_ = (lastPointerX_ - x) / static_cast<float>(dt);
            lastPointerX_ = x;
        }
    }
}

void SwipeSprite::resetItemInput() {
    // Clears the press state of the row and all its descendants.
    itemParent_->resetInputState();
    Kesh::resetInputStateOfChildren(itemParent_.get());
}

float SwipeSprite::applyRubberBand(float x) const {
    const float first = restPosition(0);
    // Past the first rest x (the row dragged right), the excess is scaled by rubberBand_: first
    // 100, x 160 and band 0.5 give 130. Without a band, the row stops at the limit. The last limit
    // works the same on the other side.
    if (x > first) x = rubberBand_ > 0 ? first + (x - first) * rubberBand_ : first;
    const float last = restPosition(lastSelectableItem());
    if (last > x) x = rubberBand_ > 0 ? last + (x - last) * rubberBand_ : last;
    return x;
}

float SwipeSprite::removeRubberBand(float x) const {
    const float first = restPosition(0);
    // Undoes applyRubberBand: 130 with band 0.5 gives back 160. A value that was clamped without a
    // band cannot be recovered.
    if (x > first) x = rubberBand_ > 0 ? first + (x - first) / rubberBand_ : first;
    const float last = restPosition(lastSelectableItem());
    if (last > x) x = rubberBand_ > 0 ? last + (x - last) / rubberBand_ : last;
    return x;
}

bool SwipeSprite::onMouseLeftDown(Kesh::MouseMessageData* mouse) {
    if (!mouse || !takesPointer()) return false;
    pressed_ = true;
    dragging_ = false;
    pressX_ = mouse->x;
    // A press on a settled row resets elapsed_, so tick settles again until the settle time
    // passes; a press during a settle leaves it running.
    if (elapsed_ >= settleDuration()) {
        elapsed_ = 0;
        flicked_ = false;
    }
    // The press goes on to the items.
    return false;
}

bool SwipeSprite::onMouseMove(Kesh::MouseMessageData* mouse) {
    if (!mouse || !takesPointer()) return false;
    // A drag begins only once the pointer has moved more than kDragThreshold from the press.
    if (pressed_ && !dragging_ && std::fabs(mouse->x - pressX_) > kDragThreshold) {
        dragging_ = true;
        dragStartPointerX_ = mouse->x;
        // The start is taken without the rubber band, so the drag goes on from the raw position
        // without a jump.
        dragStartParentX_ = removeRubberBand(itemParent_->getX());
        // A button under the finger lets go without a click.
        resetItemInput();
    }
    if (dragging_) setItemParentX(applyRubberBand(mouse->x - dragStartPointerX_ + dragStartParentX_));
    // The layout is redone on every move so the arrows, dots and item positions follow.
    updateLayout();
    return false;
}

bool SwipeSprite::onMouseLeftUp(Kesh::MouseMessageData* mouse) {
    if (!mouse || !takesPointer()) return false;
    pressed_ = false;
    // A release without a drag returns false, so the items can take it as a click.
    if (!dragging_) return false;
    dragging_ = false;
    resetItemInput();
    elapsed_ = 0;
    flicked_ = false;
    if (std::fabs(velocity_) > kFlickSpeed) {
        const int dir = velocity_ > 0 ? 1 : -1;
        // dir 1 steps to the next item and -1 to the previous one. d is the row's offset from the
        // active item's rest x; d < 0 means the row was dragged left.
        const float d = itemParent_->getX() - restPosition(activeItem_);
        // A flick against the way the row was dragged springs back.
        const bool onward = std::fabs(d) < kPlacedDistance || ((d < 0) == (dir == 1));
        setActiveItem(onward ? clampToSelectable(static_cast<long long>(activeItem_) + dir) : activeItem_, true);
        flicked_ = true;
    } else {
        // A slow release picks the selectable item whose rest x is nearest.
        setActiveItem(nearestSelectableItem(itemParent_->getX()), true);
    }
    // Returning true consumes the release that ended a drag.
    return true;
}

void SwipeSprite::resetInputState() {
    // Clears the press and drag; elapsed_ 0 restarts the settle in tick.
    pressed_ = false;
    dragging_ = false;
    elapsed_ = 0;
}
