#pragma once
// Kesh::ScrollPanel: a sprite that shows a larger content area (the scroll
// area) through a window of its own size, clipped on the sides chosen. The
// content moves by two optional slider scroll bars, by calls from scripts
// and game code, and, once a scroll node is attached, by dragging (with a
// rubber band beyond the ends, a fling on release and a spring back) and by
// the mouse wheel.

#include "nodes/input_listener.h"
#include "sprites/sprite.h"

namespace Kesh {

class ScrollNode;
class Slider;

class ScrollPanel : public Sprite, public iInputListener {
public:
    ScrollPanel();
    ~ScrollPanel() override;

    // --- node and sprite -----------------------------------------------------------
    bool isInputListener() const override { return true; }
    // The scroll bars' input states.
    void resetInputState() override;
    // At least as wide as the horizontal bar with its buttons and the
    // vertical bar, which goes to the right edge; the scroll area at least
    // as wide as the visible part; the clipping follows.
    void setWidth(float w) override;
    // The same in height, the horizontal bar at the bottom edge.
    void setHeight(float h) override;
    // The sprite's and the input listener's setup, "width", "height",
    // "components", then the bars laid out and the sizes applied again.
    void setup(const LuaVar& table) override;
    // Raises "onScroll" on the bars' step buttons that lie in the wheel's
    // direction; never handled.
    bool onMouseWheel(ScrollMessageData* scroll) override;

    // --- the panel's own -------------------------------------------------------------
    // The node becomes content; a sprite makes the scroll area grow to hold it.
    virtual void addComponent(GameNode* node);
    // The bars (a previous one is marked obsolete): children of the panel
    // whose value scrolls the content.
    void setHorizontalScroll(Slider* slider) { setScrollBar(true, slider); }
    void setVerticalScroll(Slider* slider) { setScrollBar(false, slider); }
    Slider* getHorizontalScroll() const { return horizontalScroll_.get(); }
    Slider* getVerticalScroll() const { return verticalScroll_.get(); }
    // A slider object, or a setup table made through the class registry
    // (kept when it makes a slider); null for anything else.
    static SmartPtr<Slider> sliderFromLuaValue(const LuaVar& value);
    // Drag and wheel scrolling; made on the first call, and placed last
    // among the panel's children on every call.
    ScrollNode* createScrollNode();
    ScrollNode* getScrollNode() const { return scrollNode_.get(); }
    Sprite* getScrollArea() const { return scrollArea_.get(); }

    // The content at a fraction (clamped to 0..1) of its range; the bar
    // follows without calling back.
    void scrollToX(float fraction) { scrollTo(true, fraction); }
    void scrollToY(float fraction) { scrollTo(false, fraction); }
    // The vertical place as a fraction of the range (0 without a range).
    float getScrollY() const;
    // The content at a position; a move raises the panel's "valueChanged"
    // (true for x, false for y), and the bar follows.
    void setContentX(float x) { setContent(true, x); }
    void setContentY(float y) { setContent(false, y); }

    float getVisibleWidth() const;
    float getVisibleHeight() const;
    float getHorizontalRange() const;
    float getVerticalRange() const;

    // The clip rectangle of the scroll area from the two clipping flags.
    void updateContentClipping();
    void setContentClippingLeftRight(bool on);
    void setContentClippingTopBottom(bool on);
    bool getContentClippingLeftRight() const { return doContentClippingLeftRight_; }
    bool getContentClippingTopBottom() const { return doContentClippingTopBottom_; }
    void setScrollLockX(bool on) { scrollLockX_ = on; }
    bool getScrollLockX() const { return scrollLockX_; }
    void setScrollLockY(bool on) { scrollLockY_ = on; }
    bool getScrollLockY() const { return scrollLockY_; }
    void setScrollTickDistance(float distance) { scrollTickDistance_ = distance; }
    float getScrollTickDistance() const { return scrollTickDistance_; }
    void setOutOfBoundsMultiplier(float m) { outOfBoundsMultiplier_ = m; }
    float getOutOfBoundsMultiplier() const { return outOfBoundsMultiplier_; }

    // Registers "ScrollPanel" on "Sprite" with its members (scroll_panel_lua.cpp).
    static void registerLuaClass(LuaState* state);

private:
    // The operations of both axes; horizontal chooses x.
    SmartPtr<Slider>& bar(bool horizontal);
    float contentAt(bool horizontal) const;
    void moveContent(bool horizontal, float position);
    void setScrollBar(bool horizontal, Slider* slider);
    void scrollTo(bool horizontal, float fraction);
    void setContent(bool horizontal, float position);
    // The panel's Lua "valueChanged" (self, horizontal).
    void raiseValueChanged(bool horizontal);

    SmartPtr<Sprite> scrollArea_;
    SmartPtr<Slider> horizontalScroll_;
    SmartPtr<Slider> verticalScroll_;
    SmartPtr<ScrollNode> scrollNode_;
    bool doContentClippingLeftRight_ = true;
    bool doContentClippingTopBottom_ = true;
    bool scrollLockX_ = false;
    bool scrollLockY_ = false;
    float scrollTickDistance_ = 64;
    float outOfBoundsMultiplier_ = 0.5f;
};

}  // namespace Kesh
