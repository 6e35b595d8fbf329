#pragma once
// Kesh::Scene: one screen of the game, a dialog that the scene manager makes
// current. On top of the dialog it has a life cycle of four states (which
// decide whether it is drawn, ticked, animated and takes input), the list of
// dialogs opened over it kept in a layer of their own, its own root of
// animations (paused until it is activated and whenever it is hidden), and
// the script callbacks "onActivate" and "onDeactivate".

#include <memory>

#include "core/kesh_vector.h"
#include "modifiers/modifier.h"
#include "scenes/dialog.h"

namespace Kesh {

enum class SceneState { New = 0, Hidden = 1, Shown = 2, Active = 3 };

class Scene : public Dialog {
public:
    explicit Scene(SceneManager* manager = nullptr);
    ~Scene() override;

    // New -> Hidden (component layer attached, onFirstActivate), then
    // Hidden -> Shown (input off, the dialog's show); in every state a true
    // "scaleToFillScreen" of the table scales the scene to the window.
    void show() override;
    // show, then, when Shown: visible, not suspended, animations running,
    // input on, "onActivate", onActivated; Active.
    void activate();
    // When Active: input off, "onDeactivate", onDeactivated; Shown.
    void deactivate();
    // deactivate, then, when Shown: invisible, suspended, animations paused,
    // input off, the dialog's hide ("onHide"); Hidden.
    void hide() override;

    void reset() override { Dialog::reset(); }
    LuaVar writeSetup(LuaVar table) override { return Dialog::writeSetup(table); }
    // The dialog's setup; the dialog layer joins the children; a callable
    // "onActivate" and "onDeactivate" are kept in the scene's table.
    void setup(const LuaVar& table) override;

    // --- dialogs ------------------------------------------------------------------
    // Lists a dialog not yet listed, moves it to the top of the dialog layer
    // and shows it. Answers the dialog; null for the scene itself or a node
    // that holds it, which are refused.
    virtual Dialog* addDialog(const SmartPtr<Dialog>& dialog);
    virtual void closeDialog(Dialog* dialog);
    // Hides the dialog, marks it obsolete and drops its first entry.
    virtual void removeDialog(Dialog* dialog);
    // Asked when the player closes the window; true keeps it open.
    virtual bool onQuitRequest() { return false; }

    // A new dialog from the "dialogs" blueprint of that name, listed (not
    // shown); it takes the name when it has none. Null when none is made.
    Dialog* createDialogByName(const utf8string& name);
    // A string: createDialogByName; a table: made by the class registry and
    // listed when it is a dialog. Not shown.
    Dialog* createDialog(const LuaVar& value);
    // The first listed dialog of that name.
    Dialog* findDialog(const utf8string& name) const;
    // A string: findDialog; otherwise the dialog behind the value, listed or
    // not.
    Dialog* getDialog(const LuaVar& value) const;
    // getDialog, or createDialog from a plain setup table; then addDialog.
    // made, when given, tells whether a dialog was found or made (null
    // answered then means addDialog refused it, and said why).
    Dialog* openDialog(const LuaVar& value, bool* made = nullptr);
    void removeDialogByName(const utf8string& name);
    void removeAllDialogs();
    bool hasDialogObject(const Dialog* dialog) const;

    // A new named group of animations under the scene's own root: it runs
    // only while the scene is active.
    ModifierPtr newAnimation(const utf8string& name) { return modifierRoot_->addGroup(name); }

    SceneState getState() const { return state_; }
    const KeshVector<SmartPtr<Dialog>>& getDialogs() const { return dialogs_; }
    Layer* getDialogLayer() const { return dialogLayer_.get(); }
    const std::shared_ptr<ModifierRoot>& getModifierRoot() const { return modifierRoot_; }

    // Registers "Scene" on "Dialog" and binds the dialog methods.
    static void registerLuaClass(LuaState* state);

protected:
    virtual void onFirstActivate() {}
    virtual void onActivated() {}
    virtual void onDeactivated() {}

    SceneState state_ = SceneState::New;
    KeshVector<SmartPtr<Dialog>> dialogs_;
    std::shared_ptr<ModifierRoot> modifierRoot_;
    SmartPtr<Layer> dialogLayer_;
};

}  // namespace Kesh
