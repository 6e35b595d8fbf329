/*
 * Builds address text from a Url record and reads the parts of an address text back out. Each
 * reader starts from the host position found by hostStartByte: just past the first "://" and any
 * further slashes. Host, port and path fall back to byte 0 when the text has no "://". All readers
 * work on the raw UTF-8 bytes; only getUrlHostStart turns its byte offset into a character count.
 */
#include "files/url.h"

#include <string>

namespace Kesh {

namespace {

// Byte offset of the host, npos without "://".
size_t hostStartByte(const std::string& s) {
    size_t at = s.find("://");
    if (at == std::string::npos) return at;
    at += 3;
    while (at < s.size() && s[at] == '/') ++at;
    return at;
}

// Where reading the host and what follows it begins: the host start, or
// the beginning when the text has no "://".
size_t hostFrom(const std::string& s) {
    const size_t at = hostStartByte(s);
    return at == std::string::npos ? 0 : at;
}

}  // namespace

utf8string Url::toString() const {
    // A stored scheme is used as it is, so it must already end in "://".
    utf8string text = scheme.empty() ? utf8string("http://") : scheme;
    text += host;
    if (port > 0) text += ":" + utf8string::fromInt(port);
    text += "/";
    text += path;
    if (!query.empty()) {
        text += "?";
        bool first = true;
        // std::map iterates in key order, so parameters come out sorted by name, not in the order
        // they were added.
        for (const auto& [name, value] : query) {
            if (!first) text += "&";
            first = false;
            text += percentEncode(name) + "=" + percentEncode(value);
        }
    }
    return text;
}

utf8string percentEncode(const utf8string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Works per byte, so a two-byte UTF-8 character becomes two %XX groups.
    for (unsigned char c : text.bytes()) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High nibble first, then low: byte 0xC3 gives "%C3".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return utf8string(out);
}

int getUrlHostStart(const utf8string& text) {
    const std::string& s = text.bytes();
    const size_t at = hostStartByte(s);
    if (at == std::string::npos) return -1;
    int index = 0;  // characters before the host: bytes that begin a character
    for (size_t i = 0; i < at; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++index;
    return index;
}

utf8string getUrlScheme(const utf8string& text) {
    const std::string& s = text.bytes();
    const size_t at = hostStartByte(s);
    if (at == std::string::npos) return utf8string();
    return utf8string(s.substr(0, at));
}

utf8string getUrlHost(const utf8string& text) {
    const std::string& s = text.bytes();
    const size_t from = hostFrom(s);
    // Without '/' or ':' after the start, the host runs to the end of the text.
    const size_t end = s.find_first_of("/:", from);
    return utf8string(s.substr(from, end == std::string::npos ? std::string::npos : end - from));
}

int getUrlPort(const utf8string& text) {
    const std::string& s = text.bytes();
    const size_t from = hostFrom(s);
    const size_t colon = s.find(':', from);
    const size_t slash = s.find('/', from);
    // A ':' counts only when no '/' comes before it, so "a.b/x:9" has port 0.
    if (colon == std::string::npos || (slash != std::string::npos && slash < colon)) return 0;
    const size_t end = s.find('/', colon + 1);
    return utf8string(s.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1)).toInt();
}

utf8string getUrlPath(const utf8string& text) {
    const std::string& s = text.bytes();
    // Without "://" the search starts at byte 0, so "a.b/c/d" gives the path "c/d".
    const size_t slash = s.find('/', hostFrom(s));
    if (slash == std::string::npos) return utf8string();
    return utf8string(s.substr(slash + 1));
}

}  // namespace Kesh
