/*
 * A modal sprite that keeps its components in a child layer named "components". It takes its
 * background either from a named image or from a shared painter, and it raises the Lua callbacks
 * for showing, closing, hiding and mouse input. setup reads the painter before the sprite's own
 * setup so that size requests get fitted, then builds the components and reads the cover colour,
 * the background and the size requests. show attaches the layer, applies the background, centres
 * the dialog, runs onShow and lays out the subtree. Each draw first refreshes the painter's image
 * when the size changed or the painter is dirty, then fills the cover colour before the sprite
 * draws.
 */
#include "scenes/dialog.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/image.h"
#include "resources/resource_manager.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "window/game_window.h"
#include "script/lua_class.h"

namespace Kesh {

namespace {

// Both helpers return null without an application, and every caller here checks for that.
GameWindow* gameWindow() {
    Application* app = Application::instance;
    return app ? app->getWindow().get() : nullptr;
}

ObjectFactory* classRegistry() {
    Application* app = Application::instance;
    return app ? app->getObjectFactory().get() : nullptr;
}

// The node's layout, then its children's, depth first. The children are
// taken first: a script's layout may move them.
void layoutSubtree(GameNode* node) {
    node->layout();
    // The SmartPtr references keep each child alive while the layout runs, even if a layout takes
    // it out of the tree.
    KeshVector<SmartPtr<GameNode>> children;
    for (GameNode* child = node->getFirstChild(); child; child = child->getNextSibling())
        children.pushBack(SmartPtr<GameNode>(child));
    for (const SmartPtr<GameNode>& child : children) layoutSubtree(child.get());
}

}  // namespace

Dialog::Dialog(SceneManager* manager) : Sprite(0, 0, nullptr), manager_(manager), componentLayer_(new Layer()) {
    // The dialog takes input itself, while its children only get input once show turns it on.
    selfInputActive = true;
    childrenInputActive = false;
    modal = true;
    setLuaClass("Dialog");
    componentLayer_->setName("components");
}

Dialog::~Dialog() = default;

// --- showing, closing, hiding -------------------------------------------------------

namespace {
// The dialogs whose "onShow" runs, innermost last.
std::vector<const Dialog*>& showing() {
    // The list is a function-local static, so it exists on first use. The push and pop in show
    // keep it a stack.
    static std::vector<const Dialog*> dialogs;
    return dialogs;
}
}  // namespace

bool Dialog::isShowingAnother() const {
    const utf8string& name = getName();
    // Setup tables are compared by identity, not by their contents.
    const void* table = setupTable_.isTable() ? setupTable_.identity() : nullptr;
    for (const Dialog* dialog : showing()) {
        if (dialog == this) continue;
        // An empty name never matches another dialog.
        if (!name.empty() && dialog->getName() == name) return true;
        if (table && dialog->setupTable_.isTable() && dialog->setupTable_.identity() == table) return true;
    }
    return false;
}

void Dialog::show() {
    // The layer is attached only once, since setup may already have attached it.
    if (!componentLayer_->getParent()) addChild(componentLayer_.get());
    LuaVar background = luaMember("__background");
    if (background.isString()) {
        LuaVar autoSize = luaMember("autoSize");
        // autoSize stays on unless the member is exactly false; for example, nil gives true and
        // false gives false.
        setAutoSize(!(autoSize.isBoolean() && !autoSize.toBool()));
        Application* app = Application::instance;
        ResourceManager* resources = app ? app->getResourceManager().get() : nullptr;
        // Without a resource manager, the image is cleared.
        setImage(resources ? resources->getImage(background.toString()) : nullptr);
    }
    centerOnScreen();
    // When the script asks for it, the dialog is placed again by its scaled size, floored to whole
    // units, after the centring on the line above.
    if (luaMember("centerOnScreen").toBool()) centerScaledOnScreen(getWidth() * scaleX, getHeight() * scaleY);
    setChildrenInputActive(true);
    showing().push_back(this);
    struct Done {
        ~Done() { showing().pop_back(); }
    } done;
    luaMember("onShow").callMethodIfCallable();
    // The state becomes Open only after the script's onShow; the native hook and then the layout
    // of the whole subtree follow.
    dialogState_ = DialogState::Open;
    onShow();
    layoutSubtree(this);
}

void Dialog::close() {
    // A close from the dialog's own "onClose" would start over without end.
    if (closeRunning_) return;
    closeRunning_ = true;
    // The state is Closed and child input is off before the callbacks, so onClose already sees a
    // closed dialog.
    dialogState_ = DialogState::Closed;
    setChildrenInputActive(false);
    luaMember("onClose").callMethodIfCallable();
    onClose();
    // The flag is cleared afterwards so that a later close runs again.
    closeRunning_ = false;
}

void Dialog::hide() {
    // Works like close, but without a guard against re-entry, and raises onHide.
    dialogState_ = DialogState::Closed;
    setChildrenInputActive(false);
    luaMember("onHide").callMethodIfCallable();
    onHide();
}

void Dialog::removeFromScene() {
    // The scene whose dialog layer holds it, or a transition's target (it
    // lists the dialogs made while the transition runs, shown or not).
    for (GameNode* node = getParent(); node; node = node->getParent()) {
        // The nearest Scene ancestor that lists this dialog removes it.
        auto* scene = dynamic_cast<Scene*>(node);
        if (scene && scene->hasDialogObject(this)) {
            scene->removeDialog(this);
            return;
        }
    }
    if (!manager_) return;
    Scene* shown = manager_->getActiveScene();
    Scene* current = manager_->getCurrentScene();
    // When the current scene differs from the active one, the current scene is tried first;
    // otherwise the active scene removes the dialog.
    if (current && current != shown && current->hasDialogObject(this))
        current->removeDialog(this);
    else if (shown && !isObsolete())  // one removed already stays as it is
        shown->removeDialog(this);
}

// --- components -------------------------------------------------------------------------

GameNode* Dialog::addComponent(GameNode* node, bool connect) {
    // A null node adds nothing and returns null.
    if (!node) return nullptr;
    componentLayer_->addChild(node);
    if (connect) connectCommands(node);
    return node;
}

void Dialog::addComponents(const LuaVar& table) {
    ObjectFactory* registry = classRegistry();
    if (!registry) return;
    // A component table that is the setup table of the dialog or of one
    // being set up around it is left out, as children are.
    makeListedNodes(table, table.get("components"), "component", "components", [this, registry](const LuaVar& value) {
        // Each listed value is built by the factory; a value it cannot turn into a node is
        // skipped.
        SmartPtr<GameNode> node = registry->createFromTable<GameNode>(value);
        if (node) addComponent(node.get(), true);
    });
}

// --- size, position, scale ------------------------------------------------------------

void Dialog::setWidth(float w) {
    // minWidth_ keeps the request, while the size actually set may be the painter's fitted one.
    // Repeating the same request returns at once.
    if (w == minWidth_) return;
    minWidth_ = w;
    if (autoEnlarge_ && painter_) w = painter_->fitWidth(w);
    setSize(w, getHeight());
}

void Dialog::setHeight(float h) {
    if (h == minHeight_) return;
    minHeight_ = h;
    if (autoEnlarge_ && painter_) h = painter_->fitHeight(h);
    setSize(getWidth(), h);
}

void Dialog::setAutoEnlarge(bool value) {
    if (value == autoEnlarge_) return;
    // The current size is set again after the flag changes.
    autoEnlarge_ = value;
    setSize(getWidth(), getHeight());
}

void Dialog::centerOnScreen() {
    if (!autoCenter_) return;
    PointF target;
    if (GameWindow* window = gameWindow()) {
        // The scale is set to 1 for the measurement, so the extent is the unscaled one, and it is
        // restored afterwards.
        const float sx = scaleX, sy = scaleY;
        setScaleX(1);
        setScaleY(1);
        const PointF a = localToScreen(0, 0);
        const PointF b = localToScreen(getWidth(), getHeight());
        // Example: unit width 800 and a measured width of 300 put the left edge at screen x 250.
        target = PointF((window->getUnitWidth() - (b.x - a.x)) * 0.5f, (window->getUnitHeight() - (b.y - a.y)) * 0.5f);
        setScaleX(sx);
        setScaleY(sy);
    }
    // The screen target is turned into the parent's space before the anchor point and the offsets
    // are added.
    if (GameNode* parent = getParent()) target = parent->screenToLocal(target.x, target.y);
    setPosition(PointF(target.x + anchor.point.x + centerOffsetX_, target.y + anchor.point.y + centerOffsetY_));
}

void Dialog::centerScaledOnScreen(float w, float h) {
    GameWindow* window = gameWindow();
    if (!window || w == 0 || h == 0) return;
    // Example: unit width 800 and w 301 give floor(249.5) = 249.
    setPosition(PointF(std::floor((window->getUnitWidth() - w) * 0.5f), std::floor((window->getUnitHeight() - h) * 0.5f)));
}

void Dialog::scaleToFillScreen() {
    GameWindow* window = gameWindow();
    const float w = getWidth(), h = getHeight();
    if (!window || w == 0 || h == 0) return;
    // The larger ratio makes the dialog cover both axes; for example, client 1280x720 and a
    // 400x300 dialog give 3.2 against 2.4, so 3.2, and a unit scale of 2 makes it 1.6.
    const float s = std::max(float(window->getClientWidth()) / w, float(window->getClientHeight()) / h);
    const float unit = window->getUnitScale();
    const float scale = unit > 0 ? s / unit : s;
    setScaleX(scale);
    setScaleY(scale);
}

void Dialog::setDialogCenterOffsetX(float value) {
    centerOffsetX_ = value;
    centerOnScreen();
}

void Dialog::setDialogCenterOffsetY(float value) {
    centerOffsetY_ = value;
    centerOnScreen();
}

void Dialog::layout() {
    // After the sprite's layout, positions may be rounded, the size is set again and the dialog is
    // centred again.
    Sprite::layout();
    if (roundAllPositions_) roundAllPositions(this);
    setSize(getWidth(), getHeight());
    centerOnScreen();
}

void roundAllPositions(GameNode* node) {
    if (!node) return;
    // RoundPos is set on every Sprite in the subtree, the starting node included.
    if (auto* sprite = dynamic_cast<Sprite*>(node)) sprite->setFlag(RoundPos, true);
    for (GameNode* child = node->getFirstChild(); child; child = child->getNextSibling()) roundAllPositions(child);
}

// --- background and drawing --------------------------------------------------------------

void Dialog::setPainter(std::shared_ptr<AbstractPainter> painter) {
    if (painter == painter_) return;
    painter_ = std::move(painter);
    // A new painter is marked dirty so that the next draw paints it.
    if (painter_) painter_->setDirty(true);
}

void Dialog::updateBackground() {
    if (!painter_) return;
    std::shared_ptr<ImageFrame> frame = getImage() ? getImage()->firstFrame() : nullptr;
    // A background that has no size is left as it is.
    if (getImage() && (!frame || frame->untrimmedSize.x == 0 || frame->untrimmedSize.y == 0)) return;
    // Example: a 200x100 frame on a dialog now 240x100 marks the painter dirty.
    if (!frame || float(frame->untrimmedSize.x) != getWidth() || float(frame->untrimmedSize.y) != getHeight())
        painter_->setDirty(true);
    if (!painter_->isDirty()) return;
    // The painter stays held while it paints: a script may drop it.
    const std::shared_ptr<AbstractPainter> painter = painter_;
    // The old image is replaced before painting. When paint returns false the painter stays dirty,
    // and the next draw makes a new image again.
    setImage(painter->createImage(getWidth(), getHeight()));
    frame = getImage() ? getImage()->firstFrame() : nullptr;
    if (frame && painter->paint(*frame)) painter->setDirty(false);
}

void Dialog::draw(Graphics* graphics) {
    updateBackground();
    if (!graphics) return;
    // The cover is drawn only while its alpha is above 0, and its alpha is scaled by the dialog's
    // own colour alpha (the constructor here takes alpha first).
    if (coverColor_.a > 0) {
        graphics->resetSettings();
        graphics->setColor(Color(color.a * coverColor_.a, coverColor_.r, coverColor_.g, coverColor_.b));
        // The screen's own space (game units), whatever the dialog's
        // parents do, with a margin of a screen on every side.
        GameWindow* window = gameWindow();
        const float unitScale = window ? window->getUnitScale() : 1.0f;
        const float W = window ? window->getUnitWidth() : 0.0f, H = window ? window->getUnitHeight() : 0.0f;
        graphics->pushAbsoluteTransform(Matrix3x3(unitScale, unitScale, 1));
        graphics->fillRect(RectangleF(-W, -H, 4 * W, 4 * H));
        graphics->popTransform();
    }
    Sprite::draw(graphics);
}

// --- mouse --------------------------------------------------------------------------------

namespace {

// The dialog's script event of that name, as a method with the message's
// position, double-click flag and origin.
void raiseMouseEvent(const LuaVar& table, const char* name, const MouseMessageData* mouse) {
    // Nothing happens without a message, a table, an interpreter or a callable handler.
    if (!mouse || !table.isTable()) return;
    LuaVar handler = table.get(name);
    lua_State* L = table.interpreter();
    if (!L || !handler.isCallable()) return;
    // The stack height is taken before pushing and handed to the call.
    const int base = lua_gettop(L);
    handler.pushOn(L);
    table.pushOn(L);
    lua_pushnumber(L, mouse->x);
    lua_pushnumber(L, mouse->y);
    lua_pushboolean(L, mouse->doubleClick);
    lua_pushinteger(L, mouse->origin);
    // Five arguments: the table as self, then x, y, the double-click flag and the origin.
    handler.callWithPushedArgs(5, base);
}

}  // namespace

bool Dialog::onMouseMove(MouseMessageData* mouse) {
    raiseMouseEvent(luaTable, "onMouseMoved", mouse);
    return false;
}

bool Dialog::onMouseLeftDown(MouseMessageData* mouse) {
    raiseMouseEvent(luaTable, "onMouseLeftDown", mouse);
    // Only a left press inside the dialog is reported as handled; the other mouse events always
    // return false.
    return mouse && isInside(mouse->x, mouse->y);
}

bool Dialog::onMouseLeftUp(MouseMessageData* mouse) {
    raiseMouseEvent(luaTable, "onMouseLeftUp", mouse);
    return false;
}

bool Dialog::onMouseRightDown(MouseMessageData* mouse) {
    raiseMouseEvent(luaTable, "onMouseRightDown", mouse);
    return false;
}

bool Dialog::onMouseRightUp(MouseMessageData* mouse) {
    raiseMouseEvent(luaTable, "onMouseRightUp", mouse);
    return false;
}

// --- setup ----------------------------------------------------------------------------------

void Dialog::reset() {
    Sprite::reset();
    iInputListener::reset();
    autoCenter_ = false;
    autoEnlarge_ = true;
    // -1 marks no request yet, so a first request always differs from it.
    minWidth_ = minHeight_ = -1;
    coverColor_ = Color(0, 0, 0, 0);
    painter_.reset();
}

void Dialog::setupPainter(const LuaVar& value) {
    // The script object of a native object: that painter, shared (any
    // other object is no painter).
    if (Interface* object = value.toCppObject()) {
        auto* painter = dynamic_cast<AbstractPainter*>(object);
        // A native object that is not a painter clears the painter.
        setPainter(painter ? painter->sharedFromThisAs<AbstractPainter>() : nullptr);
        return;
    }
    LuaVar description = value;
    if (value.isString()) {
        LuaState* state = value.getState();
        LuaVar blueprints = state ? state->getGlobals().get("blueprints") : LuaVar();
        // A string names an entry of the global "blueprints" table.
        description = blueprints.isTable() ? blueprints.get(value.toString().c_str()) : LuaVar();
        // No such blueprint: the painter stays.
        if (!description.isTrue()) return;
    } else if (!value.isTable()) {
        // Any other value, nil included, clears the painter, so a setup without "painter" leaves
        // none.
        setPainter(nullptr);
        return;
    }
    ObjectFactory* registry = classRegistry();
    std::shared_ptr<BaseObject> made =
        registry && description.isTable() ? registry->createSharedFromTable(description) : nullptr;
    // A made object that is not a painter casts to null and clears the painter.
    setPainter(std::dynamic_pointer_cast<AbstractPainter>(made));
}

void Dialog::setup(const LuaVar& table) {
    // The painter first: the script-side copy of the table (in the
    // sprite's setup) may already ask for sizes ("width", "minWidth"),
    // and the painter fits them.
    setupTable_ = table;
    setupPainter(table.get("painter"));
    Sprite::setup(table);
    iInputListener::setup(table);
    // Attached before the components are added, so they land in a layer that is already in the
    // tree.
    if (!componentLayer_->getParent()) addChild(componentLayer_.get());
    addComponents(table);
    bool flag = false;
    if (table.getBool("autoCenter", flag)) autoCenter_ = flag;
    if (table.getBool("autoEnlarge", flag)) setAutoEnlarge(flag);
    LuaVar cover = table.get("coverColor");
    // false switches the cover off, and a value of another type keeps the current colour.
    if (cover.isBoolean() && !cover.toBool()) {
        coverColor_.a = 0;
    } else if (cover.isNumber() || cover.isTable() || cover.isString()) {
        coverColor_ = Color(cover);  // every component not given is 1
    }
    // The value is kept as a script member for show, which uses it only when it is a string.
    luaMember("__background") = table.get("background");
    if (table.getBool("roundAllPositions", flag)) roundAllPositions_ = flag;
    // The script-side copy of the table may have asked for these sizes
    // already, before "autoEnlarge" was read: they are asked for again.
    float size = 0;
    if (table.get("minWidth").isNumber() && table.getFloat("minWidth", size)) {
        // Setting -1 keeps setWidth from returning early, so the same size is fitted again under
        // the final autoEnlarge.
        if (size == minWidth_) minWidth_ = -1;
        setWidth(size);
    }
    if (table.get("minHeight").isNumber() && table.getFloat("minHeight", size)) {
        if (size == minHeight_) minHeight_ = -1;
        setHeight(size);
    }
    for (const char* key : {"onShow", "onClose", "onHide"}) {
        LuaVar callback = table.get(key);
        // Only callable values replace the members; anything else leaves them as they were.
        if (callback.isCallable()) luaMember(key) = callback;
    }
}

LuaVar Dialog::writeSetup(LuaVar table) {
    LuaVar out = Sprite::writeSetup(table);
    iInputListener::writeSetup(out);
    if (!out.isTable()) return out;
    // Only values that differ from the reset defaults are written.
    if (autoCenter_) out["autoCenter"] = true;
    if (!autoEnlarge_) out["autoEnlarge"] = false;
    // The cover colour is written when any of its components is nonzero.
    if (coverColor_.a != 0 || coverColor_.r != 0 || coverColor_.g != 0 || coverColor_.b != 0) {
        LuaVar color = out.newTable();
        coverColor_.toLua(color);
        out["coverColor"] = color;
    }
    return out;
}

// --- script class -----------------------------------------------------------------------------

void Dialog::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Sprite>(state, "Dialog", "Sprite");
    addRaisedCallbacks("Dialog", {"onShow", "onClose", "onHide", "onMouseMoved", "onMouseLeftDown", "onMouseLeftUp",
                                  "onMouseRightDown", "onMouseRightUp"});
    // A dialog with a background reads "autoSize" again as it shows.
    addSetupOnlyKeys("Dialog", {"painter", "coverColor", "background", "roundAllPositions", "components", "modal"},
                     {"autoSize"});
    iInputListener::registerLua<Dialog>(state, cls);
    LuaClassBinder<Dialog>(state, cls)
        .property("autoEnlarge", "isAutoEnlarge", [](Dialog* self) { return self->isAutoEnlarge(); },
                  "setAutoEnlarge", [](Dialog* self, bool value) { self->setAutoEnlarge(value); })
        .property("autoCenter", "isAutoCenter", [](Dialog* self) { return self->isAutoCenter(); }, "setAutoCenter",
                  [](Dialog* self, bool value) { self->setAutoCenter(value); })
        .method("getMinWidth", [](Dialog* self) { return self->getMinWidth(); })
        .method("getMinHeight", [](Dialog* self) { return self->getMinHeight(); })
        // A node object is added as it is; a setup table makes the object
        // its "class" names (nil, and nothing added, without one).
        .method("addComponent",
                [](Dialog* self, LuaVar value) -> GameNode* {
                    GameNode* node = nullptr;
                    if (value.toCppObject()) {
                        value.getCppObject(node);
                        return self->addComponent(node, true);
                    }
                    // Nil is reported and then returns null, because it is not a table.
                    if (value.isNil()) reportWrongValue(value, "a node or a setup table", "nothing is added");
                    ObjectFactory* registry = classRegistry();
                    // A value that is neither a native object nor a table adds nothing.
                    if (!value.isTable() || !registry) return nullptr;
                    SmartPtr<GameNode> made = registry->createFromTable<GameNode>(value);
                    return made ? self->addComponent(made.get(), true) : nullptr;
                })
        .method("getComponents", [](Dialog* self) -> GameNode* { return self->getComponentLayer(); })
        .method("cpp_handleCommand",
                [](Dialog* self, LuaVar command, LuaVar sender) {
                    GameNode* node = nullptr;
                    sender.getCppObject(node);
                    self->handleCommand(command.toString(), node);
                })
        .method("show", [](Dialog* self) { self->show(); })
        .method("hide", [](Dialog* self) { self->hide(); })
        .method("close", [](Dialog* self) { self->close(); })
        .getter("minWidth", [](Dialog* self) { return self->getMinWidth(); })
        .getter("minHeight", [](Dialog* self) { return self->getMinHeight(); })
        // The requested sizes go through the virtual setters, so that a
        // subclass's applies.
        // (Only numbers: a text is no size.)
        .setter("minWidth",
                [](Dialog* self, LuaVar value) {
                    if (value.isNumber()) self->setWidth(float(value.toNumber()));
                })
        .setter("minHeight",
                [](Dialog* self, LuaVar value) {
                    if (value.isNumber()) self->setHeight(float(value.toNumber()));
                })
        .setter("dialogCenterOffsetX", [](Dialog* self, float value) { self->setDialogCenterOffsetX(value); })
        .setter("dialogCenterOffsetY", [](Dialog* self, float value) { self->setDialogCenterOffsetY(value); });
}

}  // namespace Kesh
