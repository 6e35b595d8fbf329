#pragma once
// A game window on the headless desktop, owned by a bare application that
// records every engine message the window sends.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "script/application.h"
#include "window/game_window.h"
#include "window/input_messages.h"
#include "platform/platform.h"
#include "platform/win32.h"

namespace KeshTest {

// The application as the layers below the engine's application see it.
class BareApplication : public Kesh::Application {
public:
    Kesh::utf8string getSavedDataDir() override { return Kesh::utf8string(); }
    void openLink(const Kesh::utf8string&, const Kesh::utf8string&, const Kesh::utf8string&) override {}
    void setWindow(std::shared_ptr<Kesh::GameWindow> w) { window = std::move(w); }
};

struct MessageLog : Kesh::iMessageListener {
    void onMessage(const Kesh::Message& m) override {
        messages.push_back(m);
        if (hook) hook(m);
    }
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const auto& m : messages) out.push_back(m.id);
        return out;
    }
    // The payloads of one id, as P.
    template <typename P>
    std::vector<std::shared_ptr<P>> payloads(int id) const {
        std::vector<std::shared_ptr<P>> out;
        for (const auto& m : messages)
            if (m.id == id) out.push_back(m.getPayloadAs<P>());
        return out;
    }
    // The values of the boolean notifications of one id, in order.
    std::vector<bool> flags(int id) const {
        std::vector<bool> out;
        for (const auto& m : messages)
            if (m.id == id && m.getData<bool>()) out.push_back(m.getData<bool>()->value);
        return out;
    }
    int count(int id) const {
        int n = 0;
        for (const auto& m : messages) n += m.id == id;
        return n;
    }
    void clear() { messages.clear(); }

    std::vector<Kesh::Message> messages;
    std::function<void(const Kesh::Message&)> hook;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Kesh::Application::setInstance(&app);
        app.addListener(&log);
    }
    void TearDown() override {
        app.setWindow(nullptr);
        window.reset();
        app.removeListener(&log);
        Kesh::Application::setInstance(nullptr);
    }

    // A windowed game window of that client size, 1024 x 768 units.
    void open(int width = 1024, int height = 768) {
        window = Kesh::GameWindowEx::createGameWindow("Test", &app, "KeshTestWindow", width, height, 1024, 768, 1024,
                                                      768);
        app.setWindow(window);
        pump();
        log.clear();
    }
    void pump() { Kesh::Platform::pumpMessages(); }
    Kesh::Platform::HWND hwnd() const { return window->getHandle(); }

    BareApplication app;
    MessageLog log;
    std::shared_ptr<Kesh::GameWindowEx> window;
};

}  // namespace KeshTest
