#pragma once
// Web addresses for the links the game opens in the browser: a record
// turned into text with percent-encoded query parameters, and a few
// functions that read the parts of an address text back.

#include <map>

#include "core/utf8string.h"

namespace Kesh {

struct Url {
    int port = 0;             // written only when above 0
    utf8string host;          // without scheme and slashes
    utf8string path;          // without the leading '/'
    utf8string scheme;        // with its "://"; empty means "http://"
    std::map<utf8string, utf8string> query;

    // scheme host [":" port] "/" path ["?" name=value ("&" name=value)*]
    utf8string toString() const;
};

// Keeps ASCII letters and digits; every other byte becomes "%XX" (upper-case
// hexadecimal), '-', '.', '_' and '~' included.
utf8string percentEncode(const utf8string& text);

// Character index of the host: after the first "://" and any further '/';
// -1 when the text holds no "://".
int getUrlHostStart(const utf8string& text);
utf8string getUrlScheme(const utf8string& text);  // the text before the host; empty without "://"
utf8string getUrlHost(const utf8string& text);    // up to the first '/' or ':' after the host start
int getUrlPort(const utf8string& text);           // 0 when there is none
utf8string getUrlPath(const utf8string& text);    // after the first '/' past the host start, query included

}  // namespace Kesh
