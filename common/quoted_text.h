// User text as a one-line message shows it: the one way every layer quotes
// what a user typed or named (an option's value, a field's text, a gear
// item, a file name).
//
//   QuoteUserText("20-80/0")        -> "'20-80/0'"
//   QuoteUserText("x\ty\x1b[2J")    -> "'x\\ty\\x1b[2J'"
//   QuoteUserText(100000 x "7")     -> "'7777...7'... (100000 bytes)"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tervane {

// How much of a text a quotation shows, in bytes of what it shows.
inline constexpr std::size_t kQuotedTextChars = 40;

// In single quotes, control characters and bytes that are no UTF-8 escaped
// ("\t", "\x1b", "\u202e" for the code points that move the cursor or
// reorder what a terminal shows), and cut once what is shown reaches
// kQuotedTextChars bytes, with the text's length in bytes after it.
std::string QuoteUserText(std::string_view text);

// The same escaping without the quotes, cut once it reaches maxChars bytes
// ("..." after a cut): for a longer text such as a parser's own message.
std::string EscapeForMessage(std::string_view text, std::size_t maxChars);

}  // namespace tervane
