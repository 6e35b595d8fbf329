// The profile dialogs: the name dialog (its buttons with and without
// profiles, the name trimmed, new and existing profiles, the difficulty,
// the volumes while it is shown, the field's focus, its place) and the
// player list (its rows and border, Add and Remove, a row's click, the
// removal and its successor, OK); the names a player may type, which come
// back from the saved profiles as they were and run nothing; and saves
// that fail, which leave the file as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "application/game_settings.h"
#include "game/dialogs/dialogs_fixture.h"
#include "game/dialogs/name_input_dialog.h"
#include "game/dialogs/player_select_dialog.h"
#include "media/sound/sound_manager.h"
#include "sprites/label.h"
#include "widgets/button.h"
#include "widgets/input_label.h"
#include "widgets/switch.h"

namespace {

// Drives the name and player-list dialogs through a game started from the Lua blueprints below,
// with an App that adds both dialog classes to the object factory so that the blueprints can name
// them. Each test resets the profile store through the fixture and opens dialogs by blueprint
// name. It presses buttons by calling the Lua onClick or onReturn they hold. It then checks the
// store, the saved players file read back through Lua, what the board heard and each dialog's
// state. A closed dialog stays on the board while Closing, so counts skip it and most cases end by
// removing every dialog.
class App : public DialogsTest::App {
public:
    using DialogsTest::App::App;
    void registerFactories() override {
        DialogsTest::App::registerFactories();
        objectFactory->registerNode<NameInputDialog>("NameInputDialog");
        objectFactory->registerNode<PlayerSelectDialog>("PlayerSelectDialog");
    }
};

// The game's service list, read as Lua. Its gameId is the folder name that saveDir is given below
// to find players.dtt and registry.lua.
const char* const kGame =
    "return { { name = 'Application', gameId = 'ProfilesTest' }, { name = 'SettingsManager' },"
    "  { name = 'SoundManager' }, { name = 'PlayerManager' },"
    "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
    "  { name = 'Lua', files = { { file = 'script/blueprints.lua' } } } }";

// The positions here are what the tests measure against: OK at x 200 and the field at x 300, rows
// 70 apart from y 50 in a 501-wide list. D0 has a LABEL_D0 sprite and D1 has none. The picky
// field's filter holds only A, B, C, Z and a space. The list's closeOnClickOutside is false, yet
// the dialog is expected to override it. The default sound volume of 0.75 is above the 0.25 a test
// sets, and the music default of 0.5 is below its 0.625.
const char* const kBlueprints = R"(
dialogs.new_player = { class = 'NameInputDialog', size = { 600, 400 }, components = {
    { class = 'InputLabel', name = 'input_name', x = 300, y = 100, size = { 400, 40 }, maxLength = 12 },
    { class = 'Button', name = 'BUTTON_OK', x = 200, y = 300 },
    { class = 'Button', name = 'BUTTON_CANCEL', x = 400, y = 300 },
    { class = 'Switch', name = 'D0', group = 1 }, { class = 'Switch', name = 'D1', group = 1 },
    { class = 'Switch', name = 'D2', group = 1 },
    { class = 'Sprite', name = 'LABEL_D0' }, { class = 'Sprite', name = 'LABEL_D2' },
    { class = 'Sprite', name = 'NOTE1', x = 10, y = 20 }, { class = 'Sprite', name = 'NOTE3', x = 500, y = 40 } } }
dialogs.picky_player = { class = 'NameInputDialog', size = { 600, 400 }, components = {
    { class = 'InputLabel', name = 'input_name', size = { 400, 40 }, maxLength = 12, filter = 'ABCZ ' },
    { class = 'Label', name = 'refused', visible = false }, { class = 'Button', name = 'BUTTON_OK' } } }
dialogs.player_select = { class = 'PlayerSelectDialog', size = { 501, 600 }, buttonSpacing = 70,
    closeOnClickOutside = false,
    nameButton = { class = 'Button', y = 50 }, nameLabel = { class = 'Label' },
    components = { { class = 'Button', name = 'BUTTON_ADD' }, { class = 'Button', name = 'BUTTON_REMOVE' },
                   { class = 'Button', name = 'BUTTON_OK' }, { class = 'Sprite', name = 'BORDER', visible = false } } }
dialogs.yes_no = { class = 'YesNoDialog', components = {
    { class = 'Button', name = 'button_yes' }, { class = 'Button', name = 'button_no' } } }
texts.REMOVE_PLAYER = 'Remove this player?'
texts.REMOVE_PLAYER_HEADER = 'Remove'
texts.PLAYERS_FULL = 'The list is full.'
defaultSoundVolume = 0.75
defaultMusicVolume = 0.5
dialogFadeTime = 100
)";

class ProfileDialogsTest : public DialogsTest::FixtureFor<App> {
protected:
    // Starting the game needs the base setup first; emptying the store afterwards gives each test
    // no profiles and no current one.
    void SetUp() override {
        DialogsTest::FixtureFor<App>::SetUp();
        startWith(kBlueprints, kGame);
        setProfiles({}, -1);
    }

    Kesh::PlayerManager& store() { return *app().getPlayerManager(); }
    // The store holds profiles of these names, the one at current (none
    // when -1) current.
    void setProfiles(const std::vector<std::string>& names, int current) {
        // The current profile is dropped before the list is emptied, so it never points at a
        // profile that is no longer held.
        store().setCurrentPlayer(nullptr);
        store().players.clear();
        for (const std::string& name : names) store().players.pushBack(std::make_shared<Player>(Kesh::utf8string(name)));
        // A current of -1 leaves no profile current.
        if (current >= 0) store().setCurrentPlayer(store().players[current]);
    }
    // Joins the names in store order with commas, e.g. "Ada,Ann" after Ada is added in front of
    // Ann.
    std::string names() {
        std::string all;
        for (const auto& p : store().players) all += (all.empty() ? "" : ",") + p->getName().bytes();
        return all;
    }
    // Gives "-" when no profile is current, so tests can compare a plain string.
    std::string current() { return store().current ? store().current->getName().bytes() : "-"; }
    // Null when no profile has that name, or when the one found is not a Player.
    Player* profile(const char* name) { return dynamic_cast<Player*>(store().findPlayer(name).get()); }
    std::string playersFile() { return saveDir("ProfilesTest") + "/players.dtt"; }

    // Only a dialog of the asked class is added to the board, which then holds it through the
    // SmartPtr; otherwise null comes back and nothing is added.
    template <typename T>
    T* open(const char* blueprint) {
        auto* dialog = dynamic_cast<T*>(board()->createDialogByName(blueprint));
        if (dialog) board()->addDialog(Kesh::SmartPtr<Kesh::Dialog>(dialog));
        return dialog;
    }
    NameInputDialog* openNameDialog() { return open<NameInputDialog>("new_player"); }
    PlayerSelectDialog* openList() { return open<PlayerSelectDialog>("player_select"); }
    // Types the text into the field (as a paste would) and confirms it with
    // Return.
    static void enter(NameInputDialog* dialog, const std::string& text) {
        // Setting the text directly skips the field's per-character filter, the way a paste would.
        dialog->getNameField()->setText(Kesh::utf8string(text));
        // Calls the field's Lua onReturn handler with nil, as the Return key would.
        Kesh::LuaVar(dialog->getNameField()->luaMember("onReturn")).call(Kesh::LuaVar());
    }
    static bool isOpen(Kesh::Dialog* dialog) { return dialog->getDialogState() == Kesh::DialogState::Open; }
    // Counts only dialogs whose state comes before Closing, so one still fading out is not
    // counted.
    int count(const char* name) {
        int n = 0;
        for (const auto& dialog : board()->getDialogs())
            n += dialog->getName() == name && dialog->getDialogState() < Kesh::DialogState::Closing;
        return n;
    }
    static Kesh::Switch* difficulty(Kesh::Dialog* dialog, int i) {
        // Builds the switch names D0, D1, D2 from the index.
        return dialog->getChild<Kesh::Switch>(Kesh::utf8string("D" + std::to_string(i)));
    }
};

// --- the name dialog ----------------------------------------------------------------------------

TEST_F(ProfileDialogsTest, WithoutProfilesTheNameDialogHasNoCancelAndItsOkStandsOverTheField) {
    struct Case {
        std::vector<std::string> profiles;
        bool cancel;
    };
    // With no profiles there is nothing to go back to, so there is no Cancel; with one profile,
    // Cancel is there.
    const Case cases[] = {{{}, false}, {{"Ann"}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancel);
        // The first profile, if any, is made current.
        setProfiles(c.profiles, c.profiles.empty() ? -1 : 0);
        NameInputDialog* dialog = openNameDialog();
        ASSERT_TRUE(dialog);
        Kesh::Button* ok = dialog->getOkButton();
        ASSERT_TRUE(ok);
        EXPECT_FALSE(ok->isEnabled()) << "nothing typed yet";
        auto* cancel = dialog->getChild<Kesh::Button>("BUTTON_CANCEL");
        EXPECT_EQ(cancel != nullptr, c.cancel);
        if (c.cancel) {
            // With Cancel present, OK keeps its blueprint x.
            EXPECT_FLOAT_EQ(ok->getX(), 200);
        } else {
            // Without Cancel, OK moves to the field's x and is anchored at its top.
            EXPECT_FLOAT_EQ(ok->getX(), dialog->getNameField()->getX());
            EXPECT_EQ(ok->anchor.mode, Kesh::AnchorTop);
        }
        // Clears the board so the next case opens a fresh dialog.
        board()->removeAllDialogs();
    }
}

TEST_F(ProfileDialogsTest, ANewNameTrimmedOfBlanksBecomesTheCurrentProfileAtTheFrontWithItsDifficulty) {
    setProfiles({"Ann"}, 0);
    NameInputDialog* dialog = openNameDialog();
    ASSERT_TRUE(dialog);
    // D1 is checked when the dialog first shows.
    ASSERT_TRUE(difficulty(dialog, 1)->isChecked());

    // Blanks enable OK but make no name.
    dialog->getNameField()->setText(" \t ");
    EXPECT_TRUE(dialog->getOkButton()->isEnabled());
    // Pressing OK on blanks adds no profile, keeps the dialog open and sends the board nothing.
    Kesh::LuaVar(dialog->getOkButton()->getOnClick()).call(Kesh::LuaVar());
    EXPECT_EQ(names(), "Ann");
    EXPECT_TRUE(isOpen(dialog));
    EXPECT_TRUE(board()->heard.empty());
    dialog->getNameField()->setText("");
    EXPECT_FALSE(dialog->getOkButton()->isEnabled());

    // The list is open so that the test can see a new profile close it as well.
    Kesh::Dialog* list = openList();
    difficulty(dialog, 2)->setChecked(true);
    // The bytes around Ada are trimmed away, as the expected name shows.
    enter(dialog, "\xC2\xA0 Ada\t\xE2\x80\x82 ");
    // A new profile goes in front of the existing ones.
    EXPECT_EQ(names(), "Ada,Ann");
    EXPECT_EQ(current(), "Ada");
    EXPECT_EQ(profile("Ada")->getDifficulty(), 2);
    EXPECT_EQ(profile("Ada")->getShiftQueue().unlockedShift, 1) << "a new game's progress";
    EXPECT_EQ(evalSaved(playersFile(), "playerManager.currentPlayer"), "Ada");
    // Lua arrays start at 1, so players[1] is Ada, the front profile.
    EXPECT_EQ(evalSaved(playersFile(), "playerManager.players[1]._difficulty"), "2");
    EXPECT_EQ(list->getDialogState(), Kesh::DialogState::Closing) << "the player list closes";
    EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Closing);
    EXPECT_EQ(board()->heard, std::vector<std::string>{"new_player new_player"});
    // The dialog is already Closing, so this second Return adds nothing and sends nothing.
    enter(dialog, "Cy");
    EXPECT_EQ(names(), "Ada,Ann") << "a Return while it fades out";
    EXPECT_EQ(board()->heard.size(), 1u);
    board()->removeAllDialogs();

    // Without a checked switch the difficulty stays a new game's.
    dialog = openNameDialog();
    // With D1 unchecked no switch in the group is checked, and the profile takes the default
    // difficulty, 1.
    difficulty(dialog, 1)->setChecked(false);
    enter(dialog, "Bo");
    EXPECT_EQ(names(), "Bo,Ada,Ann");
    EXPECT_EQ(profile("Bo")->getDifficulty(), 1);
}

TEST_F(ProfileDialogsTest, ALetterTheFieldLeavesOutShowsTheNoteForAWhile) {
    setProfiles({"Ann"}, 0);
    auto* dialog = open<NameInputDialog>("picky_player");
    ASSERT_TRUE(dialog);
    Kesh::GameNode* note = dialog->getRefusedNote();
    ASSERT_TRUE(note);
    // Feeds one character through the field's onChar, the path a key press takes, so the filter
    // applies.
    auto type = [&](int character) {
        Kesh::KeyboardMessageData key(character, 0, false, 0, 0);
        dialog->getNameField()->onChar(&key);
    };
    // Typed as "Zoë Ñ": the two it lacks are left out, not without a word.
    for (int c : {int('Z'), int('O'), 0xEB}) type(c);
    // Of Z, O and 0xEB only Z is in the filter, so the other two are refused.
    EXPECT_EQ(dialog->getNameField()->getText().bytes(), "Z");
    EXPECT_TRUE(note->isVisible());
    // Each refusal restarts the note's timer: the second one comes 100 ms before the first would
    // end, and after a further kRefusedNoteMs - 100 the note still shows.
    dialog->tick(NameInputDialog::kRefusedNoteMs - 100);
    type(0xD1);
    dialog->tick(NameInputDialog::kRefusedNoteMs - 100);
    EXPECT_TRUE(note->isVisible()) << "each refusal shows it anew";
    // This brings it to 100 ms past kRefusedNoteMs since the last refusal, so the note is hidden.
    dialog->tick(200);
    EXPECT_FALSE(note->isVisible());
    // Keys without a character of their own (Backspace) refuse nothing.
    type('A');
    // 8 is Backspace, which removes the A and does not count as a refused letter.
    type(8);
    EXPECT_FALSE(note->isVisible());
}

TEST_F(ProfileDialogsTest, AnExistingNameSelectsThatProfileAndTakesTheCheckedDifficulty) {
    struct Case {
        const char* typed;
        const char* selected;
    };
    const Case cases[] = {
        {"Bo", "Bo"},
        // The same name as a safe file name: that profile, by its own name,
        // and no other profile's difficulty changes.
        {"Cy*", "Cy?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cy? is stored under that name, and Cy* is expected to select it.
        setProfiles({"Ann", "Bo", "Cy?"}, 0);
        NameInputDialog* dialog = openNameDialog();
        difficulty(dialog, 0)->setChecked(true);
        enter(dialog, c.typed);
        // An existing name adds no profile, so the list and its order stay the same.
        EXPECT_EQ(names(), "Ann,Bo,Cy?");
        EXPECT_EQ(current(), c.selected);
        EXPECT_EQ(profile(c.selected)->getDifficulty(), 0);
        // Ann, the profile that was current before, keeps difficulty 1; only the selected profile
        // takes the checked 0.
        EXPECT_EQ(profile("Ann")->getDifficulty(), 1);
        board()->removeAllDialogs();
    }
}

TEST_F(ProfileDialogsTest, TheVolumesRiseToTheDefaultsWhileShownAndCancelPutsThemBack) {
    setProfiles({"Ann"}, 0);
    Kesh::SoundManager& sound = *app().getSoundManager();
    Kesh::GameSettings& settings = *app().getSettings();
    // The sound manager and the settings start from the same volumes, so a restore and a store can
    // each be told apart.
    sound.setSoundVolume(0.25f);
    sound.setMusicVolume(0.625f);
    settings.setSoundVolume(0.25f);
    settings.setMusicVolume(0.625f);

    NameInputDialog* dialog = openNameDialog();
    // Sound is raised from 0.25 to the 0.75 default.
    EXPECT_FLOAT_EQ(sound.getSoundVolume(), 0.75f);
    EXPECT_FLOAT_EQ(sound.getMusicVolume(), 0.625f) << "already above its default";
    // Cancel puts back the volumes the dialog found and stores nothing.
    Kesh::LuaVar(dialog->getChild<Kesh::Button>("BUTTON_CANCEL")->getOnClick()).call(Kesh::LuaVar());
    EXPECT_FLOAT_EQ(sound.getSoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sound.getMusicVolume(), 0.625f);
    EXPECT_EQ(dialog->getDialogState(), Kesh::DialogState::Closing);
    EXPECT_EQ(names(), "Ann");
    EXPECT_FLOAT_EQ(settings.soundVolume(), 0.25f) << "nothing stored";
    board()->removeAllDialogs();

    // A new profile stores the raised volumes.
    dialog = openNameDialog();
    enter(dialog, "Ada");
    // The raised 0.75 reaches the registry even though the settings held 0.25 before.
    EXPECT_EQ(evalSaved(saveDir("ProfilesTest") + "/registry.lua", "Kesh.registry.soundvolume"), "0.75");
}

TEST_F(ProfileDialogsTest, TheFieldKeepsTheFocusD1IsCheckedAtEachShowAndTheNotesFloat) {
    setProfiles({"Ann"}, 0);
    // Two shows check that the state the first pass leaves behind (D2 checked, field unfocused) is
    // reset the next time.
    for (int shows = 0; shows < 2; ++shows) {
        NameInputDialog* dialog = openNameDialog();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->getNameField()->isFocused());
        EXPECT_TRUE(difficulty(dialog, 1)->isChecked());
        // A switch takes the sprite named LABEL_ plus its own name as its extra sprite; D1 has
        // none because there is no LABEL_D1.
        EXPECT_EQ(difficulty(dialog, 0)->getExtraSprite(), dialog->getChild<Kesh::Sprite>("LABEL_D0"));
        EXPECT_EQ(difficulty(dialog, 1)->getExtraSprite(), nullptr);
        dialog->getNameField()->setFocused(false);
        // One 16 ms tick is enough for the dialog to give the field back its focus.
        dialog->tick(16);
        EXPECT_TRUE(dialog->getNameField()->isFocused());
        // The notes move about where they stood.
        auto* note = dialog->getChild<Kesh::Sprite>("NOTE3");
        // After 300 ms NOTE3 has moved, but by no more than about 6 from its blueprint x of 500
        // and y of 40.
        run(300);
        EXPECT_NE(note->getY(), 40.0f);
        EXPECT_NEAR(note->getY(), 40.0f, 6.01f);
        EXPECT_NEAR(note->getX(), 500.0f, 6.3f);
        difficulty(dialog, 2)->setChecked(true);
        Kesh::LuaVar(dialog->getChild<Kesh::Button>("BUTTON_CANCEL")->getOnClick()).call(Kesh::LuaVar());
        board()->removeAllDialogs();
    }
}

TEST_F(ProfileDialogsTest, TheNameDialogStandsInTheMiddleOfTheScene) {
    board()->setAutoSize(false);
    board()->resize(1024, 768);
    // A custom anchor point of (12, 8) offsets the board, and the dialog makes up for it.
    board()->anchor.mode = Kesh::AnchorCustom;
    board()->anchor.point = {12, 8};
    NameInputDialog* dialog = openNameDialog();
    ASSERT_TRUE(dialog);
    dialog->layout();
    // With a 600-wide dialog: (1024 - 600) / 2 - 12 = 200.
    EXPECT_FLOAT_EQ(dialog->getX(), (1024 - 600) / 2 - 12);
    // With a 400-high dialog: (768 - 400) / 2 - 8 = 176.
    EXPECT_FLOAT_EQ(dialog->getY(), (768 - 400) / 2 - 8);
}

// Names are text in the saved profiles, which are Lua: whatever a player
// types comes back as it was and runs nothing.
TEST_F(ProfileDialogsTest, TypedNamesComeBackFromTheSavedProfilesAsTheyWereAndRunNothing) {
    // Names with quotes, Lua long-bracket closers, backslashes, line breaks, string concatenation
    // and format codes.
    const std::vector<std::string> typed = {
        "Ann \"Q\" O'Neil",
        "]] INJECTED = true --[[",
        "]==] INJECTED = true --",
        "back\\slash\\",
        "one\ntwo\r\nINJECTED = true",
        "\" .. os.exit() .. \"",
        "os.exit()",
        "%s %d \\0 \\n",
    };
    // Each name gets its own dialog; each new profile goes in front and becomes current, so the
    // last name typed ends up current.
    for (const std::string& name : typed) {
        NameInputDialog* dialog = openNameDialog();
        ASSERT_TRUE(dialog);
        enter(dialog, name);
        board()->removeAllDialogs();
    }
    const std::string before = names();
    // Every name became a distinct profile.
    ASSERT_EQ(store().players.size(), static_cast<int>(typed.size()));
    // Evaluating the saved file leaves INJECTED unset, so none of the text ran as code.
    EXPECT_EQ(evalSaved(playersFile(), "INJECTED"), "nil");
    EXPECT_EQ(evalSaved(playersFile(), "#playerManager.players"), std::to_string(typed.size()));

    // The player is dropped and the game restarted, so the profiles are read back from the saved
    // file.
    player_.reset();
    startAgain();
    // The names and their order survive the round trip.
    EXPECT_EQ(names(), before);
    for (const std::string& name : typed) EXPECT_TRUE(store().findPlayer(Kesh::utf8string(name))) << name;
    EXPECT_EQ(runLua("return tostring(INJECTED)"), "nil");
    EXPECT_EQ(current(), typed.back());
}

// A save that cannot be written (a folder in the way of its temporary file,
// as a read-only folder would be) is named, and the file keeps the
// profiles it had.
TEST_F(ProfileDialogsTest, ASaveThatFailsIsNamedAndLeavesTheSavedProfilesAsTheyWere) {
    setProfiles({"Ann", "Bo"}, 0);
    // Saves once first, so there is a file whose contents can be compared.
    ASSERT_TRUE(store().save());
    const std::string before = KeshTest::readFile(playersFile());
    // A directory at the temporary file's path, with another inside it, stops the temporary file
    // from being written.
    KeshTest::makeDirs(playersFile() + ".tmp/blocked");
    // Only the start of the message is checked, since the reason in brackets may vary.
    const std::string said = "Error: " + playersFile() + " could not be written (";

    // Cy is added and made current in memory, but its save fails.
    enter(openNameDialog(), "Cy");
    EXPECT_NE(debugOutput().find(said), std::string::npos) << debugOutput();
    EXPECT_EQ(KeshTest::readFile(playersFile()), before);
    board()->removeAllDialogs();

    PlayerSelectDialog* list = openList();
    ASSERT_TRUE(list);
    // Cy is current and in row 0, so the question is asked about Cy.
    list->askRemovePlayer();
    auto* question = dynamic_cast<YesNoDialog*>(board()->findDialog("REMOVE_PLAYER"));
    ASSERT_TRUE(question);
    Kesh::LuaVar(question->yes()).call(Kesh::LuaVar());
    EXPECT_EQ(names(), "Ann,Bo") << "Cy removed in the game, which goes on";
    // The second failed save also leaves the file with just Ann and Bo.
    EXPECT_EQ(KeshTest::readFile(playersFile()), before);
    EXPECT_EQ(evalSaved(playersFile(), "playerManager.players[1]._name .. playerManager.players[2]._name"), "AnnBo");
}

// --- the player list ----------------------------------------------------------------------------

TEST_F(ProfileDialogsTest, TheListShowsFiveRowsTheBorderOnTheCurrentProfileAndAddAndRemoveAsTheyMayBeUsed) {
    struct Case {
        std::vector<std::string> profiles;
        int current;
        bool add, remove;
        int selected;  // the row with the border; -1 none
    };
    const Case cases[] = {
        {{}, -1, true, false, -1},
        {{"Ann", "Bo", "Cy"}, 1, true, true, 1},
        // Full: ADD is still there to say why it adds nothing.
        {{"Ann", "Bo", "Cy", "Di", "Ed"}, 4, true, true, 4},
        // The current profile past the fifth row (a list made elsewhere):
        // no row is selected, and there is nothing Remove could remove.
        {{"Ann", "Bo", "Cy", "Di", "Ed", "Fay"}, 5, true, false, -1},
        {{"Ann", "Bo"}, -1, true, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profiles.size());
        setProfiles(c.profiles, c.current);
        PlayerSelectDialog* list = openList();
        ASSERT_TRUE(list);
        // The dialog sets this itself, so the blueprint's false has no effect.
        EXPECT_TRUE(list->getCloseOnClickOutside()) << "whatever the blueprint says";
        // Five rows always exist, whether or not there are profiles; extra rows have empty labels.
        for (int i = 0; i < 5; ++i) {
            Kesh::Button* row = list->getNameButton(i);
            ASSERT_TRUE(row);
            // Rows are placed at x 250 in the 501-wide dialog and at y 50 + 70 × i, e.g. row 2 at
            // 190.
            EXPECT_FLOAT_EQ(row->getX(), 250);
            EXPECT_FLOAT_EQ(row->getY(), 50 + 70 * i);
            EXPECT_EQ(list->getNameLabel(i)->getParent(), row);
            EXPECT_EQ(list->getNameLabel(i)->getText().bytes(),
                      i < static_cast<int>(c.profiles.size()) ? c.profiles[i] : "");
        }
        EXPECT_EQ(list->getAddButton()->isEnabled(), c.add);
        EXPECT_EQ(list->getRemoveButton()->isEnabled(), c.remove);
        Kesh::Sprite* border = list->getSelectionBorder();
        EXPECT_EQ(border->isVisible(), c.selected >= 0);
        if (c.selected >= 0) {
            EXPECT_EQ(list->getSelectedIndex(), c.selected);
            EXPECT_EQ(border->getParent(), list->getNameButton(c.selected));
            // As the button's first child, the border is drawn beneath the name label.
            EXPECT_EQ(list->getNameButton(c.selected)->getFirstChild(), border) << "beneath the name";
        }
        // Remove does nothing without a selected row.
        list->askRemovePlayer();
        // Only an enabled Remove leads to the question.
        EXPECT_EQ(board()->findDialog("REMOVE_PLAYER") != nullptr, c.remove);
        // ADD asks a name, or with five players tells that the list is full.
        const bool full = c.profiles.size() >= 5;
        Kesh::LuaVar(list->getAddButton()->getOnClick()).call(Kesh::LuaVar());
        EXPECT_EQ(count("new_player"), full ? 0 : 1);
        EXPECT_EQ(count("PLAYERS_FULL"), full ? 1 : 0);
        board()->removeAllDialogs();
    }
}

TEST_F(ProfileDialogsTest, ARowsClickSelectsItsProfileAtOnceAndAnEmptyRowAsksForANewName) {
    setProfiles({"Ann", "Bo", "Cy"}, 0);
    PlayerSelectDialog* list = openList();
    ASSERT_TRUE(list);
    // A click on a filled row makes that profile current and saves it at once, with no OK needed.
    Kesh::LuaVar(list->getNameButton(2)->getOnClick()).call(Kesh::LuaVar());
    EXPECT_EQ(current(), "Cy");
    EXPECT_EQ(evalSaved(playersFile(), "playerManager.currentPlayer"), "Cy");
    EXPECT_EQ(list->getSelectedIndex(), 2);
    EXPECT_EQ(list->getNameButton(2)->getFirstChild(), list->getSelectionBorder());
    EXPECT_EQ(count("new_player"), 0);
    // Row 3 is empty, so it opens the name dialog and leaves Cy current.
    Kesh::LuaVar(list->getNameButton(3)->getOnClick()).call(Kesh::LuaVar());
    EXPECT_EQ(count("new_player"), 1);
    EXPECT_EQ(current(), "Cy");
    // Removed so that the count for the Add click below starts again from zero.
    board()->removeDialogByName("new_player");
    Kesh::LuaVar(list->getAddButton()->getOnClick()).call(Kesh::LuaVar());
    EXPECT_EQ(count("new_player"), 1);
    board()->removeDialogByName("new_player");

    // OK: the list closes and the scene hears of the change.
    Kesh::LuaVar(list->getChild<Kesh::Button>("BUTTON_OK")->getOnClick()).call(Kesh::LuaVar());
    EXPECT_EQ(list->getDialogState(), Kesh::DialogState::Closing);
    // OK closes the list and the board hears player_changed.
    EXPECT_EQ(board()->heard, std::vector<std::string>{"player_changed player_select"});
}

TEST_F(ProfileDialogsTest, RemovingTheCurrentProfileHandsOverToTheNextOrThePreviousOne) {
    struct Case {
        std::vector<std::string> profiles;
        int current;
        const char* left;
        const char* after;
        int row;
    };
    // Removing the first or a middle profile passes to the next one, which moves into the removed
    // one's row. Removing the last passes to the one before it. Removing the only one leaves none
    // current and no row selected.
    const Case cases[] = {
        {{"Ann", "Bo", "Cy"}, 0, "Bo,Cy", "Bo", 0},
        {{"Ann", "Bo", "Cy"}, 2, "Ann,Bo", "Bo", 1},
        {{"Ann", "Bo", "Cy"}, 1, "Ann,Cy", "Cy", 1},
        {{"Ann"}, 0, "", "-", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        setProfiles(c.profiles, c.current);
        PlayerSelectDialog* list = openList();
        ASSERT_TRUE(list);
        // The Remove button's handler asks first, the same as askRemovePlayer.
        Kesh::LuaVar(list->getRemoveButton()->getOnClick()).call(Kesh::LuaVar());
        auto* question = dynamic_cast<YesNoDialog*>(board()->findDialog("REMOVE_PLAYER"));
        ASSERT_TRUE(question);
        EXPECT_EQ(question->getMessageText().bytes(), "Remove this player?");
        EXPECT_EQ(question->getHeaderText().bytes(), "Remove");
        EXPECT_EQ(names(), c.profiles.size() == 1 ? "Ann" : "Ann,Bo,Cy") << "asked first";
        Kesh::LuaVar(question->yes()).call(Kesh::LuaVar());
        EXPECT_EQ(names(), c.left);
        EXPECT_EQ(current(), c.after);
        // The save after removal holds one profile fewer.
        EXPECT_EQ(evalSaved(playersFile(), "#playerManager.players"), std::to_string(c.profiles.size() - 1));
        EXPECT_EQ(list->getSelectedIndex(), c.row);
        EXPECT_EQ(question->getDialogState(), Kesh::DialogState::Closing);
        EXPECT_EQ(count("new_player"), c.row < 0 ? 1 : 0) << "a name for the new first profile";
        // The list stays open after a removal.
        EXPECT_TRUE(isOpen(list));
        if (c.row < 0) {
            EXPECT_FALSE(list->getRemoveButton()->isEnabled());
            EXPECT_FALSE(list->getSelectionBorder()->isVisible());
            // The name dialog made then has no Cancel, and closes the list.
            auto* dialog = dynamic_cast<NameInputDialog*>(board()->findDialog("new_player"));
            ASSERT_TRUE(dialog);
            EXPECT_FALSE(dialog->getChild<Kesh::Button>("BUTTON_CANCEL"));
            enter(dialog, "Ada");
            EXPECT_EQ(names(), "Ada");
            // The first new profile closes the list, as it did in the trimming test.
            EXPECT_EQ(list->getDialogState(), Kesh::DialogState::Closing);
        }
        board()->removeAllDialogs();
    }
}

TEST_F(ProfileDialogsTest, AListWhoseRowsCannotBeMadeSaysSoAndWorksWithoutThem) {
    // The blueprint is changed in Lua before opening, so the list's name labels come out as
    // Sprites instead of Labels.
    runLua("dialogs.player_select.nameLabel = { class = 'Sprite' }");
    setProfiles({"Ann"}, 0);
    PlayerSelectDialog* list = openList();
    ASSERT_TRUE(list);
    EXPECT_NE(debugOutput().find("Error: a PlayerSelectDialog's setup: its \"nameLabel\" makes no Label"),
              std::string::npos)
        << debugOutput();
    // Without labels no rows are made at all.
    EXPECT_FALSE(list->getNameButton(0));
    // With no rows nothing can be selected, so Remove stays disabled even though Ann is current.
    EXPECT_FALSE(list->getRemoveButton()->isEnabled());
    // Add still works and asks for a name.
    Kesh::LuaVar(list->getAddButton()->getOnClick()).call(Kesh::LuaVar());
    EXPECT_EQ(count("new_player"), 1);
}

}  // namespace
