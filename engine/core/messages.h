#pragma once
// Engine messages: an integer id with an optional shared payload, the
// listeners that receive them and the senders that deliver them at once or
// queue them for the next flush.

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "core/kesh_vector.h"
#include "core/object_model.h"

namespace Kesh {

// A payload holding one value.
template <typename T>
class TemplateMessageData : public Interface {
public:
    TemplateMessageData() : value() {}
    explicit TemplateMessageData(const T& v) : value(v) {}
    explicit TemplateMessageData(T&& v) : value(std::move(v)) {}

    const T& getValue() const { return value; }

    T value;
};

class Message {
public:
    Message() = default;
    explicit Message(int messageId) : id(messageId) {}
    Message(int messageId, std::nullptr_t) : id(messageId) {}
    // Takes ownership of the payload; null gives an empty payload.
    Message(int messageId, Interface* payload) : id(messageId), data(payload) {}
    Message(int messageId, std::shared_ptr<Interface> payload) : id(messageId), data(std::move(payload)) {}
    Message(const Message&) = default;
    Message(Message&&) noexcept = default;
    Message& operator=(const Message&) = default;
    Message& operator=(Message&&) noexcept = default;
    virtual ~Message() = default;

    int getId() const { return id; }
    const std::shared_ptr<Interface>& getPayload() const { return data; }

    // The payload as a value payload of type T; empty when there is none or
    // it is of another class.
    template <typename T>
    std::shared_ptr<TemplateMessageData<T>> getData() const {
        return std::dynamic_pointer_cast<TemplateMessageData<T>>(data);
    }

    // The payload as any payload class; empty when it is of another class.
    template <typename P>
    std::shared_ptr<P> getPayloadAs() const {
        return std::dynamic_pointer_cast<P>(data);
    }

    int id = 0;
    std::shared_ptr<Interface> data;
};

// The receiving end. A destroyed listener leaves every sender at once, so
// it is never called again, even by a delivery that is under way.
class iMessageListener {
public:
    virtual ~iMessageListener();
    virtual void onMessage(const Message& message) = 0;
};

// The sending end: a list of listeners (not owned) and a queue.
//
// send modes: 0 delivers at once; 1 queues for the next flush; 2 queues and
// flushes now unless a flush is already running (which then delivers it).
//
// During a flush, addListener and removeListener are recorded and applied
// when the outermost flush ends: a listener added meanwhile gets nothing of
// that flush, one removed meanwhile still gets the rest of it. Outside a
// flush they take effect at once; a delivery under way then skips a
// listener removed before its turn and does not reach one added during it.
class MessageSender {
public:
    enum SendMode { kImmediate = 0, kDeferred = 1, kQueued = 2 };

    MessageSender();
    virtual ~MessageSender();
    MessageSender(const MessageSender&) = delete;
    MessageSender& operator=(const MessageSender&) = delete;

    virtual void send(const Message& message, int mode);
    // Calls onMessage of every listener in list order.
    virtual void dispatch(const Message& message);
    // Delivers queued messages, including those queued while it runs.
    void flushQueue();

    void addListener(iMessageListener* listener);
    void removeListener(iMessageListener* listener);

    // Called when a listener is destroyed: drops every trace of it at once.
    void forgetListener(iMessageListener* listener);

    int getListenerCount() const { return listeners_.size(); }
    bool hasListener(const iMessageListener* listener) const;
    int getQueuedCount() const { return static_cast<int>(queue_.size()); }
    bool isFlushing() const { return flushDepth_ > 0; }

protected:
    enum ChangeKind { kAdd = 1, kRemove = 2 };

    KeshVector<iMessageListener*> listeners_;
    KeshVector<std::pair<int, iMessageListener*>> pendingChanges_;
    int flushDepth_ = 0;
    // A deque keeps its elements in place when messages join the back.
    std::deque<Message> queue_;

private:
    void applyPendingChanges();
    void dropFromDeliveries(iMessageListener* listener);

    // Listener lists of the deliveries under way (innermost last); an entry
    // is nulled when its listener is removed or destroyed.
    std::vector<KeshVector<iMessageListener*>*> deliveries_;
};

// The application's sender, set by the application for as long as it
// exists; null otherwise.
MessageSender* getApplicationSender();
void setApplicationSender(MessageSender* sender);

// The engine key code of a character that has a key of its own (backspace,
// tab, line feed, escape, space, "*", "+", ",", "-", ".", "/", delete);
// 0 for every other character.
int charToKeyCode(int character);

}  // namespace Kesh
