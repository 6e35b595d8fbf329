#pragma once
// What the frame tasks need of the animation tree, which lives in the
// modifier library above this one: one tick pass per frame and the sweep of
// finished modifiers.

namespace Kesh {

class iAnimationTree {
public:
    virtual ~iAnimationTree() = default;
    // The update task's pass: unless the tree is paused, numbers a new pass
    // and ticks every modifier with the frame time dt (milliseconds).
    virtual void runPass(int dt) = 0;
    // The purge task's sweep: detaches every modifier that is obsolete or
    // done, then the tree itself when it was removed.
    virtual void sweep() = 0;
};

}  // namespace Kesh
