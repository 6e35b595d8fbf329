#pragma once
// A game window with nothing behind it, for the suites that need the
// application's window without a system window; tests set its state.

#include "window/game_window.h"

namespace KeshTest {

class StubWindow : public Kesh::GameWindow {
public:
    StubWindow() : GameWindow(nullptr) {}
    void show() override {}
    void setFullScreen(bool) override {}
    void applyCursor() override {}
    Kesh::Rectangle_t<int> getClientRect() const override { return {0, 0, 1024, 768}; }
    void setAcceptFiles(bool) override {}
    Kesh::Platform::HWND getHandle() const override { return Kesh::Platform::HWND(); }
    bool create() override { return true; }
    Kesh::Rectangle_t<int> windowRectForClient() const override { return {0, 0, 1024, 768}; }
    void setState(bool isActive, bool isMinimized) {
        active = isActive;
        minimized = isMinimized;
    }
    // The visible game area in units, and whether the width fixes them.
    void setUnits(float width, float height, bool byWidth = true) {
        unitWidth = width;
        unitHeight = height;
        keepUnitWidth = byWidth;
    }
};

}  // namespace KeshTest
