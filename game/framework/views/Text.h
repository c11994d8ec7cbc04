/*
 * Fills numbered markers in a text pattern in a single pass, so markers inside an inserted
 * argument are not replaced in turn.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace Zumbra::Velk::Common {

/// Replaces {0}, {1}, ... in `pattern` with the arguments in order; unknown markers stay as they are.
inline std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A marker is exactly three characters with one digit, so {10} is copied unchanged.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - '0');
            if (index < args.size()) {
                out.append(*(args.begin() + index));
                // Skips the digit; the loop's own increment passes the closing brace.
                i += 2;
                continue;
            }
        }
        out.push_back(pattern[i]);
    }
    return out;
}

} // namespace Zumbra::Velk::Common
