/*
 * Expands printf-style directives in a text against a list of typed arguments. Each directive's
 * piece is built with snprintf only when the argument's held type suits the conversion letter;
 * otherwise the directive is copied as it stands. Arguments are used up in order, one per
 * directive, whether or not the directive was formatted.
 */
#include "sprites/text_format.h"

#include <cstdio>
#include <cstring>

namespace Kesh {

namespace {

// Formats one conversion directive (from "%" to the conversion letter) with one
// value through snprintf.
template <typename T>
void appendFormatted(std::string& out, const std::string& directive, T value) {
    // The 128-byte buffer covers the usual case in one call. A longer result is measured by the
    // first call's return value and rendered again into a buffer one byte larger, which leaves
    // room for the terminator.
    char small[128];
    int n = std::snprintf(small, sizeof small, directive.c_str(), value);
    // A negative return means snprintf failed, and nothing is appended for this directive.
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), directive.c_str(), value);
    out.append(big.data(), static_cast<size_t>(n));
}

}  // namespace

utf8string formatChecked(const utf8string& format, std::initializer_list<TextArg> args) {
    const std::string& f = format.bytes();
    std::string out;
    const TextArg* next = args.begin();
    size_t i = 0;
    while (i < f.size()) {
        if (f[i] != '%') {
            out += f[i++];
            continue;
        }
        // "%%" becomes one percent sign and uses up no argument.
        if (i + 1 < f.size() && f[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // Flags, width, precision; length modifiers are dropped (the
        // argument's own type decides).
        size_t j = i + 1;
        while (j < f.size() && std::strchr("-+ #0", f[j])) ++j;
        while (j < f.size() && f[j] >= '0' && f[j] <= '9') ++j;
        if (j < f.size() && f[j] == '.') {
            ++j;
            while (j < f.size() && f[j] >= '0' && f[j] <= '9') ++j;
        }
        const size_t flagsEnd = j;
        while (j < f.size() && std::strchr("hlLqjzt", f[j])) ++j;
        // A directive that runs off the end of the format is copied as text from its "%" onward,
        // and scanning stops.
        if (j >= f.size()) {
            out.append(f, i, std::string::npos);
            break;
        }
        const char conv = f[j];
        const std::string text = f.substr(i, j + 1 - i);
        // The directive keeps "%", flags, width and precision but drops length modifiers, since
        // the code appends its own: "%5ld" with 42 becomes "%5lld" and yields "   42".
        const std::string directive = f.substr(i, flagsEnd - i);
        const TextArg* arg = next != args.end() ? next++ : nullptr;
        bool done = false;
        // Whole-number conversions accept only a long long, so a double given to %d stays as text.
        // Floating conversions accept both types and widen integers: "%.1f" with 3 gives "3.0".
        if (arg && std::strchr("diuxXoc", conv)) {
            if (const long long* v = std::get_if<long long>(&arg->value())) {
                if (conv == 'c')
                    appendFormatted(out, directive + "c", static_cast<int>(*v));
                else
                    appendFormatted(out, directive + "ll" + conv, *v);
                done = true;
            }
        } else if (arg && std::strchr("fFeEgG", conv)) {
            if (const double* v = std::get_if<double>(&arg->value())) {
                appendFormatted(out, directive + conv, *v);
                done = true;
            } else if (const long long* w = std::get_if<long long>(&arg->value())) {
                appendFormatted(out, directive + conv, static_cast<double>(*w));
                done = true;
            }
        } else if (arg && conv == 's') {
            if (const std::string* v = std::get_if<std::string>(&arg->value())) {
                appendFormatted(out, directive + "s", v->c_str());
                done = true;
            }
        }
        // An unmatched directive is copied in full, length modifiers included, while its argument
        // stays used up.
        if (!done) out += text;
        i = j + 1;
    }
    return utf8string(out);
}

}  // namespace Kesh
