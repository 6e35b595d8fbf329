#pragma once
// printf-style formatting of texts that come from data (the text table),
// with typed arguments: a conversion whose argument has another type, a
// conversion without an argument left, "%n", "*" widths and unknown
// conversions are copied as text instead of reading memory that is not
// there. "%%" is a percent sign.

#include <initializer_list>
#include <string>
#include <variant>

#include "core/utf8string.h"

namespace Kesh {

class TextArg {
public:
    TextArg(int value) : value_(static_cast<long long>(value)) {}            // NOLINT: implicit on purpose
    TextArg(unsigned value) : value_(static_cast<long long>(value)) {}       // NOLINT
    TextArg(long long value) : value_(value) {}                             // NOLINT
    TextArg(double value) : value_(value) {}                                // NOLINT
    TextArg(const char* value) : value_(std::string(value ? value : "")) {} // NOLINT
    TextArg(const utf8string& value) : value_(value.bytes()) {}             // NOLINT

    const std::variant<long long, double, std::string>& value() const { return value_; }

private:
    std::variant<long long, double, std::string> value_;
};

// Conversions: d i u x X o c take whole numbers; f F e E g G take numbers;
// s takes a text. Flags, width and precision are honoured. Each conversion
// uses the next argument, also when it is left as text.
utf8string formatChecked(const utf8string& format, std::initializer_list<TextArg> args);

}  // namespace Kesh
