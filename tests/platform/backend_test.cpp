// The seam between the shared platform layer and its backends: what the
// shared layer hands to the installed backend and takes from it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/win32.h"

namespace Kesh::Platform {
namespace {

// A backend with a system clipboard and a cursor, recording what it is told.
class RecordingBackend : public HeadlessBackend {
public:
    // The fixture owns this log and the backend writes through a pointer, so a test reads back
    // what the shared layer handed over.
    struct Log {
        std::u16string systemClipboard;
        bool hasSystemText = false;
        std::vector<std::pair<UINT, bool>> cursors;
        std::vector<uint64_t> polls;
    };
    explicit RecordingBackend(Log* log) : log(log) {}
    void pollInput(uint64_t frames) override { log->polls.push_back(frames); }
    void showCursor(UINT id, bool visible) override { log->cursors.emplace_back(id, visible); }
    bool readSystemClipboard(std::u16string* text) override {
        // Answering false stands for a system clipboard that holds no text.
        if (!log->hasSystemText) return false;
        *text = log->systemClipboard;
        return true;
    }
    void writeSystemClipboard(const std::u16string& text) override {
        log->systemClipboard = text;
        log->hasSystemText = true;
    }

private:
    Log* log;
};

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Platform state is reset both before installing the backend and after removing it, so
        // nothing carries over between tests.
        resetForTests();
        installBackend(std::make_unique<RecordingBackend>(&log));
    }
    void TearDown() override {
        installBackend(nullptr);
        resetForTests();
    }
    RecordingBackend::Log log;
};

std::u16string readClipboardText() {
    std::u16string text;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr)) return text;
    if (HGLOBAL memory = GetClipboardData(CF_UNICODETEXT)) {
        const auto* bytes = static_cast<const uint8_t*>(GlobalLock(memory));
        // Reads little-endian UTF-16 code units in byte pairs, stopping at the first zero unit or
        // at the end of the block.
        for (size_t i = 0; i + 1 < GlobalSize(memory); i += 2) {
            const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
            if (!unit) break;
            text.push_back(unit);
        }
        GlobalUnlock(memory);
    }
    CloseClipboard();
    return text;
}

TEST_F(BackendTest, ClipboardTextGoesToAndComesFromTheSystem) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 6);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(memory));
    bytes[0] = 'h';
    bytes[2] = 'i';
    GlobalUnlock(memory);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Setting the clipboard through the shared layer reaches the backend's writeSystemClipboard,
    // which is why the log holds "hi".
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    EXPECT_EQ(log.systemClipboard, u"hi");

    // Another program changes the system clipboard: the next read sees it.
    log.systemClipboard = u"\u00e9t\u00e9";
    // Each read asks the backend again, so a change the backend reports is seen at once.
    EXPECT_EQ(readClipboardText(), u"\u00e9t\u00e9");
}

TEST_F(BackendTest, CursorChangesAndFramesReachTheBackend) {
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    // Hiding the cursor reports the current cursor, the hand, with visible set to false.
    ShowCursor(0);
    ASSERT_EQ(log.cursors.size(), 2u);
    EXPECT_EQ(log.cursors[0], std::make_pair(static_cast<UINT>(IDC_HAND), true));
    EXPECT_EQ(log.cursors[1], std::make_pair(static_cast<UINT>(IDC_HAND), false));

    // Each frame end polls the backend with a running frame count: 1, then 2.
    onFrameEnd();
    onFrameEnd();
    EXPECT_EQ(log.polls, (std::vector<uint64_t>{1, 2}));
}

}  // namespace
}  // namespace Kesh::Platform
