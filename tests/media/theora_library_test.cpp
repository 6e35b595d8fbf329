// libtheoradec is loaded when the first video is opened: a library or
// function that is missing is named, and a failed load leaves the functions
// as they were.

#include <gtest/gtest.h>

#include <string>

#include "media/video/theora_library.h"

TEST(TheoraLibrary, WhatIsMissingIsNamed) {
    struct Case {
        const char* library;
        std::string error;
    };
    const Case cases[] = {
        {"libkesh-missing.so.1", "cannot load libkesh-missing.so.1"},
        {"libogg.so.0", "libogg.so.0 has no function th_info_init"},
    };
    const auto before = Kesh::th_decode_alloc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        std::string error;
        EXPECT_FALSE(Kesh::loadTheoraLibrary(c.library, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(Kesh::th_decode_alloc, before);
    }
    std::string error;
    EXPECT_TRUE(Kesh::theoraLibraryLoaded(error)) << error;
    EXPECT_NE(Kesh::th_decode_alloc, nullptr);
    EXPECT_NE(Kesh::th_decode_ycbcr_out, nullptr);
}
