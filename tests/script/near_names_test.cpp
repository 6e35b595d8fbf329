// What a misspelt name most likely meant: the setup keys' rule (an edit or
// two) and the stricter one for fields assigned on live nodes (one slip of
// the fingers, a letter added at either end or a capital changed not
// counting).

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "script/near_names.h"

using namespace Kesh;

TEST(NearNames, ASlipIsOneLetterChangedDroppedPutInOrSwappedOrTheCase) {
    struct Case {
        const char* key;
        const char* name;
        bool slip;
    };
    const Case cases[] = {
        {"vsible", "visible", true},     // dropped
        {"visibel", "visible", true},    // swapped
        {"visable", "visible", true},    // changed
        {"visiible", "visible", true},   // doubled
        {"Visible", "visible", true},    // the case
        {"VISIBLE", "visible", true},
        {"imagee", "image", false},      // a letter at the end: a name of its own ("images")
        {"images", "image", false},
        {"ximage", "image", false},
        {"visible", "visible", false},   // the name itself
        {"vsibl", "visible", false},     // two slips
        {"tex", "text", false},          // too short to tell
        {"nmae", "name", true},
        {"vasable", "visible", false},   // two letters changed, apart
        {"visxyle", "visible", false},   // two neighbours changed, not swapped
        {"vsiible", "visible", true},    // the first two swapped
        {"onclick", "onClick", true},
        {"scaled", "scaleY", false},     // a capital changed: a name of its own
        {"scaleZ", "scaleY", true},      // a capital for a capital
        {"handleComand", "handleCommand", true},
        {"onMouseLeftdown", "onMouseLeftDown", true},
    };
    for (const Case& c : cases) EXPECT_EQ(isSlipOf(c.key, c.name), c.slip) << c.key << " / " << c.name;
}

TEST(NearNames, AMisspeltKeyIsTheNearestNameWithinItsEdits) {
    const std::set<std::string> names = {"color", "textScale", "onClick", "x"};
    EXPECT_EQ(misspeltKey("colour", names), "color");
    EXPECT_EQ(misspeltKey("textScal", names), "textScale");
    EXPECT_EQ(misspeltKey("onclick", names), "onClick") << "the case alone";
    EXPECT_EQ(misspeltKey("score", names), "");
    EXPECT_EQ(misspeltKey("xx", names), "") << "too short to tell";
    EXPECT_EQ(editDistance("visible", "vsibel"), 2u);
}
