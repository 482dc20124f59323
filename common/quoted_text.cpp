#include "common/quoted_text.h"

namespace tervane {

namespace {

struct Escaped {
    std::string text;
    bool cut = false;
};

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.push_back(kHex[(value >> shift) & 0xf]);
}

// Length of the valid UTF-8 sequence at the start of text and its code
// point, or 0 when it is not one.
std::size_t Utf8Sequence(std::string_view text, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    const unsigned lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;   // no overlong form
        high = lead == 0xed ? 0x9f : 0xbf;  // no surrogate
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;  // not above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    codePoint = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3f);
    }
    return length;
}

// Code points that move the cursor or reorder what a terminal shows.
bool IsInvisibleControl(char32_t c) {
    return (c >= 0x80 && c <= 0x9f) || (c >= 0x200b && c <= 0x200f) ||
           (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0xfeff;
}

Escaped Escape(std::string_view text, std::size_t maxChars) {
    Escaped result;
    while (!text.empty()) {
        if (result.text.size() >= maxChars) {
            result.cut = true;
            break;
        }
        const auto c = static_cast<unsigned char>(text.front());
        if (c < 0x80) {
            if (c == '\t')
                result.text += "\\t";
            else if (c == '\n')
                result.text += "\\n";
            else if (c == '\r')
                result.text += "\\r";
            else if (c < 0x20 || c == 0x7f)
                AppendHex(result.text, "\\x", c, 2);
            else
                result.text.push_back(static_cast<char>(c));
            text.remove_prefix(1);
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = Utf8Sequence(text, codePoint);
        if (length == 0) {
            AppendHex(result.text, "\\x", c, 2);
            text.remove_prefix(1);
        } else {
            if (IsInvisibleControl(codePoint))
                AppendHex(result.text, "\\u", static_cast<unsigned>(codePoint), 4);
            else
                result.text.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return result;
}

}  // namespace

std::string QuoteUserText(std::string_view text) {
    const Escaped escaped = Escape(text, kQuotedTextChars);
    // Appended piece by piece: "'" + std::string(...) trips a false
    // -Wrestrict in GCC 12 at -O3.
    std::string quoted(1, '\'');
    quoted.append(escaped.text);
    quoted.push_back('\'');
    if (escaped.cut) {
        quoted.append("... (");
        quoted.append(std::to_string(text.size()));
        quoted.append(" bytes)");
    }
    return quoted;
}

std::string EscapeForMessage(std::string_view text, std::size_t maxChars) {
    Escaped escaped = Escape(text, maxChars);
    if (escaped.cut)
        escaped.text.append("...");
    return escaped.text;
}

}  // namespace tervane
