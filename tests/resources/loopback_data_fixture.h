#pragma once
// A scratch data folder made current for the test, with the sound kit on
// its loopback output (it mixes into memory, so no audio device is needed).
// Subclasses drop their application before calling TearDown.

#include <gtest/gtest.h>

#include <string>

#include "audio/sound_kit.h"
#include "platform/win32.h"
#include "support/test_support.h"

namespace ResourceTest {

class LoopbackDataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Kesh::SoundKit::instance().shutdown();
        Kesh::SoundKit::instance().setOutput(Kesh::SoundKit::Output::Loopback);
        savedCwd_ = Kesh::Platform::GetCurrentDirectory();
        Kesh::Platform::SetCurrentDirectory(dir.path());
    }
    void TearDown() override {
        Kesh::Platform::SetCurrentDirectory(savedCwd_);
        Kesh::SoundKit::instance().shutdown();
        Kesh::SoundKit::instance().setOutput(Kesh::SoundKit::Output::Device);
    }
    // The content of a file of the source tree.
    static std::string sourceFile(const std::string& relative) {
        return KeshTest::readFile(KeshTest::sourceDir() + "/" + relative);
    }

    KeshTest::TempDir dir;

private:
    std::string savedCwd_;
};

}  // namespace ResourceTest
