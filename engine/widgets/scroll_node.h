#pragma once
// Kesh::ScrollNode: drag and wheel scrolling of a scroll panel's content. A
// press on the scroll area followed by a move of more than 25 units starts
// a drag that moves the content with the pointer (with a rubber band
// beyond its ends) and resets the input state of the content, so that a
// button under the pointer does not fire; the release flings the content
// on, friction slows it, and content beyond an end springs back. It scrolls
// vertically.

#include "geometry/point.h"
#include "nodes/game_node.h"
#include "nodes/input_listener.h"

namespace Kesh {

class ScrollPanel;

class ScrollNode : public GameNode, public iInputListener {
public:
    // The distance from the press that starts a drag.
    static constexpr float kDragThreshold = 25;

    explicit ScrollNode(ScrollPanel* panel);

    bool isInputListener() const override { return true; }
    // The panel's input state, and no press or drag.
    void resetInputState() override;
    // Friction, then the spring back beyond an end or the fling's move;
    // nothing while pressed.
    void tick(int dt) override;
    bool onMouseMove(MouseMessageData* mouse) override;
    bool onMouseLeftDown(MouseMessageData* mouse) override;
    // Ends a drag with the fling speed of the whole gesture; handled when
    // it ended a drag.
    bool onMouseLeftUp(MouseMessageData* mouse) override;
    // Notches times the panel's tick distance; handled.
    bool onMouseWheel(ScrollMessageData* scroll) override;

    // Moves the content by d, a share of it (the panel's out-of-bounds
    // multiplier) beyond an end.
    void scrollBy(float d);
    // The panel forgets the node when it goes first.
    void detachPanel() { panel_ = nullptr; }

    bool isDragging() const { return dragging_; }
    bool isPressed() const { return pressed_; }
    float getVelocityY() const { return velocityY_; }

private:
    bool dragging_ = false;
    ScrollPanel* panel_;
    bool pressed_ = false;
    PointF lastPoint_;
    PointF downPoint_;
    float velocityY_ = 0;
    uint32_t downTime_ = 0;
};

}  // namespace Kesh
