// One running instance per game id: the first instance holds a named mutex;
// a second one hands its command line to the first instance's window (found
// by its class, the game id), brings that window back and to the front, and
// then stops.

#include <string>

#include "application/engine_application.h"
#include "window/game_window.h"
#include "platform/win32.h"

namespace Kesh {

namespace {

constexpr Platform::WPARAM kCopyDataSender = 1234;

}  // namespace

bool EngineApplication::checkSingleInstance() {
    using namespace Platform;
    instanceMutex = CreateMutex(nullptr, 1, gameId.c_str());
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    if (instanceMutex) {
        ReleaseMutex(instanceMutex);
        CloseHandle(instanceMutex);
        instanceMutex = nullptr;
    }
    HWND first = FindWindow(gameId.c_str(), nullptr);
    if (first) {
        const std::string commandLine = GetCommandLine();
        if (!commandLine.empty()) {
            // The text with its terminating zero, and not a unit more.
            std::u16string units = utf8ToWide(utf8string(commandLine));
            units.push_back(u'\0');
            COPYDATASTRUCT data;
            data.dwData = kCopyDataTextId;
            data.cbData = static_cast<DWORD>(units.size() * sizeof(char16_t));
            data.lpData = units.data();
            SendMessage(first, WM_COPYDATA, kCopyDataSender, reinterpret_cast<LPARAM>(&data));
        }
        ShowWindow(first, SW_RESTORE);
        SystemParametersInfo(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
        SetForegroundWindow(first);
    }
    return true;
}

}  // namespace Kesh
