// The engine table's functions for scripts: the saved-data folder, quitting,
// file names, web links, texts, number formatting, the computer's name, and
// the platform services behind them (message boxes, the shell, names).

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <sys/utsname.h>

#include <chrono>
#include <thread>

#include "application/startup_fixture.h"

#include "files/paths.h"
#include "files/url.h"
#include "window/platform_utils.h"

namespace {

// Adds a helper that reads the most recent shell-open request.
class LuaApiTest : public StartupTest::StartupFixture {
protected:
    std::string lastShellOpen() {
        const auto& record = Kesh::Platform::shellOpenRecord();
        return record.empty() ? "<none>" : record.back().file;
    }
};

// Each case sets script globals and a game id, then checks the folder the script function returns
// below XDG_DATA_HOME. Characters such as ':' and '/' are dropped from the id ("My:Game" becomes
// "MyGame"). A non-string saveDataAppend such as 5 is ignored.
TEST_F(LuaApiTest, SavedDataFolder) {
    struct Case {
        std::string globals;
        std::string gameId;
        std::string folder;  // below XDG_DATA_HOME
    };
    const std::vector<Case> cases = {
        {"", "My:Game", "Corvenpal/Games/MyGame"},
        {"saveDataLocalOnly = true", "My:Game", "Corvenpal/Games/MyGame"},
        {"saveDataAppend = 'MyStudio/MyGame'", "My:Game", "MyStudio/MyGame"},
        {"saveDataAppend = '<studio>/Saves/<game name>'", "a/b", "Corvenpal/Saves/ab"},
        {"saveDataAppend = 5", "Hospital", "Corvenpal/Games/Hospital"},
        {"", "", ""},  // no "Application" entry: the game is "<untitled>"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.globals + " / " + c.gameId);
        // An empty game id leaves out the Application entry altogether, which is what makes the
        // game "<untitled>".
        const std::string appEntry = c.gameId.empty() ? "" : "{ name = 'Application', gameId = '" + c.gameId + "' },";
        start(c.globals + "\nreturn { " + appEntry + " { name = 'TaskManager' } }");
        // For the untitled game the last folder is "untitled", without the angle brackets.
        const std::string expected = xdg_ + "/" + (c.gameId.empty() ? "Corvenpal/Games/untitled" : c.folder);
        EXPECT_EQ(runLua("return Kesh.getSavedDataDir()"), expected);
        // The function also creates the folder it returns.
        EXPECT_TRUE(std::filesystem::is_directory(expected));
    }
    // Computed anew on every call.
    lua().runString("saveDataAppend = 'Elsewhere'");
    // Changing the global after start-up changes the very next result, so the folder is not
    // cached.
    EXPECT_EQ(runLua("return Kesh.getSavedDataDir()"), xdg_ + "/Elsewhere");
}

// Both '/' and '\' separate directories, and only the last dot starts an extension. Dots in
// directory names are ignored, nil and tables give empty strings, and a number is turned into its
// text.
TEST_F(LuaApiTest, FileNameHelpers) {
    start("return { { name = 'TaskManager' } }");
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"'dir/file.txt'", "file.txt", "file"},
        {"'dir\\\\sub\\\\file.tar.gz'", "file.tar.gz", "file.tar"},
        {"'file'", "file", "file"},
        {"'dir.old/file'", "file", "file"},
        {"nil", "", ""},
        {"{}", "", ""},
        {"12", "12", "12"},
    };
    for (const auto& [arg, name, stem] : cases) {
        SCOPED_TRACE(arg);
        EXPECT_EQ(runLua("return Kesh.getFileNameOnly(" + arg + ")"), name);
        EXPECT_EQ(runLua("return Kesh.getFileNameOnlyWithoutExtension(" + arg + ")"), stem);
    }
}

TEST_F(LuaApiTest, ExitAppStopsTheApplication) {
    start("return { { name = 'TaskManager' } }");
    ASSERT_TRUE(app().isRunning());
    lua().runString("Kesh.exitApp()");
    EXPECT_FALSE(app().isRunning());
}

// The first argument names the global holding the base address. The second and third become the ac
// and id parameters.
TEST_F(LuaApiTest, OpenInBrowserBuildsTheLinkWithTheGamesParameters) {
    start(
        "moreGamesURL = 'https://games.example.com:8443/more/list'\n"
        "languageId = { de = '7' }\n"
        "onlineGameName = 'Night Shift'\n"
        "return { { name = 'Application', gameId = 'Links', language = 'de' }, { name = 'PlayerManager' },"
        "         { name = 'TaskManager' } }");
    const std::string udid = app().getPlayerManager()->getUniqueDeviceId().bytes();
    ASSERT_EQ(udid.size(), 16u);

    // In the expected address the parameters come in name order and values are percent-encoded
    // ('_' as %5F, space as %20). The g value comes from languageId for the language "de", and
    // game comes from onlineGameName.
    lua().runString("Kesh.openInBrowser({ 'moreGamesURL', 'cross_sell', 'moregames' })");
    ASSERT_EQ(Kesh::Platform::shellOpenRecord().size(), 1u);
    EXPECT_EQ(Kesh::Platform::shellOpenRecord()[0].verb, "open");
    EXPECT_EQ(lastShellOpen(), "https://games.example.com:8443/more/list?ac=cross%5Fsell&g=7&game=Night%20Shift"
                               "&id=moregames&mobredir=0&pf=win&udid=" +
                                   udid);

    // The record itself, and a link without id.
    Kesh::Url link = app().buildLink("moreGamesURL", "a b", "");
    EXPECT_EQ(link.host.bytes(), "games.example.com");
    EXPECT_EQ(link.port, 8443);
    EXPECT_EQ(link.path.bytes(), "more/list");
    EXPECT_EQ(link.query.count("id"), 0u);
    EXPECT_EQ(link.query.size(), 6u);
    EXPECT_EQ(link.query["ac"].bytes(), "a b");
}

// A small script replaces the desktop opener and records how many arguments it got, and the first
// one. The address carries quotes, a semicolon, a space and a command substitution that would
// create PWNED if any shell evaluated it.
TEST_F(LuaApiTest, AnAddressFromScriptGlobalsReachesTheOpenerAsOneArgumentWithoutAShell) {
    KeshTest::TempDir dir;
    const std::string out = dir.path() + "/args", opener = dir.path() + "/opener";
    // The stand-in for the desktop's opener writes how many arguments it
    // got, and the first.
    KeshTest::writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + out + ".part'\nmv '" + out +
                                    ".part' '" + out + "'\n");
    ASSERT_EQ(::chmod(opener.c_str(), 0700), 0);
    const std::string trap = "$(touch " + dir.path() + "/PWNED)";
    start("likeURL = [[https://x.example/a b;c'd\"e/" + trap + "]]\n"
          "return { { name = 'Application', gameId = 'Links' }, { name = 'TaskManager' } }");
    // The opener receives the address as one argument and no shell command line.
    Kesh::Platform::setShellOpener([&opener](const Kesh::Platform::ShellOpenRecord& r) {
        return Kesh::Platform::startDetached(opener, r.file, "");
    });
    app().openLink("likeURL", "like; " + Kesh::utf8string(trap), "a 'b'");
    // Restores the default opener, so later shell opens in this test process are only recorded.
    Kesh::Platform::setShellOpener(nullptr);
    // Generous: only a guard against a program that never ran.
    for (int i = 0; i < 600 && !exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string address = app().buildLink("likeURL", "like; " + Kesh::utf8string(trap), "a 'b'").toString().bytes();
    EXPECT_NE(address.find("x.example"), std::string::npos) << address;
    // Exactly one argument arrived, equal to the address buildLink produces for the same inputs.
    EXPECT_EQ(KeshTest::readFile(out), "1\n" + address + "\n");
    ASSERT_EQ(Kesh::Platform::shellOpenRecord().size(), 1u);
    // The opener got no extra parameters; the ac and id values travel inside the address.
    EXPECT_EQ(Kesh::Platform::shellOpenRecord()[0].parameters, "");
    EXPECT_FALSE(exists(dir.path() + "/PWNED"));
}

// With none of the globals set, the address has an empty host and empty values. Missing or
// non-table arguments leave the application running.
TEST_F(LuaApiTest, OpenInBrowserWithNothingSet) {
    start("return { { name = 'TaskManager' } }");
    lua().runString("Kesh.openInBrowser({ 'noSuchGlobal' })");
    // No address, no language id, no game name, no store for the device id.
    EXPECT_EQ(lastShellOpen(), "http:///?ac=&g=&game=&mobredir=0&pf=win&udid=");
    // Reading the language id made the missing table.
    EXPECT_EQ(runLua("return type(languageId)"), "table");
    lua().runString("Kesh.openInBrowser()");
    lua().runString("Kesh.openInBrowser('text')");
    EXPECT_TRUE(app().isRunning());
}

// A missing text reads as an empty string rather than nil, and hasText tells the two cases apart.
TEST_F(LuaApiTest, TextsOfTheDataManager) {
    writeData("script/texts.lua", "texts.HELLO = 'Hallo'");
    start("return { { name = 'Lua', files = { { file = 'script/texts.lua' } } }, { name = 'TaskManager' } }");
    EXPECT_EQ(runLua("return Kesh.getText('HELLO')"), "Hallo");
    EXPECT_EQ(runLua("return tostring(Kesh.hasText('HELLO'))"), "true");
    EXPECT_EQ(runLua("return '[' .. Kesh.getText('MISSING') .. ']'"), "[]");
    EXPECT_EQ(runLua("return tostring(Kesh.hasText('MISSING'))"), "false");

    // Without a data manager the two functions are not there.
    start("return { { name = 'TaskManager' } }");
    EXPECT_EQ(runLua("return type(Kesh.getText) .. type(Kesh.hasText)"), "nilnil");
}

// For each value, an option of 0 matches true. The options '2', 'x', {} and false all match no
// option at all.
TEST_F(LuaApiTest, NumberStrings) {
    start("return { { name = 'TaskManager' } }");
    for (const char* x : {"0", "0.4", "-0.6", "1.5", "-2.75", "999.9999", "1234567.89", "-1e7"}) {
        SCOPED_TRACE(x);
        const std::string v(x);
        EXPECT_EQ(runLua("return Kesh.toNumberString(" + v + ", 0)"), runLua("return Kesh.toNumberString(" + v + ", true)"));
        const std::string byDefault = runLua("return Kesh.toNumberString(" + v + ")");
        for (const char* option : {"'2'", "'x'", "{}", "false"})
            EXPECT_EQ(runLua("return Kesh.toNumberString(" + v + ", " + option + ")"), byDefault) << option;
    }
    // With true, 1234.5 gives "1,234": no decimals and a thousands separator. With 2 it gives two
    // decimals.
    EXPECT_EQ(runLua("return Kesh.toNumberString(1234.5, true)"), "1,234");
    EXPECT_EQ(runLua("return Kesh.toNumberString(1234.5, 2)"), "1,234.50");
    EXPECT_EQ(runLua("return Kesh.toNumberString(-0.26, 1)"), "-0.3");
    // Text that is not a number formats as zero.
    EXPECT_EQ(runLua("return Kesh.toNumberString('abc', 1)"), "0.0");
}

// Reads the host name straight from uname and expects the script string to match it exactly.
TEST_F(LuaApiTest, ComputerNameIsTheSystemsHostName) {
    // Scripts see the name the system gives this machine, read here from
    // the system itself, in full.
    utsname system{};
    ASSERT_EQ(::uname(&system), 0);
    ASSERT_NE(system.nodename[0], '\0');
    start("return { { name = 'TaskManager' } }");
    EXPECT_EQ(runLua("return type(Kesh.computerName) .. ':' .. Kesh.computerName"),
              std::string("string:") + system.nodename);
}

TEST_F(LuaApiTest, PlatformServices) {
    // Message boxes are recorded and answered from the queue, OK by default.
    EXPECT_EQ(Kesh::showMessageBox("Really?", "Question", 2), 1);
    Kesh::Platform::queueMessageBoxAnswer(Kesh::Platform::IDYES);
    Kesh::Platform::queueMessageBoxAnswer(Kesh::Platform::IDNO);
    // The two queued answers are used by the next two boxes, in the order they were queued. The
    // fourth box finds the queue empty and gets the default again.
    EXPECT_EQ(Kesh::showMessageBox("a", "b", 3), 3);
    EXPECT_EQ(Kesh::showMessageBox("a", "b", 3), 4);
    EXPECT_EQ(Kesh::showMessageBox("Done", "Info", 0), 1);
    const auto& boxes = Kesh::Platform::messageBoxRecord();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "Really?");
    EXPECT_EQ(boxes[0].caption, "Question");
    // The low four bits of the recorded type hold the button set.
    EXPECT_EQ(boxes[0].type & 0xF, static_cast<unsigned>(Kesh::Platform::MB_YESNO));
    EXPECT_EQ(boxes[3].type & 0xF, static_cast<unsigned>(Kesh::Platform::MB_OK));

    // The shell gets the address as it is (headless: recorded, not run).
    const std::string address = "https://x.example/?a=1&b=$(touch PWNED);c='d'";
    // The address reaches the shell record unchanged, including its "$(...)" part, and no file is
    // created.
    Kesh::shellOpen(nullptr, Kesh::utf8string(address), "", "");
    EXPECT_EQ(lastShellOpen(), address);
    EXPECT_FALSE(exists("PWNED"));

    // Before any start there is no application, and the language is "en".
    EXPECT_EQ(Kesh::getLanguage().bytes(), "en") << "no application";
    EXPECT_THAT(Kesh::getExeVersionText().bytes(), testing::MatchesRegex("[0-9]+(\\.[0-9]+)*"))
        << Kesh::getExeVersionText().bytes();
    EXPECT_EQ(Kesh::getPlatformName().bytes(), "WIN");

    // The Application entry's language is a number, and the expected result stays "en" despite the
    // global language = 'de'.
    start("language = 'de'\nreturn { { name = 'Application', language = 5 }, { name = 'TaskManager' } }");
    EXPECT_EQ(Kesh::getLanguage().bytes(), "en") << "only a string names the language";
    // Setting the global after start-up changes what getLanguage returns on its next call.
    lua().runString("language = 'fr'");
    EXPECT_EQ(Kesh::getLanguage().bytes(), "fr");
}

}  // namespace
