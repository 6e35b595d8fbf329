/*
 * A scene is a dialog that also owns a layer of open dialogs, a list of the dialogs it knows, and
 * a modifier root paused while it is not active. Its state moves from New to Hidden, Shown and
 * Active. show does the one-time first activation, activate unpauses the scene and turns input on,
 * and deactivate and hide step back down. addDialog, createDialog and openDialog keep the list and
 * the layer in step. The Lua methods wrap them and report, once and in place, why nothing was made
 * or shown.
 */
#include "scenes/scene.h"

#include "core/debug_output.h"
#include "files/data_manager.h"
#include "graphics/renderer.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_safe.h"
#include "script/lua_state.h"
#include "script/object_factory.h"
#include "scenes/scene_manager.h"
#include "script/lua_class.h"

namespace Kesh {

Scene::Scene(SceneManager* manager)
    : Dialog(manager), modifierRoot_(ModifierRoot::create(utf8string())), dialogLayer_(new Layer()) {
    setLuaClass("Scene");
    dialogLayer_->setName("dialogs");
    if (manager) {
        // The scene's modifiers run under the manager's root and stay paused until activate.
        if (const auto& root = manager->getModifierRoot()) root->add(modifierRoot_);
        modifierRoot_->setPaused(true);
    }
    // The dialog starts modal and takes input. A scene stays out of input, drawing and ticking
    // until it is activated.
    switchInputOff();
    setModal(false);
    setSuspended(true);
    setVisible(false);
}

Scene::~Scene() {
    // The root is marked obsolete before the scene drops its reference to it.
    modifierRoot_->setObsolete(true);
    dialogLayer_ = nullptr;
    modifierRoot_.reset();
    dialogs_.clear();
}

void Scene::setup(const LuaVar& table) {
    Dialog::setup(table);
    // Dialog::setup has already attached the component layer, so the dialog layer follows it among
    // the children.
    if (!dialogLayer_->getParent()) addChild(dialogLayer_.get());
    for (const char* key : {"onActivate", "onDeactivate"}) {
        LuaVar callback = table.get(key);
        // Only callables are stored as callbacks; other values are ignored.
        if (callback.isCallable()) luaMember(key) = callback;
    }
}

void Scene::show() {
    // onFirstActivate runs once, on the first show, with the component layer attached even when
    // setup never ran.
    if (state_ == SceneState::New) {
        if (!componentLayer_->getParent()) addChild(componentLayer_.get());
        onFirstActivate();
        state_ = SceneState::Hidden;
    }
    if (state_ == SceneState::Hidden) {
        // Input goes off first so the scene starts inactive. Dialog::show then turns only its
        // components back on.
        switchInputOff();
        Dialog::show();
        state_ = SceneState::Shown;
    }
    // The fill is applied on every call when the script member is true, even for a scene already
    // shown.
    if (luaMember("scaleToFillScreen").toBool()) scaleToFillScreen();
}

void Scene::activate() {
    show();
    // An Active scene falls through show unchanged and returns here, so onActivate is not raised
    // twice.
    if (state_ != SceneState::Shown) return;
    setVisible(true);
    setSuspended(false);
    modifierRoot_->setPaused(false);
    switchInputOn();
    luaMember("onActivate").callMethodIfCallable();
    onActivated();
    state_ = SceneState::Active;
}

void Scene::deactivate() {
    // Only an Active scene deactivates; other states are left alone.
    if (state_ != SceneState::Active) return;
    switchInputOff();
    luaMember("onDeactivate").callMethodIfCallable();
    onDeactivated();
    state_ = SceneState::Shown;
}

void Scene::hide() {
    deactivate();
    // A New or Hidden scene returns here. An Active one has just become Shown.
    if (state_ != SceneState::Shown) return;
    Application* app = Application::instance;
    // Resources managed by the renderer are evicted before the scene goes out of sight.
    if (app && app->getRenderer()) app->getRenderer()->evictManagedResources();
    setVisible(false);
    setSuspended(true);
    modifierRoot_->setPaused(true);
    switchInputOff();
    Dialog::hide();
    state_ = SceneState::Hidden;
}

// --- dialogs ------------------------------------------------------------------------

Dialog* Scene::addDialog(const SmartPtr<Dialog>& dialog) {
    if (!dialog) return nullptr;
    // The scene itself, or a node that holds it: its list would keep the
    // scene alive, and the dialog layer cannot take it.
    if (isInSubtreeOf(dialog.get())) {
        debugPrintf("%s cannot open %s as its dialog: the dialog holds the scene.\n", toString().c_str(),
                    dialog->toString().c_str());
        return nullptr;
    }
    // The guard applies only to dialogs never shown. Its message goes out once per text.
    if (dialog->getDialogState() == DialogState::Created && dialog->isShowingAnother()) {
        lua_State* L = dialog->getLuaTable().interpreter();
        const std::string where = L ? LuaSafe::scriptPosition(L) : std::string();
        const std::string of = dialog->getName().empty() ? std::string("a dialog")
                                                         : "the dialog \"" + dialog->getName().bytes() + "\"";
        const std::string line = (where.empty() ? std::string() : where + ": ") + "the \"onShow\" of " + of +
                                 " opens a new dialog of its own blueprint, which would open another without end; "
                                 "the new one is not shown.\n";
        outputDebugTextOnce(line, utf8string(line));
        return nullptr;
    }
    // A dialog already listed is not listed twice, but it is still re-attached to the layer and
    // shown again.
    if (!hasDialogObject(dialog.get())) dialogs_.pushBack(dialog);
    dialogLayer_->addChild(dialog.get());
    dialog->show();
    return dialog.get();
}

void Scene::closeDialog(Dialog* dialog) {
    if (dialog) dialog->close();
}

void Scene::removeDialog(Dialog* dialog) {
    if (!dialog) return;
    // Holding a reference keeps the dialog alive through hide and the erase. An unlisted dialog is
    // still hidden and marked obsolete.
    SmartPtr<Dialog> keep(dialog);
    dialog->hide();
    dialog->setObsolete(true);
    const int index = dialogs_.indexOf(keep);
    if (index >= 0) dialogs_.erase(index, index + 1);
}

Dialog* Scene::createDialogByName(const utf8string& name) {
    Application* app = Application::instance;
    if (!app || !app->getDataManager()) return nullptr;
    SmartPtr<Dialog> dialog = app->getDataManager()->createDialog<Dialog>(name);
    if (!dialog) return nullptr;
    // Giving the blueprint name to an unnamed dialog lets findDialog and openDialog find it by
    // that name. It is listed but not shown.
    if (dialog->getName().empty()) dialog->setName(name);
    dialogs_.pushBack(dialog);
    return dialog.get();
}

Dialog* Scene::createDialog(const LuaVar& value) {
    if (value.isString()) return createDialogByName(value.toString());
    if (!value.isTable()) return nullptr;
    Application* app = Application::instance;
    if (!app || !app->getObjectFactory()) return nullptr;
    // The factory answers only Dialog objects; the new dialog is listed but not shown.
    SmartPtr<Dialog> dialog = app->getObjectFactory()->createFromTable<Dialog>(value);
    if (!dialog) return nullptr;
    dialogs_.pushBack(dialog);
    return dialog.get();
}

Dialog* Scene::findDialog(const utf8string& name) const {
    for (const auto& dialog : dialogs_)
        if (dialog->getName() == name) return dialog.get();
    return nullptr;
}

Dialog* Scene::getDialog(const LuaVar& value) const {
    // A string searches only this scene's list. Any other value answers any Dialog object, listed
    // here or not.
    if (value.isString()) return findDialog(value.toString());
    Interface* object = value.toCppObject();
    return object ? dynamic_cast<Dialog*>(object) : nullptr;
}

Dialog* Scene::openDialog(const LuaVar& value, bool* made) {
    Dialog* dialog = getDialog(value);
    // A table without "__cpp" is treated as a setup table and made into a new dialog.
    if (!dialog && value.isTable() && value.get("__cpp").isNil()) dialog = createDialog(value);
    // made is also true when addDialog then refuses, since that refusal reports itself.
    if (made) *made = dialog != nullptr;
    return addDialog(dialog);
}

void Scene::removeDialogByName(const utf8string& name) { removeDialog(findDialog(name)); }

void Scene::removeAllDialogs() {
    KeshVector<SmartPtr<Dialog>> list;
    // The list is emptied before any hook runs, so dialogs a hide hook lists survive in the new
    // list.
    list.swap(dialogs_);
    for (const auto& dialog : list) {
        dialog->hide();
        dialog->setObsolete(true);
    }
}

bool Scene::hasDialogObject(const Dialog* dialog) const {
    for (const auto& listed : dialogs_)
        if (listed.get() == dialog) return true;
    return false;
}

namespace {

// A script's createDialog (or openDialog of a setup table) that made no
// dialog: the blueprint of that name is missing or of another class. A
// class that no factory knows has been named by the class registry.
void reportNoDialog(const char* method, const LuaVar& value, const char* outcome) {
    Application* app = Application::instance;
    if (value.isString()) {
        const utf8string name = value.toString();
        const utf8string why =
            app && app->getDataManager() ? app->getDataManager()->whyNoObject("dialogs", name, "dialog") : utf8string();
        if (!why.empty())
            reportScriptMistake("scene:" + utf8string(method) + "(\"" + name + "\"): " + why + "; " + outcome + ".");
        return;
    }
    const LuaVar cls = value.isTable() ? value.get("class") : LuaVar();
    utf8string why;
    if (!value.isTable())
        why = "its argument is neither a blueprint's name nor a setup table";
    else if (!cls.isString())
        why = "the setup table has no \"class\"";
    else if (app && app->getObjectFactory() && app->getObjectFactory()->canCreateNode(cls.toString()))
        why = "the setup table makes a \"" + cls.toString() + "\", which is no dialog";
    if (!why.empty()) reportScriptMistake("scene:" + utf8string(method) + ": " + why + "; " + outcome + ".");
}

// The script position of the last createDialog that answered nil: an
// openDialog(nil) there opens what that call made, whose mistake is named.
std::string& failedCreateDialogAt() {
    // A single position is kept; each failing createDialog overwrites it.
    static std::string at;
    return at;
}

std::string scriptPositionNow() {
    Application* app = Application::instance;
    LuaState* state = app ? app->getLuaState().get() : nullptr;
    // Answers an empty string when there is no application, state or interpreter.
    return state && state->getInterpreter() ? LuaSafe::scriptPosition(state->getInterpreter()) : std::string();
}

}  // namespace

void Scene::registerLuaClass(LuaState* state) {
    LuaVar cls = registerDerivedLuaClass<Dialog>(state, "Scene", "Dialog");
    addRaisedCallbacks("Scene", {"onActivate", "onDeactivate"});
    addSetupOnlyKeys("Scene", {});
    LuaClassBinder<Scene>(state, cls)
        .method("createDialog",
                [](Scene* self, LuaVar value) {
                    Dialog* dialog = self->createDialog(value);
                    if (!dialog) {
                        reportNoDialog("createDialog", value, "it answers nil");
                        // The position is recorded so that a nil passed to openDialog at the same
                        // spot is not reported a second time.
                        failedCreateDialogAt() = scriptPositionNow();
                    }
                    return dialog;
                })
        .method("openDialog",
                [](Scene* self, LuaVar value) {
                    bool made = false;
                    Dialog* dialog = self->openDialog(value, &made);
                    // A dialog that was found or made but not shown has already explained itself
                    // in addDialog.
                    if (dialog || made) return dialog;
                    if (value.isNil()) {
                        const std::string where = scriptPositionNow();
                        // For example, scene:openDialog(scene:createDialog("x")) on one line
                        // reports only the createDialog failure.
                        if (where.empty() || where != failedCreateDialogAt())
                            reportWrongValue(value, "a dialog, a dialog's name or a setup table", "nothing is shown");
                        return dialog;
                    }
                    // A name with no listed dialog points the script to createDialog and the
                    // "dialogs" blueprint.
                    if (value.isString() && !self->findDialog(value.toString())) {
                        const utf8string name = value.toString();
                        reportScriptMistake("scene:openDialog(\"" + name + "\"): the scene lists no dialog of that " +
                                            "name (scene:createDialog(\"" + name + "\") makes one from the blueprint " +
                                            "dialogs." + name + "); nothing is shown.");
                    } else if (value.isTable() && value.get("__cpp").isNil()) {
                        reportNoDialog("openDialog", value, "nothing is shown");
                    } else if (!value.isString() && !self->getDialog(value)) {
                        reportScriptMistake("scene:openDialog: its argument is neither a dialog, a dialog's name nor "
                                            "a dialog's setup table; nothing is shown.");
                    }
                    return dialog;
                })
        .method("getDialog", [](Scene* self, LuaVar value) { return self->getDialog(value); })
        .method("closeDialog", [](Scene* self, LuaVar value) { self->closeDialog(self->getDialog(value)); })
        .method("removeDialog",
                [](Scene* self, LuaVar value) {
                    // nil is reported, and removeDialog then does nothing with the null result.
                    if (value.isNil()) reportWrongValue(value, "a dialog or a dialog's name", "nothing is removed");
                    self->removeDialog(self->getDialog(value));
                })
        // Whether the name or dialog is found (a dialog object counts even
        // when another scene lists it, as getDialog answers it).
        .method("hasDialog", [](Scene* self, LuaVar value) { return self->getDialog(value) != nullptr; });
}

}  // namespace Kesh
