#include "scenes/dialog.h"

#include <algorithm>
#include <cmath>

#include "resources/resource_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/object_factory.h"
#include "window/game_window.h"

namespace Kesh {

namespace {

GameWindow* gameWindow() {
    Application* app = Application::getInstance();
    return app ? app->getWindow().get() : nullptr;
}

}  // namespace

Dialog::Dialog(SceneManager* manager) : Sprite(0, 0, nullptr), manager_(manager), componentLayer_(new Layer()) {
    setLuaClass("Dialog");
    componentLayer_->setName("components");
}

Dialog::~Dialog() = default;

void Dialog::show() {
    if (!componentLayer_->getParent()) addChild(componentLayer_.get());
    // The background named by the setup's "background": with automatic
    // sizing (unless the table's "autoSize" is false) the dialog takes the
    // image's size. A name that is not found leaves no image.
    LuaVar background = luaMember("__background");
    if (background.isString()) {
        LuaVar autoSize = luaMember("autoSize");
        setAutoSize(!(autoSize.isBoolean() && !autoSize.toBool()));
        Application* app = Application::getInstance();
        ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
        setImage(resources ? resources->getImage(background.toString()) : nullptr);
    }
    centerOnScreen();
    if (luaMember("centerOnScreen").toBool()) centerScaledOnScreen(getWidth() * scaleX, getHeight() * scaleY);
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

GameNode* Dialog::addComponent(GameNode* node, bool connect) {
    if (!node) return nullptr;
    componentLayer_->addChild(node);
    if (connect) connectCommands(node);
    return node;
}

void Dialog::addComponents(const LuaVar& list) {
    if (!list.isTable()) return;
    Application* app = Application::getInstance();
    ObjectFactory* registry = app ? app->getObjectFactory().get() : nullptr;
    if (!registry) return;
    // The values are taken first: creating components may run scripts.
    KeshVector<LuaVar> values;
    for (const LuaVarIterator& entry : list) values.pushBack(entry.value);
    for (LuaVar& value : values) {
        if (!value.isTable()) continue;
        // The inheritance first, so that a class given only by the
        // component's blueprint counts.
        value.resolveSetup();
        SmartPtr<GameNode> node = registry->createFromTable<GameNode>(value);
        if (node) addComponent(node.get(), true);
    }
}

void Dialog::centerOnScreen() {
    if (!autoCenter_) return;
    PointF target;
    if (GameWindow* window = gameWindow()) {
        const float sx = scaleX, sy = scaleY;
        setScaleX(1);
        setScaleY(1);
        const PointF a = localToScreen(0, 0);
        const PointF b = localToScreen(getWidth(), getHeight());
        target = PointF((window->getUnitWidth() - (b.x - a.x)) * 0.5f, (window->getUnitHeight() - (b.y - a.y)) * 0.5f);
        setScaleX(sx);
        setScaleY(sy);
    }
    if (GameNode* parent = getParent()) target = parent->screenToLocal(target.x, target.y);
    setPosition(PointF(target.x + anchor.point.x + centerOffsetX_, target.y + anchor.point.y + centerOffsetY_));
}

void Dialog::centerScaledOnScreen(float w, float h) {
    GameWindow* window = gameWindow();
    if (!window || w == 0 || h == 0) return;
    setPosition(PointF(std::floor((window->getUnitWidth() - w) * 0.5f), std::floor((window->getUnitHeight() - h) * 0.5f)));
}

void Dialog::scaleToFillScreen() {
    GameWindow* window = gameWindow();
    const float w = getWidth(), h = getHeight();
    if (!window || w == 0 || h == 0) return;
    const float s = std::max(float(window->getClientWidth()) / w, float(window->getClientHeight()) / h);
    const float unit = window->getUnitScale();
    const float scale = unit > 0 ? s / unit : s;
    setScaleX(scale);
    setScaleY(scale);
}

void Dialog::setAutoEnlarge(bool value) {
    if (value == autoEnlarge_) return;
    autoEnlarge_ = value;
    setSize(getWidth(), getHeight());
}

void Dialog::setMinWidth(float value) {
    if (value == minWidth_) return;
    minWidth_ = value;
    setSize(value, getHeight());
}

void Dialog::setMinHeight(float value) {
    if (value == minHeight_) return;
    minHeight_ = value;
    setSize(getWidth(), value);
}

void Dialog::setDialogCenterOffsetX(float value) {
    centerOffsetX_ = value;
    centerOnScreen();
}

void Dialog::setDialogCenterOffsetY(float value) {
    centerOffsetY_ = value;
    centerOnScreen();
}

void Dialog::reset() {
    Sprite::reset();
    iInputListener::reset();
    autoCenter_ = false;
    autoEnlarge_ = true;
    minWidth_ = minHeight_ = -1;
    centerOffsetX_ = centerOffsetY_ = 0;
    coverColor_ = Color(0, 0, 0, 0);
}

void Dialog::setup(const LuaVar& table) {
    Sprite::setup(table);
    iInputListener::setup(table);
    addComponents(table.get("components"));
    bool flag = false;
    if (table.getBool("autoCenter", flag)) autoCenter_ = flag;
    if (table.getBool("autoEnlarge", flag)) setAutoEnlarge(flag);
    LuaVar cover = table.get("coverColor");
    if (cover.isBoolean() && !cover.toBool()) {
        coverColor_.a = 0;
    } else if (cover.isNumber() || cover.isTable() || cover.isString()) {
        Color color;  // every component not given is 1
        color.fromLua(cover);
        coverColor_ = color;
    }
    luaMember("__background") = table.get("background");
    if (table.getBool("roundAllPositions", flag)) roundAllPositions_ = flag;
    float size = 0;
    if (table.get("minWidth").isNumber() && table.getFloat("minWidth", size)) setMinWidth(size);
    if (table.get("minHeight").isNumber() && table.getFloat("minHeight", size)) setMinHeight(size);
    for (const char* key : {"onShow", "onClose", "onHide"}) {
        LuaVar callback = table.get(key);
        if (callback.isCallable()) luaMember(key) = callback;
    }
}

LuaVar Dialog::writeSetup(LuaVar table) {
    LuaVar out = Sprite::writeSetup(table);
    iInputListener::writeSetup(out);
    if (!out.isTable()) return out;
    if (autoCenter_) out["autoCenter"] = true;
    if (!autoEnlarge_) out["autoEnlarge"] = false;
    if (coverColor_.a != 0 || coverColor_.r != 0 || coverColor_.g != 0 || coverColor_.b != 0) {
        LuaVar color = out.newTable();
        coverColor_.toLua(color);
        out["coverColor"] = color;
    }
    return out;
}

void Dialog::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "Dialog", "Sprite");
    iInputListener::registerLua<Dialog>(state, cls);
    LuaClassBinder<Dialog>(state, cls)
        // A node object is added as it is; a setup table makes the object
        // its "class" names (nil, and nothing added, without one).
        .method("addComponent",
                [](Dialog* self, LuaVar value) -> GameNode* {
                    if (!self) return nullptr;
                    GameNode* node = nullptr;
                    if (value.toCppObject()) {
                        value.getCppObject(node);
                        return self->addComponent(node, true);
                    }
                    Application* app = Application::getInstance();
                    if (!value.isTable() || !app || !app->getObjectFactory()) return nullptr;
                    SmartPtr<GameNode> made = app->getObjectFactory()->createFromTable<GameNode>(value);
                    return made ? self->addComponent(made.get(), true) : nullptr;
                })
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
