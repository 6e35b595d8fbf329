/*
 * Shows content in a child sprite, the scroll area, and scrolls it by moving the area's x or y
 * between -range and 0. The range is the area's size minus the visible size, which is the panel
 * less the other bar's thickness. Optional Slider bars drive scrollTo through their valueChanged.
 * setContent moves the content from outside, keeps the bar in step and raises the script's
 * "valueChanged". A ScrollNode made on demand adds drag and fling. The size setters grow the panel
 * and the area to fit the bars, and they refresh the clipping.
 */
#include "widgets/scroll_panel.h"

#include <algorithm>

#include <lua.hpp>

#include "script/application.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "widgets/scroll_node.h"
#include "widgets/slider.h"

namespace Kesh {

// Scrolling moves the area's position, and the area's size sets the ranges.
ScrollPanel::ScrollPanel() : Sprite(0, 0, nullptr), scrollArea_(new Sprite()) {
    setLuaClass("ScrollPanel");
    scrollArea_->setName("Scroll Area");
    addChild(scrollArea_.get());
}

ScrollPanel::~ScrollPanel() {
    // The node holds a raw pointer to the panel; detaching it stops the node from reaching this
    // panel afterward.
    if (scrollNode_) scrollNode_->detachPanel();
    scrollNode_ = nullptr;
    horizontalScroll_ = nullptr;
    verticalScroll_ = nullptr;
    scrollArea_ = nullptr;
}

void ScrollPanel::resetInputState() {
    // Only the bars are reset here; ScrollNode resets the content's children when a drag starts.
    for (Slider* bar : {horizontalScroll_.get(), verticalScroll_.get()})
        if (bar) bar->resetInputState();
}

// --- setup -----------------------------------------------------------------------------

void ScrollPanel::setup(const LuaVar& table) {
    Sprite::setup(table);
    iInputListener::setup(table);
    if (table.isTable()) {
        const LuaVar width = table.get("width"), height = table.get("height");
        if (width.isNumber()) setWidth(static_cast<float>(width.toNumber()));
        if (height.isNumber()) setHeight(static_cast<float>(height.toNumber()));
        const LuaVar components = table.get("components");
        Application* app = Application::instance;
        if (components.isTable() && app && app->getObjectFactory()) {
            for (auto it = components.begin(); !it.atEnd(); ++it) {
                // Each entry of "components" is built by the object factory; an entry that yields
                // no GameNode is skipped, and each added node may grow the scroll area.
                SmartPtr<GameNode> node = app->getObjectFactory()->createFromTable<GameNode>(it.value);
                if (node) addComponent(node.get());
            }
        }
    }
    // Only the horizontal bar is fitted here; setScrollBar fits either bar when it is set.
    if (horizontalScroll_ && horizontalScroll_->getMaxPos().x == 0) horizontalScroll_->fitPositionsToSize();
    // Reapplied even when the table has no width or height, so the bars' minimums, the vertical
    // bar's place, the area's growth and the clipping account for bars and components added by
    // now.
    setWidth(getWidth());
    setHeight(getHeight());
}

// --- sizes -----------------------------------------------------------------------------

float ScrollPanel::getVisibleWidth() const {
    return getWidth() - (verticalScroll_ ? verticalScroll_->getWidth() : 0.0f);
}

float ScrollPanel::getVisibleHeight() const {
    return getHeight() - (horizontalScroll_ ? horizontalScroll_->getHeight() : 0.0f);
}

float ScrollPanel::getHorizontalRange() const { return scrollArea_->getWidth() - getVisibleWidth(); }
// With an area 500 high, a panel 200 high and a horizontal bar 20 high, 180 units are visible and
// the range is 320, so content y runs from -320 to 0.
float ScrollPanel::getVerticalRange() const { return scrollArea_->getHeight() - getVisibleHeight(); }

void ScrollPanel::setWidth(float w) {
    // The panel is at least as wide as the horizontal bar's total width and the vertical bar,
    // which is placed flush with the right edge.
    if (horizontalScroll_) w = std::max(w, horizontalScroll_->getTotalWidth());
    if (verticalScroll_) {
        w = std::max(w, verticalScroll_->getWidth());
        verticalScroll_->setX(w - verticalScroll_->getWidth());
    }
    setSize(w, getHeight());
    // The area only grows, and never stays narrower than the visible width, so the horizontal
    // range is at least 0 after this call.
    if (getVisibleWidth() > scrollArea_->getWidth()) scrollArea_->setSize(getVisibleWidth(), scrollArea_->getHeight());
    updateContentClipping();
}

void ScrollPanel::setHeight(float h) {
    if (verticalScroll_) h = std::max(h, verticalScroll_->getTotalHeight());
    if (horizontalScroll_) {
        h = std::max(h, horizontalScroll_->getHeight());
        horizontalScroll_->setY(h - horizontalScroll_->getHeight());
    }
    setSize(getWidth(), h);
    if (getVisibleHeight() > scrollArea_->getHeight()) scrollArea_->setSize(scrollArea_->getWidth(), getVisibleHeight());
    updateContentClipping();
}

void ScrollPanel::updateContentClipping() {
    // Far enough out to clip nothing on the side left open.
    constexpr float kFar = 99999;
    const float w = getVisibleWidth(), h = getVisibleHeight();
    const bool sides = doContentClippingLeftRight_, ends = doContentClippingTopBottom_;
    if (!sides && !ends) {
        scrollArea_->removeClipShape();
        return;
    }
    // A side left open has its edges moved kFar out: sides off and ends on gives (-99999, 0, w +
    // 99999, h).
    const float left = sides ? 0 : -kFar, top = ends ? 0 : -kFar;
    const float right = sides ? w : w + kFar, bottom = ends ? h : h + kFar;
    scrollArea_->setClipRect(left, top, right, bottom);
}

void ScrollPanel::setContentClippingLeftRight(bool on) {
    // An unchanged flag leaves the clip alone.
    if (on == doContentClippingLeftRight_) return;
    doContentClippingLeftRight_ = on;
    updateContentClipping();
}

void ScrollPanel::setContentClippingTopBottom(bool on) {
    if (on == doContentClippingTopBottom_) return;
    doContentClippingTopBottom_ = on;
    updateContentClipping();
}

// --- content ---------------------------------------------------------------------------

void ScrollPanel::addComponent(GameNode* node) {
    if (!node) return;
    scrollArea_->addChild(node);
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        // The area grows to cover a sprite's right and bottom edges and never shrinks; a node that
        // is not a sprite is added without resizing.
        const float w = std::max(scrollArea_->getWidth(), sprite->getLeft() + sprite->getWidth());
        const float h = std::max(scrollArea_->getHeight(), sprite->getTop() + sprite->getHeight());
        scrollArea_->setSize(w, h);
    }
}

ScrollNode* ScrollPanel::createScrollNode() {
    // Created on the first call and kept in scrollNode_; later calls return the same node.
    if (!scrollNode_) scrollNode_ = new ScrollNode(this);
    addChild(scrollNode_.get());
    return scrollNode_.get();
}

// Returns the slot itself, so assigning through it replaces the bar.
SmartPtr<Slider>& ScrollPanel::bar(bool horizontal) { return horizontal ? horizontalScroll_ : verticalScroll_; }

float ScrollPanel::contentAt(bool horizontal) const { return horizontal ? scrollArea_->getX() : scrollArea_->getY(); }

void ScrollPanel::moveContent(bool horizontal, float position) {
    if (horizontal)
        scrollArea_->setX(position);
    else
        scrollArea_->setY(position);
}

void ScrollPanel::scrollTo(bool horizontal, float fraction) {
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const float range = horizontal ? getHorizontalRange() : getVerticalRange();
    // A fraction maps to -range times it: a range of 320 and 0.25 put the content at -80. With no
    // range the content stays at 0. Unlike setContent, this raises no valueChanged.
    moveContent(horizontal, range > 0 ? -(range * fraction) : 0.0f);
    if (bar(horizontal)) bar(horizontal)->setValue(fraction);
}

void ScrollPanel::setContent(bool horizontal, float position) {
    // Kept alive through the script's event (a panel nothing holds yet is
    // left to its owner).
    SmartPtr<ScrollPanel> hold(getRefCount() > 0 ? this : nullptr);
    // Only a new position moves the content and raises the script event, but the bar is updated on
    // every call.
    if (position != contentAt(horizontal)) {
        moveContent(horizontal, position);
        raiseValueChanged(horizontal);
    }
    if (SmartPtr<Slider> slider = bar(horizontal)) {
        const float range = horizontal ? getHorizontalRange() : getVerticalRange();
        // The bar's value is the inverse of scrollTo: -80 over 320 gives 0.25, and a rubber-band
        // position such as +30 clamps to 0.
        slider->setValue(range > 0 ? std::clamp(-position / range, 0.0f, 1.0f) : 0.0f);
    }
}

float ScrollPanel::getScrollY() const {
    const float range = getVerticalRange();
    // 0 with the content at 0 and 1 at -range, so 0.25 for -80 over a range of 320.
    return range > 0 ? -scrollArea_->getY() / range : 0.0f;
}

void ScrollPanel::raiseValueChanged(bool horizontal) {
    if (!luaTable.isTable()) return;
    const LuaVar handler = luaTable.get("valueChanged");
    if (!handler.isTrue()) return;
    lua_State* L = luaTable.interpreter();
    // base is the stack top before the handler, the panel's table and the horizontal flag are
    // pushed; the handler receives the table and whether the move was horizontal.
    const int base = lua_gettop(L);
    handler.pushOn(L);
    luaTable.pushOn(L);
    lua_pushboolean(L, horizontal ? 1 : 0);
    handler.callWithPushedArgs(2, base);
}

// --- scroll bars -----------------------------------------------------------------------

SmartPtr<Slider> ScrollPanel::sliderFromLuaValue(const LuaVar& value) {
    Slider* slider = nullptr;
    // A value already bound to a Slider is wrapped as it is. A plain table without "__cpp" is
    // built by the factory. Anything else, or a missing factory, gives null.
    if (value.getCppObject(slider)) return SmartPtr<Slider>(slider);
    Application* app = Application::instance;
    if (!value.isTable() || !value.get("__cpp").isNil() || !app || !app->getObjectFactory()) return nullptr;
    return app->getObjectFactory()->createFromTable<Slider>(value);
}

void ScrollPanel::setScrollBar(bool horizontal, Slider* slider) {
    // keep holds the new slider while the old one is marked obsolete and the slot is swapped.
    SmartPtr<Slider> keep(slider);
    SmartPtr<Slider>& slot = bar(horizontal);
    if (slot) slot->setObsolete(true);
    slot = slider;
    if (!slider) return;
    addChild(slider);
    // The bar starts after its decrease button.
    if (Button* decrease = slider->getDecreaseButton()) {
        if (horizontal)
            slider->setX(slider->getX() + decrease->getWidth());
        else
            slider->setY(slider->getY() + decrease->getHeight());
    }
    WeakRef<ScrollPanel> weak(this);
    WeakRef<Slider> weakBar(slider);
    // The bar's valueChanged scrolls the panel to the bar's value. The weak references keep the
    // closure from holding either object, and it does nothing once either is gone.
    setLuaFunction(slider->luaMember("valueChanged"), [weak, weakBar, horizontal]() {
        SmartPtr<ScrollPanel> panel = weak.lock();
        SmartPtr<Slider> s = weakBar.lock();
        if (panel && s) panel->scrollTo(horizontal, s->getValue());
    });
    // A bar with no travel on its own axis yet gets its positions fitted to its size.
    if ((horizontal ? slider->getMaxPos().x : slider->getMaxPos().y) == 0) slider->fitPositionsToSize();
}

bool ScrollPanel::onMouseWheel(ScrollMessageData* scroll) {
    if (!scroll) return false;
    SmartPtr<ScrollPanel> hold(this);
    const struct {
        Slider* bar;
        float direction;
    } bars[] = {{horizontalScroll_.get(), scroll->x}, {verticalScroll_.get(), scroll->y}};
    for (const auto& b : bars) {
        if (!b.bar) continue;
        Button* button = b.direction < 0 ? b.bar->getDecreaseButton() : b.bar->getIncreaseButton();
        if (button) button->sendCommandToTarget("onScroll");
    }
    // The panel leaves the wheel message unhandled.
    return false;
}

}  // namespace Kesh
