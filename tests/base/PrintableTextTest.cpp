#include <gtest/gtest.h>

#include <string>

#include "base/PrintableText.h"

namespace {

struct EscapeCase {
  const char* what;
  std::string text;
  std::string printed;
};
void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.what; }

class PrintableText : public testing::TestWithParam<EscapeCase> {};

TEST_P(PrintableText, ShowsWhatATerminalWouldActOnAsAVisibleEscape) {
  EXPECT_EQ(kr::printable(GetParam().text), GetParam().printed);
  std::string out = "kept:";
  kr::appendPrintable(out, GetParam().text);
  EXPECT_EQ(out, "kept:" + GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrintableText,
    testing::Values(
        EscapeCase{"plain text", "Mail 2.0: a-b_c/d", "Mail 2.0: a-b_c/d"},
        EscapeCase{"empty", "", ""},
        EscapeCase{"a forged line", "x\n<3>horoland quit unexpectedly", "x\\n<3>horoland quit unexpectedly"},
        EscapeCase{"carriage return and tab", "a\rb\tc", "a\\rb\\tc"},
        EscapeCase{"NUL", std::string("a\0b", 3), "a\\x00b"},
        EscapeCase{"ESC and a cursor sequence", "\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        EscapeCase{"the last C0 control", "\x1f", "\\x1F"},
        EscapeCase{"DEL", "a\x7f", "a\\x7F"},
        EscapeCase{"a backslash stays unambiguous", "a\\nb", "a\\\\nb"},
        EscapeCase{"raw C1 controls", "\x80 \x85 \x9b[31m \x9f", "\\x80 \\x85 \\x9B[31m \\x9F"},
        EscapeCase{"C1 controls written as UTF-8", "\xc2\x80 \xc2\x85 \xc2\x9b \xc2\x9f", "\\u0080 \\u0085 \\u009B \\u009F"},
        EscapeCase{"the first character after the C1 block", "\xc2\xa0", "\xc2\xa0"},
        EscapeCase{"bidirectional embeddings and overrides", "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae",
                   "\\u202A\\u202B\\u202C\\u202D\\u202E"},
        EscapeCase{"bidirectional isolates", "\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
                   "\\u2066\\u2067\\u2068\\u2069"},
        EscapeCase{"neighbours of the bidirectional controls", "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
                   "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
        EscapeCase{"letters of other scripts, whose bytes include 0x80-0x9F", "caf\xc3\xa9 \xc4\x81 \xe6\x97\xa5 \xf0\x9f\x90\xa6",
                   "caf\xc3\xa9 \xc4\x81 \xe6\x97\xa5 \xf0\x9f\x90\xa6"},
        EscapeCase{"a sequence cut off at the end", "ab\xe2\x80", "ab\\xE2\\x80"},
        EscapeCase{"an overlong encoding of a line feed", "\xc0\x8a", "\\xC0\\x8A"},
        EscapeCase{"an overlong three-byte form of a C1 control", "\xe0\x82\x85", "\\xE0\\x82\\x85"},
        EscapeCase{"an encoded surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        EscapeCase{"beyond the last code point", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        EscapeCase{"stray bytes", "\xff\xfe", "\\xFF\\xFE"}));

}  // namespace
