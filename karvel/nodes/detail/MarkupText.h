// Escaping text for the node markup and decoding it again.
//
// Escaped: '"' '&' '\'' '<' '>' as "&quot;" "&amp;" "&apos;" "&lt;" "&gt;";
// '=' and '\' as "&#x3D;" and "&#x5C;" (the reader drops '=' in text and the
// decoder reads backslash escapes); bytes below 32, 127 and from 128 up as
// "&#xHH;" with two upper-case digits. Every other byte stays.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace karvel {

// Appends `text` escaped to `out`; returns the number of bytes appended.
// With `backslashEscapes` a backslash before b, f, n, r or t stands for
// backspace, form feed, line feed, carriage return or tab (written as its
// reference) and any other backslash is kept as it is.
std::size_t AppendMarkupEscaped(std::string& out, std::string_view text, bool backslashEscapes);

// Decodes the zero-terminated `text` into `out` (room for strlen(text) + 1
// bytes: decoding never lengthens), terminating it:
//  - "&#" with an optional 'x', then hexadecimal digits (their last two
//    give the byte; none, or the byte 0, write nothing) and an optional ';'
//    that ends the reference;
//  - "&lt;" "&gt;" "&amp;" "&apos;" "&quot;";
//  - any other '&' is dropped with the character after it (one step), a
//    final '&' alone;
//  - a backslash before b, f, n, r or t is that control character; other
//    backslashes stay.
// Never reads past the terminating zero. Returns the number of steps (each
// written character, reference, entity or dropped pair is one); `*written`
// receives the number of bytes written when not null.
int DecodeMarkup(const char* text, char* out, std::size_t* written);

// Whether `name` can stand as a tag or attribute name in the markup and
// read back as itself: not empty, and none of its bytes a blank, a byte
// below 32, 127, '"', '<', '>', '=' or '/' (which end a name or a tag).
bool IsMarkupName(std::string_view name);
// Whether the byte `c` may stand in such a name.
inline bool IsMarkupNameByte(unsigned char c) {
  return c > ' ' && c != 127 && c != '"' && c != '<' && c != '>' && c != '=' && c != '/';
}

}  // namespace karvel
