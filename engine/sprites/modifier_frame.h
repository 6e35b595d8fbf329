#pragma once
// Kesh::ModifierFrame: steps a sprite through the frames of its image, a
// frame every frameTime milliseconds, from a start frame to an end frame
// (negative numbers count from the last frame), forward or backward. Each
// run starts again at the start frame (Loop) or turns back (PingPong); a
// loop count ends it after that many runs, a count below 1 never. Scripts
// create it as "ModifierFrame"; the sprite starts one for its setup's
// "frameTime".

#include <memory>

#include "core/object_model.h"
#include "modifiers/modifier.h"

namespace Kesh {

class Sprite;

enum FrameDirection : int { Forward = 0, Backward = 1 };
enum FrameLoopType : int { Loop = 0, PingPong = 1 };

class ModifierFrame : public Modifier {
public:
    // 100 ms a frame over all frames, forward, without end.
    ModifierFrame();
    // Over all frames, looping.
    ModifierFrame(float frameTime, int loopCount, int direction);
    ModifierFrame(float frameTime, int startFrame, int endFrame, int loopCount, int direction, int loopType);
    ~ModifierFrame() override;

    // Builders with the sprite as the client.
    static std::shared_ptr<ModifierFrame> create(GameNode* sprite, float frameTime, int loopCount, int direction);
    static std::shared_ptr<ModifierFrame> create(GameNode* sprite, float frameTime, int startFrame, int endFrame,
                                                 int loopCount, int direction, int loopType);

    // Shows the next frames for dt: the time left over once the last run
    // has ended (never more than dt), -1 while it runs.
    int update(int dt) override;
    // The node becomes the client, and the sprite when it is one.
    void setClient(GameNode* node) override;
    void clearClient() override;
    // A backward run starts at the end frame.
    void start() override;
    // Done; the sprite shows the end frame.
    void finish() override;
    // Forgets the sprite (or the client) when it is that node and ends.
    void releaseNode(GameNode* node) override;

    // "loopCount", "frameTime" and "frameDirection" ("forward" or
    // "backward"), and none of the modifier's own keys.
    void setup(const LuaVar& table) override;
    // Registers the Lua class "ModifierFrame" on "Modifier".
    static void registerLuaClass(LuaState* state);

    int getLoopCount() const { return loopCount_; }
    float getFrameTime() const { return frameTime_; }
    int getStartFrame() const { return startFrame_; }
    int getEndFrame() const { return endFrame_; }
    int getDirection() const { return direction_; }
    void setDirection(int direction) { direction_ = direction == Backward ? Backward : Forward; }
    int getLoopType() const { return loopType_; }
    Sprite* getSpriteUnchecked() const { return sprite_.getUnchecked(); }

    // Builds the endless frame cycling of a sprite's setup ("frameTime"
    // milliseconds a frame, "frameDirection"), adds it to the application's
    // animation tree and answers it; the sprite library calls it.
    static std::shared_ptr<Modifier> buildSpriteAnimation(Sprite* sprite, float frameTime, const LuaVar& setup);

private:
    WeakRef<Sprite> sprite_;
    int loopCount_ = -1;
    float frameTime_ = 100;
    int startFrame_ = 0;
    int endFrame_ = -1;
    float frameElapsed_ = 0;
    int direction_ = Forward;
    int loopType_ = Loop;
    bool firstUpdate_ = true;
};

}  // namespace Kesh
