#include "sprites/text_format.h"

#include <gtest/gtest.h>

using namespace Kesh;

TEST(TextFormat, ConversionsMatchTheirArgumentsOrStayText) {
    struct Case {
        const char* format;
        std::string expected;
    } cases[] = {
        {"%d coins", "12 coins"},
        {"%s", "%s"},        // an int for a text: left as text
        {"%n%d", "%n%d"},    // "%n" never writes: it takes the 12 and stays text; %d has none left
        {"%05d|%%", "00012|%"},
        {"%ld", "12"},
        {"%*d", "%*d"},
        {"100%", "100%"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatChecked(c.format, {12}).bytes(), c.expected) << c.format;

    EXPECT_EQ(formatChecked("%s has %d of %.1f", {"Ann", 3, 4.25}).bytes(), "Ann has 3 of 4.2");
    EXPECT_EQ(formatChecked("%s %s", {"one"}).bytes(), "one %s");  // too few arguments
    EXPECT_EQ(formatChecked("%d", {"text"}).bytes(), "%d");
    EXPECT_EQ(formatChecked("%.2f", {2}).bytes(), "2.00");  // a whole number is a number
    EXPECT_EQ(formatChecked("%c%c", {65, utf8string("B")}).bytes(), "A%c");
    std::string big(600, 'x');
    EXPECT_EQ(formatChecked("<%s>", {big.c_str()}).bytes(), "<" + big + ">");
}
