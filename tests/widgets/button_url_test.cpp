// The link button: where its address comes from, what it writes back, and
// that a completed click hands the address unchanged to the desktop (a
// stand-in here, so that nothing is opened) right before "onClick".

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/image.h"
#include "platform/platform.h"
#include "widget_app.h"
#include "widgets/button_url.h"

using namespace Kesh;
using namespace WidgetTest;

namespace {

class ButtonURLTest : public ::testing::Test {
protected:
    ButtonURLTest() {
        app.getObjectFactory()->registerNode<ButtonURL>("ButtonURL");
        // The stand-in logs what it is asked to open, as "onClick" logs the click.
        Platform::setShellOpener([this](const Platform::ShellOpenRecord& r) {
            app.run("table.insert(log, 'open')");
            opened.push_back(r);
            return intptr_t(0);
        });
        app.run("log = {}");
    }
    ~ButtonURLTest() override {
        Platform::setShellOpener(nullptr);
        Platform::clearShellOpenRecord();
    }
    ButtonURL* make(const std::string& keys) {
        ButtonURL* b = app.create<ButtonURL>("{ class = 'ButtonURL', onClick = function() table.insert(log, 'click') end" +
                                             keys + " }");
        b->setImage(image(40, 20, 1));
        return b;
    }
    void click(Button* b) {
        MouseMessageData m(10, 10, 0, false, 0);
        b->onMouseLeftDown(&m);
        b->onMouseLeftUp(&m);
    }

    WidgetApp app;
    std::vector<Platform::ShellOpenRecord> opened;
};

}  // namespace

TEST_F(ButtonURLTest, TheAddressComesFromUrlElseURL) {
    struct Case {
        const char* keys;
        const char* url;
    };
    const Case cases[] = {
        {", url = 'https://a.example/', URL = 'https://b.example/'", "https://a.example/"},
        {", URL = 'https://b.example/'", "https://b.example/"},
        {", url = false, URL = 'https://b.example/'", ""},
        {", url = 7", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        ButtonURL* b = make(c.keys);
        EXPECT_EQ(b->getUrl(), c.url) << c.keys;
        // Written back under "URL", and only when there is an address.
        app.getLuaState()->getGlobal("w") = b->writeSetup(LuaVar());
        EXPECT_EQ(app.text("w.URL"), *c.url ? c.url : "nil") << c.keys;
        EXPECT_EQ(app.text("w.url"), "nil");
    }
    ButtonURL* b = make(", url = 'https://a.example/'");
    b->reset();
    EXPECT_EQ(b->getUrl(), "");
}

TEST_F(ButtonURLTest, AClickOpensTheAddressUnchangedThenRaisesOnClick) {
    const std::string address = "https://x.example/?a=1&b=$(touch PWNED);c='d' | rm -rf ~";
    ButtonURL* b = make(", url = [[" + address + "]]");
    click(b);
    EXPECT_EQ(app.takeLog(), "open click");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].verb, "open");
    EXPECT_EQ(opened[0].file, address);
    EXPECT_EQ(opened[0].parameters, "");
    EXPECT_EQ(opened[0].directory, "");

    // With the flash, the address opens together with "onClick", at its end.
    b->setFlashDuration(Button::kDefaultFlashDuration);
    click(b);
    b->tick(371);
    EXPECT_EQ(app.takeLog(), "");
    b->tick(1);
    EXPECT_EQ(app.takeLog(), "open click");

    // A disabled link opens nothing.
    b->setEnabled(false);
    click(b);
    EXPECT_EQ(app.takeLog(), "");
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ButtonURLTest, ItsScriptObjectIsAButton) {
    ButtonURL* b = make("");
    app.getLuaState()->getGlobal("b") = b->getLuaTable();
    app.getLuaState()->getGlobal("buttonClass") = app.getLuaState()->getClass("Button");
    EXPECT_EQ(app.text("rawequal(getmetatable(b), buttonClass)"), "true");
    EXPECT_TRUE(luaClassExists(app.getLuaState().get(), "ButtonURL"));
}
