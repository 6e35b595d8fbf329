// Web address records and reading address texts back.

#include <gtest/gtest.h>

#include "files/url.h"

using namespace Kesh;

TEST(Url, ToString) {
    Url url;
    url.host = "h";
    url.path = "p";
    EXPECT_EQ(url.toString().bytes(), "http://h/p");
    url.port = 8080;
    EXPECT_EQ(url.toString().bytes(), "http://h:8080/p");
    url.port = -1;
    url.scheme = "https://";
    url.query["a"] = "x y";
    EXPECT_EQ(url.toString().bytes(), "https://h/p?a=x%20y");
    url.query["b c"] = "\xC3\xA9-._~";
    EXPECT_EQ(url.toString().bytes(), "https://h/p?a=x%20y&b%20c=%C3%A9%2D%2E%5F%7E");
}

// Only ASCII letters and digits pass through; everything else becomes %XX with upper-case hex.
TEST(Url, PercentEncode) {
    EXPECT_EQ(percentEncode("AZaz09").bytes(), "AZaz09");
    EXPECT_EQ(percentEncode("a b/\xFF").bytes(), "a%20b%2F%FF");
    EXPECT_EQ(percentEncode("").bytes(), "");
}

TEST(Url, ReadingParts) {
    const struct {
        const char* text;
        int hostStart;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"http://h:81/a/b?c=d", 7, "http://", "h", 81, "a/b?c=d"},
        {"https:///host/x", 9, "https:///", "host", 0, "x"},
        {"host.com/path:1", -1, "", "host.com", 0, "path:1"},
        {"host:99", -1, "", "host", 99, ""},
        {"file://", 7, "file://", "", 0, ""},
        {"\xC3\xA9://h", 4, "\xC3\xA9://", "h", 0, ""},
        {"http://h:x/", 7, "http://", "h", 0, ""},
        {"", -1, "", "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(getUrlHostStart(c.text), c.hostStart);
        EXPECT_EQ(getUrlScheme(c.text).bytes(), c.scheme);
        EXPECT_EQ(getUrlHost(c.text).bytes(), c.host);
        EXPECT_EQ(getUrlPort(c.text), c.port);
        EXPECT_EQ(getUrlPath(c.text).bytes(), c.path);
    }
}
