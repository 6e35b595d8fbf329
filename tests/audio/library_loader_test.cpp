// Libraries loaded at first need: a library or function that is missing is
// named, and a failed load changes none of the pointers.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include <ogg/ogg.h>

#include "audio/library_loader.h"

TEST(LibraryLoader, WhatIsMissingIsNamedAndAFailedLoadChangesNothing) {
    using Function = int (*)(ogg_sync_state*);
    struct Case {
        const char* library;
        const char* second;  // the name of the table's second function
        std::string error;   // empty: loads
    };
    const Case cases[] = {
        {"libkesh-missing.so.1", "ogg_sync_clear", "cannot load libkesh-missing.so.1"},
        {"libogg.so.0", "kesh_missing_function", "libogg.so.0 has no function kesh_missing_function"},
        {"libogg.so.0", "ogg_sync_clear", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.library) + " " + c.second);
        Function first = nullptr;
        Function second = nullptr;
        const Kesh::LibraryFunction table[] = {{"ogg_sync_init", &first}, {c.second, &second}};
        std::string error;
        const bool loaded = Kesh::loadLibraryFunctions(c.library, table, error);
        EXPECT_EQ(loaded, c.error.empty());
        if (!loaded) {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
            EXPECT_EQ(first, nullptr);
            EXPECT_EQ(second, nullptr);
            continue;
        }
        // The library's own functions, which work.
        void* library = dlopen(c.library, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(reinterpret_cast<void*>(first), dlsym(library, "ogg_sync_init"));
        EXPECT_EQ(reinterpret_cast<void*>(second), dlsym(library, "ogg_sync_clear"));
        dlclose(library);
        ogg_sync_state sync;
        EXPECT_EQ(first(&sync), 0);
        EXPECT_EQ(second(&sync), 0);
    }
}
