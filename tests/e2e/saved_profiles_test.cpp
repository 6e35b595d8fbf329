// The saved profiles the tests start from, made by their builder.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/saved_profiles.h"

namespace {

TEST(SavedProfiles, TheBuilderMakesTheCommittedFiles) {
    for (const auto& [episode, day] : KeshProfiles::starts()) {
        const std::string file = KeshTest::sourceDir() + "/tests/e2e/saved_profiles/episode" +
                                 std::to_string(episode) + "-day" + std::to_string(day) + ".lua";
        EXPECT_EQ(KeshProfiles::savedProfileText(episode, day), KeshTest::readFile(file)) << file;
    }
    EXPECT_EQ(KeshProfiles::starts().size(), 12u);
}

}  // namespace
