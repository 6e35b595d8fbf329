#pragma once
// Kesh::InputHandler: collects the input messages of the game window and,
// once per frame, offers each of them to the input listeners of the scene
// tree, front-most first, until one takes it. It keeps no capture, hover or
// focus of its own; the widgets keep those. It also lets the window choose
// and animate its cursor once per frame.

#include <deque>
#include <memory>

#include "window/input_messages.h"
#include "core/kesh_vector.h"
#include "core/lock_handle.h"
#include "core/messages.h"
#include "core/object_model.h"
#include "geometry/point.h"
#include "nodes/game_node.h"
#include "nodes/task.h"

namespace Kesh {

class GameWindow;
class iInputListener;

class InputHandler : public iMessageListener, public iTask {
public:
    // window may be empty; root is the scene tree's root.
    InputHandler(const std::shared_ptr<GameWindow>& window, GameNode* root);
    ~InputHandler() override;
    InputHandler(const InputHandler&) = delete;
    InputHandler& operator=(const InputHandler&) = delete;

    // Queues the input messages (not while the input lock is held); the
    // window becoming active resets the tree's input state, becoming
    // inactive queues a made-up mouse move at the cursor.
    void onMessage(const Message& message) override;
    // One routing pass over the queued messages, then the cursor.
    void update(int dt) override;

    // While its lock count is 1 or more, every message is ignored.
    const std::shared_ptr<Lockable>& getInputLock() const { return inputLock; }
    // Locks the input lock (read flag) into the handle: input is discarded
    // until the handle is released.
    void lockInput(LockHandle& handle) { handle.acquire(inputLock, Lockable::kRead); }
    // Listeners that are not nodes; they are offered input before the tree
    // (the last added first, unless put at the front).
    void addExtraListener(iInputListener* listener, bool atFront);
    void removeExtraListener(iInputListener* listener);

    // The position of the last mouse message of the current pass;
    // (-9999, -9999) while there is none.
    Point_t<float> getLastMousePosition() const { return lastMousePosition; }
    int getQueuedCount() const { return static_cast<int>(queue.size()); }
    GameNode* getRoot() const { return root.get(); }

    // A destroyed listener leaves every handler, and the pass under way.
    static void forgetListener(iInputListener* listener);

private:
    void buildListenerList();
    // Offers one message; the listeners of the pass in order until one
    // answers true.
    void deliver(const Message& message);
    template <typename Call>
    void offer(Call call);

    std::weak_ptr<GameWindow> window;
    std::deque<Message> queue;
    MutexWin32 queueLock{"InputHandler"};
    std::shared_ptr<Lockable> inputLock = std::make_shared<Lockable>();
    SmartPtr<GameNode> root;
    KeshVector<iInputListener*> listeners;
    KeshVector<iInputListener*> extraListeners;
    Point_t<float> lastMousePosition{-9999.0f, -9999.0f};
};

}  // namespace Kesh
