#pragma once
// The game window: its client area in pixels, the game units in which scene
// coordinates are given, the letterbox viewport that keeps the picture
// within the allowed aspect ratios, windowed and full-screen mode, the
// minimized and active states, and the cursor. GameWindow holds the rules;
// GameWindowEx is the system window behind them, whose window procedure
// turns window messages into engine messages. Every notification goes out
// through the message target (the application) in send mode 2.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "window/cursor.h"
#include "core/kesh_vector.h"
#include "core/messages.h"
#include "core/object_model.h"
#include "core/utf8string.h"
#include "geometry/matrix.h"
#include "geometry/point.h"
#include "geometry/rectangle.h"
#include "platform/win32.h"

namespace Kesh {

// The copy-data id of a text (a second instance's command line) sent to the
// game window; the window turns it into the engine message of the same id.
constexpr uintptr_t kCopyDataTextId = 1028;

class Application;

class GameWindow : public BaseObject {
public:
    static constexpr float kDefaultMinAspect = 4.0f / 3.0f;   // 1.3333334
    static constexpr float kDefaultMaxAspect = 16.0f / 9.0f;  // 1.7777778

    explicit GameWindow(MessageSender* target);
    ~GameWindow() override;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    virtual void show() = 0;
    // Stores the flag and sends MinimizedChanged when it changes.
    virtual void setMinimized(bool value);
    virtual void setFullScreen(bool value) = 0;
    // Pixels (after the client transform) to game units.
    virtual Point_t<float> screenToUnits(float x, float y) const;
    virtual void setTitle(const utf8string& text);
    // Whether the client rectangle's left and top lie on the screen.
    virtual bool hasClientArea() const;
    virtual bool ownsWindow() const { return true; }
    // Always false: when true the frame loop would idle as when minimized.
    virtual bool isSuspended() const { return false; }

    // Cursors.
    virtual void addCustomCursor(int id, std::shared_ptr<iFramedImage> image, Point_t<int> hotspot,
                                 int frameInterval);
    virtual void setCustomCursorsEnabled(bool value) { customCursorsEnabled = value; }
    virtual bool isCustomCursorShown() const;
    virtual bool updateCursor(int dt);
    virtual std::shared_ptr<CustomCursor> getCustomCursor() const;
    virtual void applyCursor() = 0;

    // {x, y, width, height} of the client area.
    virtual Rectangle_t<int> getClientRect() const = 0;
    virtual void setAcceptFiles(bool accept) = 0;
    // Switches to the mode asked for (the system window does; the base
    // does nothing).
    virtual void reapplyFullScreen(bool value) { (void)value; }
    virtual Platform::HWND getHandle() const = 0;
    virtual void setFullScreenFlag(bool value) { fullScreen = value; }
    virtual bool create() = 0;
    // Computes the letterbox viewport; the system window then moves itself
    // to fit the client size.
    virtual void updateViewport();
    // The outer window rectangle around the stored position and client size.
    virtual Rectangle_t<int> windowRectForClient() const = 0;
    // Destroys the system window (its handle cleared first); the object and
    // its state stay.
    virtual void destroyWindow() {}

    // Pixels per game unit.
    float getUnitScale() const;
    // " - " and the script global "BUILD_IDENTIFIER" when that is a
    // non-empty text; otherwise empty.
    static utf8string titleSuffix();
    // Centres the outer window on the work area (the screen in full screen).
    void centre();

    // The highest kind that has an owner (custom kinds only while custom
    // cursors are enabled); 0 when none.
    int requestedCursor() const;
    // Whether the mouse lies in the unit area.
    bool isMouseInside() const;
    void releaseCustomCursors();
    // The cursor requests' lists: an owner may be listed more than once.
    void addCursorOwner(int kind, const void* owner);
    void removeCursorOwner(int kind, const void* owner);
    int countCursorOwners(int kind) const;

    // State.
    int getPositionX() const { return positionX; }
    int getPositionY() const { return positionY; }
    int getClientWidth() const { return clientWidth; }
    int getClientHeight() const { return clientHeight; }
    const Rectangle_t<int>& getViewport() const { return viewport; }
    float getMinAspect() const { return minAspect; }
    float getMaxAspect() const { return maxAspect; }
    void setAspectLimits(float minimum, float maximum) {
        minAspect = minimum;
        maxAspect = maximum;
    }
    const Matrix3x3& getClientTransform() const { return clientTransform; }
    void setClientTransform(const Matrix3x3& transform) { clientTransform = transform; }
    int getScreenWidth() const { return screenWidth; }
    int getScreenHeight() const { return screenHeight; }
    float getUnitWidth() const { return unitWidth; }
    float getUnitHeight() const { return unitHeight; }
    int getBuiltForWidth() const { return builtForWidth; }
    int getBuiltForHeight() const { return builtForHeight; }
    const utf8string& getTitle() const { return title; }
    bool isFullScreen() const { return fullScreen; }
    bool isActive() const { return active; }
    bool isMinimized() const { return minimized; }
    bool areCustomCursorsEnabled() const { return customCursorsEnabled; }
    int getCurrentCursor() const { return currentCursor; }
    bool keepsUnitWidth() const { return keepUnitWidth; }
    // The design size a resource list asks for; a list that gives a width
    // keeps the unit width when the window changes shape.
    void setBuiltFor(int width, int height, bool keepWidth) {
        builtForWidth = width;
        builtForHeight = height;
        keepUnitWidth = keepWidth;
    }
    MessageSender* getMessageTarget() const { return target; }

protected:
    // Sends a notification in send mode 2.
    void notify(int id, std::shared_ptr<Interface> payload = nullptr);
    void notifyFlag(int id, bool value);
    // Units follow a new client size (keep unit width: the width stays and
    // the height follows the window's shape), within the aspect limits.
    void fitUnitsToClient();

    int positionX = 0;
    int positionY = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    Rectangle_t<int> viewport;
    float minAspect = kDefaultMinAspect;
    float maxAspect = kDefaultMaxAspect;
    Matrix3x3 clientTransform;
    int screenWidth = 800;
    int screenHeight = 600;
    float unitWidth = 1024.0f;
    float unitHeight = 768.0f;
    int builtForWidth = 1024;
    int builtForHeight = 768;
    utf8string title = "<untitled>";
    bool fullScreen = false;
    bool active = true;
    bool minimized = false;
    bool customCursorsEnabled = true;
    MessageSender* target = nullptr;
    int currentCursor = 0;
    bool keepUnitWidth = true;
    std::unordered_map<int, std::shared_ptr<CustomCursor>> customCursors;
    std::unordered_map<int, KeshVector<const void*>> cursorRequests;
};

// The system window.
class GameWindowEx : public GameWindow {
public:
    // Builds, sizes, centres, creates and shows the window (windowed); the
    // class name is the game id. The application's variant passes its game
    // id and itself as the message target.
    static std::shared_ptr<GameWindowEx> createGameWindow(const utf8string& title, MessageSender* target,
                                                          const utf8string& className, int width, int height,
                                                          int unitWidth, int unitHeight, int builtForWidth,
                                                          int builtForHeight);
    static std::shared_ptr<GameWindowEx> createGameWindow(const utf8string& title, Application* application,
                                                          int width, int height, int unitWidth, int unitHeight,
                                                          int builtForWidth, int builtForHeight);

    GameWindowEx(MessageSender* target, const utf8string& className);
    ~GameWindowEx() override;

    void show() override;
    void setMinimized(bool value) override;
    void setFullScreen(bool value) override;
    void setTitle(const utf8string& text) override;
    void applyCursor() override;
    Rectangle_t<int> getClientRect() const override;
    void setAcceptFiles(bool accept) override;
    void reapplyFullScreen(bool value) override { setFullScreen(value); }
    Platform::HWND getHandle() const override { return handle; }
    void setFullScreenFlag(bool value) override;
    bool create() override;
    void updateViewport() override;
    Rectangle_t<int> windowRectForClient() const override;
    void destroyWindow() override;

    // Client size (the screen in full screen) and units after creation and
    // after every restore.
    void recomputeSizes();
    bool registerSessionNotification(bool on);
    void paintBlack();

    // The window procedure of the class.
    static Platform::LRESULT windowProc(Platform::HWND hwnd, Platform::UINT message, Platform::WPARAM wParam,
                                        Platform::LPARAM lParam);
    bool translateMouse(Platform::UINT message, int x, int y, Platform::WPARAM wParam);
    bool translateKey(Platform::UINT message, Platform::WPARAM wParam, Platform::LPARAM lParam);
    void translateDroppedFiles(Platform::HDROP drop);

    const utf8string& getClassName() const { return className; }
    Platform::HCURSOR getClassCursor() const { return classCursor; }
    Platform::DWORD getStyle() const { return style; }
    int getWindowedWidth() const { return windowedWidth; }
    int getWindowedHeight() const { return windowedHeight; }
    bool isTrackingMouseLeave() const { return trackingLeave; }

private:
    Platform::LRESULT handleMessage(Platform::HWND hwnd, Platform::UINT message, Platform::WPARAM wParam,
                                    Platform::LPARAM lParam);
    // A client position after the client transform: -1 outside 0 to 60000,
    // else at most the client size.
    Point_t<float> limitedClientPoint(float x, float y) const;

    utf8string className;
    Platform::HCURSOR classCursor = nullptr;
    Platform::DWORD style = 0;
    Platform::DWORD exStyle = 0;
    Platform::HWND handle = nullptr;
    bool trackingLeave = false;
    // An Alt+Return stroke switched full screen: its Return messages are
    // not sent, up to the key's release.
    bool fullScreenStroke = false;
    bool acceptFiles = false;
    int windowedWidth = 0;
    int windowedHeight = 0;
    Platform::DWORD consoleId = 0;
};

}  // namespace Kesh
