/*
 * Filters the window's input messages in onMessage and queues them under queueLock, then update,
 * the task's per-frame work, replays the queue under the same lock. Each pass builds a flat
 * listener list from the scene tree plus the extra listeners, ordered front-most first. deliver
 * unpacks each message's payload and offer walks that list until a listener answers true. A
 * function-static registry of live handlers lets forgetListener null a destroyed listener in every
 * handler's list, so a pass under way skips it. While the input lock is held, onMessage drops
 * messages and update discards what is still queued.
 */
#include "nodes/input_handler.h"

#include <algorithm>
#include <vector>

#include "window/game_window.h"
#include "window/platform_utils.h"
#include "nodes/input_listener.h"

namespace Kesh {

namespace {

// Every live handler, so that a destroyed listener can leave all of them.
std::vector<InputHandler*>& liveHandlers() {
    // A function-local static is built on first use, so it exists before the first handler
    // registers.
    static std::vector<InputHandler*> handlers;
    return handlers;
}

}  // namespace

InputHandler::InputHandler(const std::shared_ptr<GameWindow>& gameWindow, GameNode* rootNode)
    : iTask("InputHandler"), window(gameWindow), root(rootNode) {
    liveHandlers().push_back(this);
}

InputHandler::~InputHandler() {
    auto& handlers = liveHandlers();
    // Erase-remove drops every copy of this pointer, so forgetListener never reaches a destroyed
    // handler.
    handlers.erase(std::remove(handlers.begin(), handlers.end(), this), handlers.end());
}

void InputHandler::forgetListener(iInputListener* listener) {
    for (InputHandler* handler : liveHandlers()) {
        // The extra listeners persist between passes, so a destroyed one is removed outright.
        handler->extraListeners.remove(listener);
        // Pass entries are nulled rather than erased so that the index loop in offer keeps its
        // positions. offer skips null entries.
        for (auto& entry : handler->listeners)
            if (entry == listener) entry = nullptr;
    }
}

void InputHandler::addExtraListener(iInputListener* listener, bool atFront) {
    // Null and already-listed listeners are ignored, so each extra listener appears once.
    if (!listener || extraListeners.contains(listener)) return;
    // buildListenerList appends the extras after the tree and then reverses the list, so index 0
    // is offered last among the extras. For example, extras [A, B] plus C at the front give [C, A,
    // B], which is offered B, A, C, then the tree.
    if (atFront)
        extraListeners.insertRange(0, &listener, 1);
    else
        extraListeners.pushBack(listener);
}

void InputHandler::removeExtraListener(iInputListener* listener) { extraListeners.remove(listener); }

void InputHandler::onMessage(const Message& message) {
    // Any outstanding lock count drops the message, including messages the window would otherwise
    // queue.
    if (inputLock->getLockCount() >= 1) return;
    ScopedLock hold(queueLock);
    const std::shared_ptr<GameWindow> gameWindow = window.lock();
    switch (message.id) {
    case MessageId::MouseMove:
        // A move is dropped only when a window exists and is inactive. With the window gone, moves
        // are still queued.
        if (gameWindow && !gameWindow->isActive()) return;
        queue.push_back(message);
        return;
    case MessageId::MouseLeftDown: case MessageId::MouseLeftUp: case MessageId::MouseMiddleDown:
    case MessageId::MouseMiddleUp: case MessageId::MouseRightDown: case MessageId::MouseRightUp:
    case MessageId::MouseWheel: case MessageId::MouseLeave: case MessageId::Touch1: case MessageId::Touch2:
    case MessageId::Touch3: case MessageId::Scale: case MessageId::KeyDown: case MessageId::KeyUp:
    case MessageId::Char:
        queue.push_back(message);
        return;
    case MessageId::ActiveChanged: {
        auto flag = message.getData<bool>();
        // A message without a bool payload is ignored.
        if (!flag) return;
        if (flag->value) {
            // Only the root's descendants are reset, not the root itself.
            resetInputStateOfChildren(root.get());
        } else {
            // Whatever was under the mouse learns that it no longer is.
            const Point_t<float> p = getCursorPosition(gameWindow.get());
            // The made-up move goes through the normal pass, so listeners update their hover state
            // against the real cursor position.
            queue.push_back(Message(MessageId::MouseMove, std::make_shared<MouseMessageData>(p.x, p.y, 0, false, -1)));
        }
        return;
    }
    default:
        // Other messages are not input and are never queued.
        return;
    }
}

// The pre-order walk appends listeners from back to front, so a later sibling or a deeper node is
// listed after what it covers. The final reverse puts the front-most listener first.
void InputHandler::buildListenerList() {
    listeners.clear();
    GameNode* top = root.get();
    // Pre-order from the root: a node, then its children in order; the walk
    // ends when it would climb back above the root.
    for (GameNode* node = top; node;) {
        bool enter = true;
        // A hidden or obsolete node loses its own input state and its whole subtree's, and the
        // walk skips that subtree.
        if (node->isObsolete() || !node->isVisible()) {
            node->resetInputState();
            resetInputStateOfChildren(node);
            enter = false;
        } else if (node->isInputListener()) {
            // A node that reports itself as a listener but fails the cast is walked as a plain
            // node, and its children are still entered.
            if (auto* listener = dynamic_cast<iInputListener*>(node)) {
                if (listener->isModal()) {
                    // Everything behind a modal listener loses its input.
                    for (iInputListener* behind : listeners)
                        if (behind) behind->resetInputState();
                    // Only the modal listener and what the walk finds after it (its subtree and
                    // the nodes that follow) stay listed.
                    listeners.clear();
                }
                // A listener with its own input off is left out of the list, but its children can
                // still be listed.
                if (listener->isSelfInputActive()) {
                    listeners.remove(listener);
                    listeners.pushBack(listener);
                }
                // With children input off, the subtree is reset and skipped even when the listener
                // itself is listed.
                if (!listener->isChildrenInputActive()) {
                    resetInputStateOfChildren(node);
                    enter = false;
                }
            }
        }
        GameNode* next = nullptr;
        if (enter && node->getFirstChild()) {
            next = node->getFirstChild();
        } else {
            // The walk climbs until it finds an ancestor with a next sibling, stopping below the
            // root, so the root's own siblings are never visited. For example, with root R having
            // children A (with child A1) and B, the order is R, A, A1, then the climb from A1
            // reaches A's sibling B. From B the climb reaches R, next stays null, and the walk
            // ends.
            for (GameNode* n = node; n && n != top; n = n->getParent()) {
                if (n->getNextSibling()) {
                    next = n->getNextSibling();
                    break;
                }
            }
        }
        node = next;
    }
    // The extras are appended after the tree so that, once reversed, they are offered before every
    // node.
    for (iInputListener* extra : extraListeners) listeners.pushBack(extra);
    std::reverse(listeners.begin(), listeners.end());
}

template <typename Call>
void InputHandler::offer(Call call) {
    // The list may lose entries (destroyed listeners are nulled) but never
    // changes its length during a pass.
    for (int i = 0; i < listeners.size(); ++i) {
        iInputListener* listener = listeners[i];
        if (listener && call(listener)) return;
    }
}

void InputHandler::deliver(const Message& message) {
    switch (message.id) {
    case MessageId::MouseMove: case MessageId::MouseLeftDown: case MessageId::MouseLeftUp:
    case MessageId::MouseMiddleDown: case MessageId::MouseMiddleUp: case MessageId::MouseRightDown:
    case MessageId::MouseRightUp: {
        // The payload is held by the local shared_ptr for the whole delivery, so the raw pointer
        // captured by the lambdas stays valid. The pointer is null when the payload has another
        // class.
        std::shared_ptr<MouseMessageData> mouse = message.getPayloadAs<MouseMessageData>();
        MouseMessageData* m = mouse.get();
        // The position is recorded only when a mouse payload is present, before any listener sees
        // the message.
        if (m) lastMousePosition = Point_t<float>(m->x, m->y);
        switch (message.id) {
        case MessageId::MouseMove: offer([m](iInputListener* l) { return l->onMouseMove(m); }); break;
        case MessageId::MouseLeftDown: offer([m](iInputListener* l) { return l->onMouseLeftDown(m); }); break;
        case MessageId::MouseLeftUp: offer([m](iInputListener* l) { return l->onMouseLeftUp(m); }); break;
        case MessageId::MouseMiddleDown: offer([m](iInputListener* l) { return l->onMouseMiddleDown(m); }); break;
        case MessageId::MouseMiddleUp: offer([m](iInputListener* l) { return l->onMouseMiddleUp(m); }); break;
        case MessageId::MouseRightDown: offer([m](iInputListener* l) { return l->onMouseRightDown(m); }); break;
        // Only MouseRightUp reaches this default, because the outer case admits just these seven
        // ids.
        default: offer([m](iInputListener* l) { return l->onMouseRightUp(m); }); break;
        }
        break;
    }
    case MessageId::MouseWheel: {
        std::shared_ptr<ScrollMessageData> scroll = message.getPayloadAs<ScrollMessageData>();
        offer([s = scroll.get()](iInputListener* l) { return l->onMouseWheel(s); });
        break;
    }
    case MessageId::MouseLeave:
        offer([](iInputListener* l) { return l->onMouseLeave(); });
        break;
    case MessageId::Touch1: case MessageId::Touch2: case MessageId::Touch3: {
        std::shared_ptr<TouchMessageData> touch = message.getPayloadAs<TouchMessageData>();
        TouchMessageData* t = touch.get();
        if (message.id == MessageId::Touch1)
            offer([t](iInputListener* l) { return l->onTouch1(t); });
        else if (message.id == MessageId::Touch2)
            offer([t](iInputListener* l) { return l->onTouch2(t); });
        else
            offer([t](iInputListener* l) { return l->onTouch3(t); });
        break;
    }
    case MessageId::Scale: {
        std::shared_ptr<ScaleMessageData> scale = message.getPayloadAs<ScaleMessageData>();
        offer([s = scale.get()](iInputListener* l) { return l->onScale(s); });
        break;
    }
    case MessageId::KeyDown: case MessageId::KeyUp: case MessageId::Char: {
        std::shared_ptr<KeyboardMessageData> key = message.getPayloadAs<KeyboardMessageData>();
        KeyboardMessageData* k = key.get();
        if (message.id == MessageId::KeyDown)
            offer([k](iInputListener* l) { return l->onKeyDown(k); });
        else if (message.id == MessageId::KeyUp)
            offer([k](iInputListener* l) { return l->onKeyUp(k); });
        else
            offer([k](iInputListener* l) { return l->onChar(k); });
        break;
    }
    default:
        break;
    }
}

// The queue lock is held for the whole pass, so messages arriving from onMessage wait until
// delivery and the cursor update are done.
void InputHandler::update(int dt) {
    ScopedLock hold(queueLock);
    // The root stays alive for the pass even if the tree lets it go.
    const SmartPtr<GameNode> keepRoot = root;
    // The list is rebuilt only when there is something to deliver, and it reflects the tree as it
    // stands at the start of the pass.
    if (!queue.empty()) buildListenerList();
    // The position returns to its sentinel on every pass, so it never reports a mouse position
    // from an earlier frame.
    lastMousePosition = Point_t<float>(-9999.0f, -9999.0f);
    while (!queue.empty()) {
        // A listener that took the input lock (a button's click flash)
        // also ends the pass: what came after it is discarded.
        if (inputLock->isLocked()) {
            queue.clear();
            break;
        }
        // The message is copied before it is popped, so it outlives its queue slot while it is
        // being delivered.
        const Message message = queue.front();
        queue.pop_front();
        deliver(message);
    }
    // The cursor is applied and animated on every frame, even when no input came in.
    if (const std::shared_ptr<GameWindow> gameWindow = window.lock()) {
        gameWindow->applyCursor();
        gameWindow->updateCursor(dt);
    }
    // Clearing the list keeps no listener pointers between passes.
    listeners.clear();
}

}  // namespace Kesh
