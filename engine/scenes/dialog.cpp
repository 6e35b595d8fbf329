#include "scenes/dialog.h"

#include "script/lua_binding.h"

namespace Kesh {

Dialog::Dialog(SceneManager* manager) : manager_(manager), componentLayer_(new Layer()) {
    setLuaClass("Dialog");
    componentLayer_->setName("components");
}

Dialog::~Dialog() = default;

void Dialog::show() {
    if (!componentLayer_->getParent()) addChild(componentLayer_.get());
    luaMember("onShow").callMethodIfCallable();
    onShow();
}

void Dialog::close() {
    switchInputOff();
    luaMember("onClose").callMethodIfCallable();
    onClosed();
}

void Dialog::hide() {
    switchInputOff();
    luaMember("onHide").callMethodIfCallable();
    onHidden();
}

GameNode* Dialog::addComponent(GameNode* node) { return componentLayer_->addChild(node); }

void Dialog::reset() {
    GameNode::reset();
    iInputListener::reset();
}

void Dialog::setup(const LuaVar& table) {
    GameNode::setup(table);
    iInputListener::setup(table);
}

LuaVar Dialog::writeSetup(LuaVar table) {
    LuaVar out = GameNode::writeSetup(table);
    iInputListener::writeSetup(out);
    return out;
}

void Dialog::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<GameNode>(state, "Dialog", "GameNode");
    iInputListener::registerLua<Dialog>(state, cls);
    LuaClassBinder<Dialog>(state, cls)
        .method("addComponent", [](Dialog* self, GameNode* node) { return self ? self->addComponent(node) : nullptr; })
        .method("show", [](Dialog* self) {
            if (self) self->show();
        })
        .method("hide", [](Dialog* self) {
            if (self) self->hide();
        })
        .method("close", [](Dialog* self) {
            if (self) self->close();
        });
}

}  // namespace Kesh
