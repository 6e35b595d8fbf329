#pragma once
// PlayerSelectDialog: the list of player profiles, Lua class
// "PlayerSelectDialog" on "DialogEx", created by that name through the
// game's class registry from the dialog blueprint "player_select".
//
// Five rows, each a button made from the setup's "nameButton" with a label
// made from "nameLabel" as its child, stand at the middle of the dialog,
// "buttonSpacing" apart; row i shows profile i of the profile list. The
// sprite "BORDER" marks the row of the current profile (it becomes that
// row button's first child). A click on a row with a profile makes it
// current at once (saved); a click on an empty row and "BUTTON_ADD" open
// the name dialog ("new_player") while there are fewer than five profiles;
// at five, ADD says in an OK message ("PLAYERS_FULL") that the list is full.
// "BUTTON_REMOVE" asks "REMOVE_PLAYER" ("REMOVE_PLAYER_HEADER") and
// removes the current profile: the next one takes over, or the one before
// when the last was removed, and with none left the name dialog opens.
// Remove is enabled only while the current profile is one of the rows.
// "BUTTON_OK" closes the list and tells the current scene
// "player_changed"; a click outside closes it without a word.
//
// A blueprint whose "nameButton" or "nameLabel" make no button or label
// is named on the debug output, and its rows are left out.

#include "core/kesh_vector.h"
#include "game/dialogs/dialog_ex.h"
#include "script/object_factory.h"

namespace Kesh {
class Button;
class Label;
class Sprite;
}  // namespace Kesh

class YesNoDialog;

class PlayerSelectDialog : public DialogEx {
public:
    static constexpr int kRows = 5;

    PlayerSelectDialog();
    ~PlayerSelectDialog() override;

    // DialogEx's setup, the rows, the buttons' handlers, then refreshList;
    // the list always closes on a click outside.
    void setup(const Kesh::LuaVar& table) override;

    // The rows' names, the border on the current profile's row, and Add
    // and Remove enabled as they may be used.
    void refreshList();
    // A row's click: its profile becomes current, or an empty row opens
    // the name dialog.
    void onNameClicked(Kesh::Button* button);
    // The name dialog, while there are fewer than five profiles; else the
    // message that the list is full.
    void addPlayer();
    // The removal question, while the current profile is one of the rows.
    void askRemovePlayer();
    // The question's Yes: removes the current profile (see above) and
    // closes the question.
    void removeSelectedPlayer(YesNoDialog* question);
    // Closes the list and tells the current scene "player_changed".
    void confirm();

    int getSelectedIndex() const { return selectedIndex_; }
    Kesh::Button* getNameButton(int row) const;
    Kesh::Label* getNameLabel(int row) const;
    Kesh::Button* getAddButton() const { return addButton_.get(); }
    Kesh::Button* getRemoveButton() const { return removeButton_.get(); }
    Kesh::Sprite* getSelectionBorder() const { return selectionBorder_.get(); }

    static void registerLuaClass(Kesh::LuaState* state);

private:
    // Whether the selected row shows the current profile.
    bool selectedRowIsCurrent() const;
    // The border on the row's button, drawn beneath its label.
    void markRow(int row);
    // The "new_player" dialog shown in the current scene.
    static void openNameDialog();

    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Button>> nameButtons_;
    Kesh::KeshVector<Kesh::SmartPtr<Kesh::Label>> nameLabels_;
    int selectedIndex_ = -100;
    Kesh::SmartPtr<Kesh::Button> addButton_;
    Kesh::SmartPtr<Kesh::Button> removeButton_;
    Kesh::SmartPtr<Kesh::Sprite> selectionBorder_;
};
