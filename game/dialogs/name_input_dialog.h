#pragma once
// NameInputDialog: the dialog that makes a new player profile, Lua class
// "NameInputDialog" on "DialogEx", created by that name through the game's
// class registry from the dialog blueprint "new_player".
//
// Its blueprint's nodes, found by name anywhere below it: the name field
// "input_name" (an InputLabel: the name's length and characters are its
// own settings, "maxLength" and "filter"), the buttons "BUTTON_OK" and
// "BUTTON_CANCEL", the difficulty switches "D0", "D1" and "D2" with their
// labels "LABEL_D0" to "LABEL_D2", and up to four floating sprites "NOTE1"
// to "NOTE4". Each is optional: what is missing is left out.
//
// OK is enabled while the field holds any text; OK or Return confirms the
// name trimmed of blanks (nothing happens when that leaves it empty): an
// existing profile of that name (compared as safe file names) becomes
// current, any other name makes a new profile at the front of the list,
// current, with a new game's progress, and the volumes shown are stored in
// the settings. The first checked switch sets the profile's difficulty,
// the profiles are saved, an open player list ("player_select") closes,
// the dialog closes and the current scene hears "new_player". Without any
// profile yet the dialog has no Cancel and OK stands where the field does,
// centred on it.
//
// While it is shown the sound and music volumes are at least the script
// globals "defaultSoundVolume" and "defaultMusicVolume"; Cancel puts back
// the volumes it found. The field keeps the keyboard focus while the dialog
// is open, and "D1" is checked each time it is shown.

#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

namespace Kesh {
class Button;
class InputLabel;
}  // namespace Kesh

class NameInputDialog : public DialogEx {
public:
    NameInputDialog();
    ~NameInputDialog() override;

    // DialogEx's setup, then the field's and the buttons' handlers; OK
    // starts disabled.
    void setup(const Kesh::LuaVar& table) override;
    // The dialog's layout, then centred on the current scene.
    void layout() override;
    // The field takes the keyboard focus back whenever it lost it.
    void tick(int dt) override;
    // Escape is CANCEL; with no profile yet (no CANCEL) it does nothing.
    bool onKeyDown(Kesh::KeyboardMessageData* key) override;

    // OK enabled exactly when the field is not empty (blanks count).
    void updateOkButton();
    // Makes or selects the profile of the name typed (see above).
    void confirm();
    // The volumes found at the show put back, then the dialog closes.
    void cancel();

    // The node of that name when it is a button: its "onClick" calls
    // handler on this dialog. Answers the node (null when there is none).
    Kesh::GameNode* bindButton(const Kesh::utf8string& name, void (NameInputDialog::*handler)());

    // A character the field left out: its note "refused" (a node below the
    // dialog, when there is one) shows for kRefusedNoteMs.
    void showRefusedNote();
    static constexpr int kRefusedNoteMs = 2500;

    Kesh::InputLabel* getNameField() const { return nameField_.get(); }
    Kesh::GameNode* getRefusedNote() const { return findChild("refused", true); }
    Kesh::Button* getOkButton() const { return okButton_.get(); }
    float getSavedSoundVolume() const { return savedSoundVolume_; }
    float getSavedMusicVolume() const { return savedMusicVolume_; }

    static void registerLuaClass(Kesh::LuaState* state);

protected:
    // DialogEx's show, then the volumes raised, the floating sprites
    // set going, the field focused, "D1" checked and the switches' labels
    // given.
    void onShow() override;

private:
    Kesh::SmartPtr<Kesh::InputLabel> nameField_;
    Kesh::SmartPtr<Kesh::Button> okButton_;
    int refusedNoteMs_ = 0;
    float savedSoundVolume_ = 1.0f;
    float savedMusicVolume_ = 1.0f;
};
