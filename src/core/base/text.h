// Texts of the program: GBK byte strings with 1-based byte positions.
#pragma once

#include <QByteArray>
#include <QString>
#include <climits>

namespace zv {

// A text is a sequence of GBK bytes; a byte of 0x80 or more starts a two-byte
// character. Lengths and positions count bytes; positions start at 1.
using Text = QByteArray;
// A byte string may hold zero bytes.
using Bytes = QByteArray;

// Marks an omitted position argument of findTextReverse.
inline constexpr int WholeText = INT_MAX;

int textLength(const Text& t);
Text textLeft(const Text& t, int n);
Text textRight(const Text& t, int n);
Text textMid(const Text& t, int p, int n);
// Position of the first occurrence of s at or after p (p <= 1: whole text); -1 if none.
int findText(const Text& t, const Text& s, int p = 1, bool ignoreCase = false);
// Position of the last occurrence of s lying entirely within bytes 1..p-1; -1 if none.
int findTextReverse(const Text& t, const Text& s, int p = WholeText, bool ignoreCase = false);
Text replaceTextAt(const Text& t, int p, int n, const Text& r = {});
// True when every byte is 0 to 9 (an empty text too).
bool allAsciiDigits(const Text& t);

// The text with each control character written as an escape (\n, \t,
// \x1b, \u202e for a mark that turns the direction of the text), so that a
// note or an input quoted in a message keeps to its line and never reaches
// the terminal as a command.
QString printable(const QString& s);

// What a Chinese input method types in its full-width mode, as the ASCII the
// parsers read: the full-width forms U+FF01 to U+FF5E (０ to ９, ＋, ／, ，,
// －, ：…) and the ideographic space. A text without them comes back as it is.
QString halfWidth(const QString& typed);

// GBK conversions to and from the toolkit's strings.
Text gbk(const QString& s);
// A number or a period as typed, as the bytes the parsers read: halfWidth,
// then GBK.
Text typedText(const QString& typed);
Text gbk(const char* utf8);
QString fromGbk(const Text& t);

} // namespace zv
