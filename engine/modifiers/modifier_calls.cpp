/*
 * The one-shot modifiers each call finish from their first update and return all of dt, so the
 * next link of a chain runs in the same pass. Their finish methods set kDone before acting and
 * return early when it is already set, so a repeated finish does not repeat the action.
 * ModifierLuaFunctionDelay instead calls its function on every update and holds the chain with -1
 * while the answer is true. ModifierLuaNewChild and ModifierSendCommand act on the client read
 * through getTarget, and do nothing when it is gone.
 */
#include "modifiers/modifier_calls.h"

#include "graphics/graphics_settings.h"

#include "nodes/game_node.h"
#include "script/application.h"
#include "script/object_factory.h"

namespace Kesh {

ModifierFunction::ModifierFunction(std::function<void()> callback) : callback_(std::move(callback)) {
    // Replacing an empty callback lets finish call callback_ without a check.
    if (!callback_) callback_ = [] {};
}

std::shared_ptr<ModifierFunction> ModifierFunction::create(std::function<void()> callback, GameNode* client) {
    auto m = std::make_shared<ModifierFunction>(std::move(callback));
    if (client) m->setClient(client);
    return m;
}

int ModifierFunction::update(int dt) {
    finish();
    return dt;
}

void ModifierFunction::finish() {
    if (status_ & kDone) return;
    // kDone is set before the callback runs, so a callback that calls finish again stops at the
    // guard above.
    status_ |= kDone;
    callback_();
}

ModifierLuaFunction::ModifierLuaFunction(const LuaVar& argument, const LuaVar& function)
    : argument_(argument), function_(function) {}

LuaVar ModifierLuaFunction::callFunction() const { return function_.call(argument_); }

int ModifierLuaFunction::update(int dt) {
    finish();
    return dt;
}

void ModifierLuaFunction::finish() {
    if (status_ & kDone) return;
    status_ |= kDone;
    callFunction();
}

int ModifierLuaFunctionDelay::update(int dt) {
    if (status_ & kDone) return dt;
    // A true answer returns -1, which keeps the chain waiting; the function is called again on the
    // next update.
    if (callFunction().isTrue()) return -1;
    status_ |= kDone;
    return dt;
}

ModifierLuaNewChild::ModifierLuaNewChild(const LuaVar& description) : description_(description) {}

// Sprites are the nodes that carry draw settings.
bool ModifierLuaNewChild::acceptsChild(GameNode* node) { return dynamic_cast<GraphicsSettings*>(node) != nullptr; }

int ModifierLuaNewChild::update(int dt) {
    finish();
    return dt;
}

void ModifierLuaNewChild::finish() {
    if (status_ & kDone) return;
    status_ |= kDone;
    SmartPtr<GameNode> client = getTarget();
    Application* app = Application::instance;
    // Each early return leaves kDone already set, so a missing client, application or factory, or
    // a description that is not a table, means the child is never created, not retried later.
    if (!client || !app || !app->getObjectFactory() || !description_.isTable()) return;
    ObjectFactory& factory = *app->getObjectFactory();
    LuaVar cls = description_.get("class");
    if (!cls.isString()) return;
    // A class made as a shared object (a modifier, say) is no node: it is
    // made as the table asks and released again.
    if (factory.hasSharedFactory(cls.toString())) {
        factory.createShared(cls.toString(), description_);
        return;
    }
    CreatedNode created = factory.createNodeFromTable(description_);
    GameNode* node = created.node ? dynamic_cast<GameNode*>(created.node.get()) : nullptr;
    // A node that acceptsChild refuses, or a null node, is not added to the client.
    if (acceptsChild(node)) client->addChild(node);
}

ModifierSendCommand::ModifierSendCommand(const utf8string& command, GameNode* sender) : command_(command) {
    sender_ = sender;
}

int ModifierSendCommand::update(int dt) {
    finish();
    return dt;
}

void ModifierSendCommand::finish() {
    if (status_ & kDone) return;
    status_ |= kDone;
    SmartPtr<GameNode> client = getTarget();
    // The sender is locked before the command, so it stays alive while handleCommand runs.
    // Afterwards both references are dropped.
    SmartPtr<GameNode> sender = sender_.lock();
    if (client) client->handleCommand(command_, sender.get());
    clearClient();
    sender_.reset();
}

ModifierVisible::ModifierVisible(int mode) : mode_(mode) {}

int ModifierVisible::update(int dt) {
    finish();
    return dt;
}

void ModifierVisible::finish() {
    status_ |= kDone;
    SmartPtr<GameNode> node = getTarget();
    if (!node) return;
    // Any mode other than Hide or Show flips the current visibility.
    if (mode_ == Hide)
        node->setVisible(false);
    else if (mode_ == Show)
        node->setVisible(true);
    else
        node->setVisible(!node->isVisible());
}

}  // namespace Kesh
