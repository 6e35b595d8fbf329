#include "core/messages.h"

#include <algorithm>

namespace Kesh {

namespace {

MessageSender* gApplicationSender = nullptr;

// Every live sender, so that a destroyed listener can leave all of them.
// Never freed: listeners may be destroyed during static destruction.
std::vector<MessageSender*>& liveSenders() {
    static auto* senders = new std::vector<MessageSender*>();
    return *senders;
}

}  // namespace

MessageSender* getApplicationSender() {
    return gApplicationSender;
}

void setApplicationSender(MessageSender* sender) {
    gApplicationSender = sender;
}

// ---------------------------------------------------------------- listener

iMessageListener::~iMessageListener() {
    // Copy first: forgetting never adds or removes senders, but a copy keeps
    // the walk independent of that.
    const std::vector<MessageSender*> senders = liveSenders();
    for (MessageSender* sender : senders) sender->forgetListener(this);
}

// ---------------------------------------------------------------- sender

MessageSender::MessageSender() {
    liveSenders().push_back(this);
}

MessageSender::~MessageSender() {
    auto& senders = liveSenders();
    senders.erase(std::remove(senders.begin(), senders.end(), this), senders.end());
    if (gApplicationSender == this) gApplicationSender = nullptr;
}

void MessageSender::send(const Message& message, int mode) {
    if (mode == kImmediate) {
        dispatch(message);
        return;
    }
    queue_.push_back(message);
    if (mode != kDeferred && flushDepth_ == 0) flushQueue();
}

void MessageSender::dispatch(const Message& message) {
    // Walk a copy of the list: entries of listeners removed (outside a
    // flush) or destroyed while it runs are nulled in it and skipped, and
    // changes to the list itself can't shift the walk.
    KeshVector<iMessageListener*> delivery(listeners_);
    deliveries_.push_back(&delivery);
    struct Pop {
        std::vector<KeshVector<iMessageListener*>*>& list;
        KeshVector<iMessageListener*>* entry;
        ~Pop() {
            auto it = std::find(list.begin(), list.end(), entry);
            if (it != list.end()) list.erase(it);
        }
    } pop{deliveries_, &delivery};
    for (int i = 0; i < delivery.size(); ++i) {
        iMessageListener* listener = delivery[i];
        if (listener) listener->onMessage(message);
    }
}

void MessageSender::flushQueue() {
    ++flushDepth_;
    while (!queue_.empty()) {
        // Take the message off the queue before delivering it, so that a
        // nested flush (a listener calling flushQueue) neither repeats nor
        // loses it; messages queued meanwhile join the back.
        Message message = std::move(queue_.front());
        queue_.pop_front();
        dispatch(message);
    }
    if (--flushDepth_ == 0) applyPendingChanges();
}

void MessageSender::applyPendingChanges() {
    // Taken out first: nothing can be recorded while the sender is idle,
    // but the list must not be walked while it changes.
    KeshVector<std::pair<int, iMessageListener*>> changes(std::move(pendingChanges_));
    for (const auto& change : changes) {
        if (change.first == kAdd) {
            listeners_.pushUnique(change.second);
        } else if (change.first == kRemove) {
            listeners_.remove(change.second);
        }
    }
}

void MessageSender::addListener(iMessageListener* listener) {
    if (!listener) return;
    if (flushDepth_ > 0) {
        pendingChanges_.pushBack({kAdd, listener});
        return;
    }
    listeners_.pushUnique(listener);
}

void MessageSender::removeListener(iMessageListener* listener) {
    if (!listener) return;
    if (flushDepth_ > 0) {
        pendingChanges_.pushBack({kRemove, listener});
        return;
    }
    const int index = listeners_.indexOf(listener);
    if (index < 0) return;
    listeners_.erase(index);
    dropFromDeliveries(listener);
}

void MessageSender::forgetListener(iMessageListener* listener) {
    listeners_.remove(listener);
    for (int i = pendingChanges_.size() - 1; i >= 0; --i) {
        if (pendingChanges_[i].second == listener) pendingChanges_.erase(i);
    }
    dropFromDeliveries(listener);
}

void MessageSender::dropFromDeliveries(iMessageListener* listener) {
    for (auto* delivery : deliveries_) {
        for (auto& entry : *delivery) {
            if (entry == listener) entry = nullptr;
        }
    }
}

bool MessageSender::hasListener(const iMessageListener* listener) const {
    return listeners_.contains(const_cast<iMessageListener*>(listener));
}

// ---------------------------------------------------------------- key codes

int charToKeyCode(int character) {
    switch (character) {
        case 8: return 1;     // backspace
        case 9: return 2;     // tab
        case 10: return 5;    // line feed
        case 27: return 16;   // escape
        case 32: return 17;   // space
        case 42: return 43;   // "*"
        case 43: return 49;   // "+"
        case 44: return 50;   // ","
        case 45: return 51;   // "-"
        case 46: return 52;   // "."
        case 47: return 48;   // "/"
        case 127: return 4;   // delete
        default: return 0;
    }
}

}  // namespace Kesh
