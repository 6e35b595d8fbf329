/*
 * Shows up to kRows profile names as a fixed column of buttons, built at setup from the
 * blueprint's "nameButton" and "nameLabel" tables. refreshList copies the profile names into the
 * rows and moves the BORDER sprite onto the current profile's row. Clicking a filled row selects
 * that profile, while an empty row or ADD opens the "new_player" dialog, or says the list is full.
 * REMOVE asks first and then removes the current profile, and OK closes the dialog and sends
 * "player_changed" to the scene. selectedIndex_ tracks the marked row, and REMOVE is enabled only
 * while that row shows the current profile.
 */
#include "game/dialogs/player_select_dialog.h"

#include <algorithm>
#include <cmath>

#include "application/player_manager.h"
#include "core/debug_output.h"
#include "game/dialogs/yes_no_dialog.h"
#include "scenes/scene.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "sprites/label.h"
#include "widgets/button.h"

namespace {

// Gives 0 when there is no player manager, so loops over the profiles simply run zero times.
int profileCount() {
    Kesh::PlayerManager* players = DialogEx::appPlayerManager();
    return players ? players->players.size() : 0;
}

}  // namespace

PlayerSelectDialog::PlayerSelectDialog() { setLuaClass("PlayerSelectDialog"); }

PlayerSelectDialog::~PlayerSelectDialog() {
    selectionBorder_ = nullptr;
    removeButton_ = nullptr;
    addButton_ = nullptr;
    nameLabels_.clear();
    nameButtons_.clear();
}

void PlayerSelectDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "PlayerSelectDialog", "DialogEx");
}

// Bounds-checked: a row outside the built rows gives null.
Kesh::Button* PlayerSelectDialog::getNameButton(int row) const {
    return row >= 0 && row < nameButtons_.size() ? nameButtons_[row].get() : nullptr;
}

Kesh::Label* PlayerSelectDialog::getNameLabel(int row) const {
    return row >= 0 && row < nameLabels_.size() ? nameLabels_[row].get() : nullptr;
}

// --- setup ----------------------------------------------------------------------------------

void PlayerSelectDialog::setup(const Kesh::LuaVar& table) {
    DialogEx::setup(table);
    Kesh::Application* app = Kesh::Application::instance;
    Kesh::ObjectFactory* factory = app ? app->getObjectFactory().get() : nullptr;
    // Rows are placed at the dialog's horizontal centre, rounded down to a whole unit; for
    // example, a width of 601 gives 300.
    const float x0 = std::floor(getWidth() * 0.5f);
    const Kesh::LuaVar spacing = table.get("buttonSpacing");
    // Without a numeric buttonSpacing, all rows stack at the blueprint's y.
    const float s = spacing.isNumber() ? static_cast<float>(spacing.toNumber()) : 0.0f;
    Kesh::WeakRef<PlayerSelectDialog> self(this);
    for (int i = 0; factory && i < kRows; ++i) {
        // Each row is a fresh button and label, built from the same two blueprint tables.
        Kesh::SmartPtr<Kesh::Button> button = factory->createFromTable<Kesh::Button>(table.get("nameButton"));
        Kesh::SmartPtr<Kesh::Label> label = factory->createFromTable<Kesh::Label>(table.get("nameLabel"));
        // A failure empties both row lists, so refreshList, markRow and the click handlers then
        // see no rows at all.
        if (!button || !label) {
            outputDebugText(Kesh::utf8string("Error: a PlayerSelectDialog's setup: its ") +
                            (button ? "\"nameLabel\" makes no Label" : "\"nameButton\" makes no Button") +
                            "; the list has no rows.\n");
            nameButtons_.clear();
            nameLabels_.clear();
            break;
        }
        addComponent(button.get(), true);
        button->setX(x0);
        // Row i is offset by i times the spacing; a spacing of 60 puts row 3 at 180 below row 0.
        button->setY(button->getY() + i * s);
        // The row's button is held weakly, so the handler can pass the clicked button without
        // keeping it alive.
        Kesh::WeakRef<Kesh::Button> row(button.get());
        Kesh::setLuaFunction(button->getOnClick(), [self, row]() {
            Kesh::SmartPtr<PlayerSelectDialog> dialog = self.lock();
            Kesh::SmartPtr<Kesh::Button> clicked = row.lock();
            if (dialog && clicked) dialog->onNameClicked(clicked.get());
        });
        // The label is a child of its button, so it moves with its row.
        button->addChild(label.get());
        nameButtons_.pushBack(button);
        nameLabels_.pushBack(label);
    }

    addButton_ = getChild<Kesh::Button>("BUTTON_ADD");
    removeButton_ = getChild<Kesh::Button>("BUTTON_REMOVE");
    // ADD, REMOVE and OK each call their member function; a button that is missing or has no Lua
    // table is skipped.
    const std::pair<const char*, void (PlayerSelectDialog::*)()> handlers[] = {
        {"BUTTON_ADD", &PlayerSelectDialog::addPlayer},
        {"BUTTON_REMOVE", &PlayerSelectDialog::askRemovePlayer},
        {"BUTTON_OK", &PlayerSelectDialog::confirm},
    };
    for (const auto& [name, handler] : handlers) {
        auto* button = getChild<Kesh::Button>(name);
        if (!button || !button->getLuaTable().isTable()) continue;
        // The init-capture copies the structured binding, which a C++17 lambda cannot capture
        // directly.
        Kesh::setLuaFunction(button->getOnClick(), [self, handler = handler]() {
            if (Kesh::SmartPtr<PlayerSelectDialog> dialog = self.lock()) (dialog.get()->*handler)();
        });
    }
    selectionBorder_ = getChild<Kesh::Sprite>("BORDER");
    // Fills the rows and places the border; this must come after both the rows and BORDER are
    // found.
    refreshList();
    setCloseOnClickOutside(true);
}

// --- the rows -------------------------------------------------------------------------------

void PlayerSelectDialog::markRow(int row) {
    // Moves the border onto the row's button behind its content, so it follows that row; it is
    // also made visible and marked not obsolete.
    Kesh::Button* button = getNameButton(row);
    if (!selectionBorder_ || !button) return;
    selectionBorder_->setVisible(true);
    button->addChild(selectionBorder_.get());
    selectionBorder_->sendToBack();
    selectionBorder_->setObsolete(false);
}

void PlayerSelectDialog::refreshList() {
    Kesh::PlayerManager* players = DialogEx::appPlayerManager();
    const int n = profileCount();
    const int rows = nameLabels_.size();
    // Rows beyond the profile count are blanked; with 3 profiles, every row from index 3 on is
    // cleared.
    for (int i = std::min(n, rows); i < rows; ++i) nameLabels_[i]->setText(Kesh::utf8string());
    bool marked = false;
    for (int i = 0; i < std::min(n, rows); ++i) {
        const auto& profile = players->players[i];
        nameLabels_[i]->setText(profile->getName());
        // Compared by shared-pointer identity, not by name.
        if (profile == players->current) {
            markRow(i);
            selectedIndex_ = i;
            marked = true;
        }
    }
    // When profiles exist but the current one is in no row, selectedIndex_ keeps its old value;
    // selectedRowIsCurrent checks it again before any use.
    if (n == 0) selectedIndex_ = -1;
    // No row carries the border when the current profile is not shown.
    if (!marked && selectionBorder_) selectionBorder_->setVisible(false);
    // ADD stays enabled with the list full: its click says why none is
    // added.
    if (addButton_) addButton_->setEnabled(true);
    // REMOVE depends on the marked row really showing the current profile.
    if (removeButton_) removeButton_->setEnabled(selectedRowIsCurrent());
}

bool PlayerSelectDialog::selectedRowIsCurrent() const {
    Kesh::PlayerManager* players = DialogEx::appPlayerManager();
    const int n = profileCount();
    // The index is checked against both the profile count and the row count before the pointers
    // are compared; for example, a selectedIndex_ of 4 with 4 profiles fails.
    return players && selectedIndex_ >= 0 && selectedIndex_ < std::min(n, nameLabels_.size()) &&
           players->current && players->players[selectedIndex_] == players->current;
}

void PlayerSelectDialog::onNameClicked(Kesh::Button* button) {
    // Holds a reference to this dialog for the whole call.
    Kesh::SmartPtr<PlayerSelectDialog> hold(this);
    Kesh::PlayerManager* players = DialogEx::appPlayerManager();
    const int n = profileCount();
    // The border is shown before the loop; when the click leads to addPlayer, it stays on its
    // earlier row.
    if (selectionBorder_) selectionBorder_->setVisible(true);
    // Every other row is re-enabled, while the clicked row's enabled state is left alone.
    for (int i = 0; i < nameButtons_.size(); ++i) {
        if (nameButtons_[i].get() != button) {
            nameButtons_[i]->setEnabled(true);
            continue;
        }
        // A filled row selects its profile; an empty row below the profiles acts like ADD.
        if (i < n) {
            selectedIndex_ = i;
            players->selectPlayer(players->players[i]->getName());
            markRow(i);
        } else {
            addPlayer();
        }
    }
    if (removeButton_) removeButton_->setEnabled(selectedRowIsCurrent());
}

void PlayerSelectDialog::openNameDialog() {
    Kesh::Scene* scene = appCurrentScene();
    // Does nothing when there is no scene or the scene cannot build new_player.
    if (Kesh::Dialog* dialog = scene ? scene->createDialogByName("new_player") : nullptr)
        scene->addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog));
}

void PlayerSelectDialog::addPlayer() {
    // Below kRows a name dialog opens; at kRows, an OK-only notice says the list is full.
    if (profileCount() < kRows) {
        openNameDialog();
        return;
    }
    if (Kesh::Scene* scene = appCurrentScene())
        if (YesNoDialog* full = YesNoDialog::createOk("PLAYERS_FULL", "PLAYERS_FULL_HEADER", scene))
            scene->addDialog(Kesh::SmartPtr<Kesh::Dialog>(full));
}

// --- removing ---------------------------------------------------------------------------------

void PlayerSelectDialog::askRemovePlayer() {
    // Nothing to remove unless a row shows the current profile.
    if (!selectedRowIsCurrent()) return;
    YesNoDialog* question = YesNoDialog::createYesNo("REMOVE_PLAYER", "REMOVE_PLAYER_HEADER", appCurrentScene());
    if (!question) return;
    Kesh::WeakRef<PlayerSelectDialog> self(this);
    Kesh::WeakRef<YesNoDialog> asked(question);
    // The yes handler holds the question weakly as well; if the question is gone,
    // removeSelectedPlayer gets null and skips closing it.
    Kesh::setLuaFunction(question->yes(), [self, asked]() {
        Kesh::SmartPtr<PlayerSelectDialog> dialog = self.lock();
        Kesh::SmartPtr<YesNoDialog> yesNo = asked.lock();
        if (dialog) dialog->removeSelectedPlayer(yesNo.get());
    });
    appCurrentScene()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(question));
}

void PlayerSelectDialog::removeSelectedPlayer(YesNoDialog* question) {
    Kesh::SmartPtr<PlayerSelectDialog> hold(this);
    // Holds both dialogs while the removal and the close run.
    Kesh::SmartPtr<YesNoDialog> holdQuestion(question);
    Kesh::PlayerManager* players = DialogEx::appPlayerManager();
    // The question may outlive a change of profile made elsewhere: only the
    // current profile, shown in its row, is removed.
    if (selectedRowIsCurrent()) {
        const int n = profileCount();
        const Kesh::utf8string name = players->players[selectedIndex_]->getName();
        // The next profile is chosen before removal: the one after the selected row, or for the
        // last row the one before it. With 3 profiles and row 2 selected, next becomes 1; with a
        // single profile, next is -1 and nothing is selected.
        int next = selectedIndex_ + 1;
        if (next >= n) next = n - 2;
        if (next >= 0) players->selectPlayer(players->players[next]->getName());
        players->removePlayer(name);
        // Redraws the rows, so the border moves to the newly selected profile.
        refreshList();
    }
    // The question closes whether or not anything was removed.
    if (question) question->close();
    // Removing the last profile opens the name dialog at once, and that dialog then offers no
    // Cancel.
    if (players && players->players.empty()) openNameDialog();
}

void PlayerSelectDialog::confirm() {
    Kesh::SmartPtr<PlayerSelectDialog> hold(this);
    // Closes first; then the scene hears player_changed with this dialog as the sender.
    close();
    if (Kesh::Scene* scene = appCurrentScene()) scene->handleCommand("player_changed", this);
}
