#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>

#include "base/KRURL.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace {

using Text = std::optional<std::string>;

struct ValidCase {
  const char* text;
  Text scheme, user, host;
  std::optional<uint16_t> port;
  std::string path;
  Text query, fragment;
};
void PrintTo(const ValidCase& c, std::ostream* out) { *out << c.text; }

class ValidURL : public testing::TestWithParam<ValidCase> {};

TEST_P(ValidURL, IsSplitIntoItsParts) {
  const ValidCase& c = GetParam();
  kr::Result<kr::Strong<KRURL>> parsed = KRURL::parse(c.text);
  ASSERT_TRUE(parsed) << parsed.error().message();
  kr::Strong<KRURL> url = *parsed;
  EXPECT_EQ(url->text(), c.text);
  EXPECT_EQ(url->scheme(), c.scheme);
  EXPECT_EQ(url->user(), c.user);
  EXPECT_EQ(url->host(), c.host);
  EXPECT_EQ(url->port(), c.port);
  EXPECT_EQ(url->path(), c.path);
  EXPECT_EQ(url->query(), c.query);
  EXPECT_EQ(url->fragment(), c.fragment);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ValidURL,
    testing::Values(
        ValidCase{"https://example.com/a/b?x=1&y=2#top", "https", {}, "example.com", {}, "/a/b", "x=1&y=2", "top"},
        ValidCase{"prefs:root=PASSWORDS&search=mail", "prefs", {}, {}, {}, "root=PASSWORDS&search=mail", {}, {}},
        ValidCase{"passwords://list?query=Mail%20App", "passwords", {}, "list", {}, "", "query=Mail%20App", {}},
        ValidCase{"http://me:secret@host:8080/", "http", "me:secret", "host", 8080, "/", {}, {}},
        ValidCase{"http://[::1]:80/x", "http", {}, "[::1]", 80, "/x", {}, {}},
        ValidCase{"file:///tmp/a%20b.txt", "file", {}, "", {}, "/tmp/a b.txt", {}, {}},
        ValidCase{"a:?", "a", {}, {}, {}, "", "", {}},
        ValidCase{"a:", "a", {}, {}, {}, "", {}, {}},
        ValidCase{"relative/path?q", {}, {}, {}, {}, "relative/path", "q", {}},
        ValidCase{"//host/only", {}, {}, "host", {}, "/only", {}, {}},
        ValidCase{"x:/p?a/b?c#d/e?f", "x", {}, {}, {}, "/p", "a/b?c", "d/e?f"}),
    [](const testing::TestParamInfo<ValidCase>& info) { return "Case" + std::to_string(info.index); });

struct InvalidCase {
  const char* text;
  const char* reason;
};
void PrintTo(const InvalidCase& c, std::ostream* out) { *out << testing::PrintToString(std::string(c.text)); }

class InvalidURL : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidURL, MakesNoURLAndSaysWhy) {
  const InvalidCase& c = GetParam();
  kr::Result<kr::Strong<KRURL>> parsed = KRURL::parse(c.text);
  ASSERT_FALSE(parsed) << c.text;
  std::string error = parsed.error().reason;
  EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
  kr::AutoreleaseScope scope;
  kr::Strong<KRString> text = KRString::make(c.text);
  EXPECT_EQ(kr::send(KRURL::classObject(), sel::URLWithString_, text.get()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InvalidURL,
    testing::Values(InvalidCase{"https://example.com/a b", "' ' is not allowed in the path at offset"},
                    InvalidCase{"https://exa mple.com/", "is not allowed in the host"},
                    InvalidCase{"http://host:99999/", "the port '99999' is not a number from 0 to 65535"},
                    InvalidCase{"http://host:8x/", "the port '8x'"},
                    InvalidCase{"x:?q=%zz", "malformed escape in the query at offset 5"},
                    InvalidCase{"x:/a%4", "malformed escape in the path"},
                    InvalidCase{"x:#a#b", "'#' is not allowed in the fragment"},
                    InvalidCase{"1x:/", "a scheme must begin with a letter"},
                    InvalidCase{":/nothing", "empty scheme"},
                    InvalidCase{"ht^tp://x", "is not allowed in the scheme"},
                    InvalidCase{"http://[::1/", "'[' without ']' in the host"},
                    InvalidCase{"caf\xC3\xA9:", "byte 0xC3 is not allowed in the scheme"},
                    InvalidCase{"http://h/\n", "byte 0x0A is not allowed in the path"}),
    [](const testing::TestParamInfo<InvalidCase>& info) { return "Case" + std::to_string(info.index); });

TEST(URL, MessagesAnswerWithTheParts) {
  kr::AutoreleaseScope scope;
  KRURL* url = kr::send(KRURL::classObject(), sel::URLWithString_, KR_STR("https://example.com:443/a%2Fb?q#f"));
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(kr::send(url, sel::absoluteString)->text(), "https://example.com:443/a%2Fb?q#f");
  EXPECT_EQ(kr::send(url, sel::description)->text(), "https://example.com:443/a%2Fb?q#f");
  EXPECT_EQ(kr::send(url, sel::scheme)->text(), "https");
  EXPECT_EQ(kr::send(url, sel::host)->text(), "example.com");
  EXPECT_EQ(kr::send(url, sel::port)->longLongValue(), 443);
  EXPECT_EQ(kr::send(url, sel::path)->text(), "/a/b");
  EXPECT_EQ(kr::send(url, sel::query)->text(), "q");
  EXPECT_EQ(kr::send(url, sel::fragment)->text(), "f");
  EXPECT_FALSE(kr::send(url, sel::isFileURL));

  KRURL* bare = kr::send(KRURL::classObject(), sel::URLWithString_, KR_STR("x:y"));
  EXPECT_EQ(kr::send(bare, sel::host), nullptr);
  EXPECT_EQ(kr::send(bare, sel::port), nullptr);
  EXPECT_EQ(kr::send(bare, sel::query), nullptr);
  EXPECT_EQ(kr::send(KRURL::classObject(), sel::URLWithString_, nullptr), nullptr);
}

TEST(URL, EqualityGoesByTheText) {
  kr::Strong<KRURL> a = KRURL::make("x:/a"), same = KRURL::make("x:/a"), other = KRURL::make("x:/b");
  EXPECT_TRUE(kr::send(a, sel::isEqual_, same.get()));
  EXPECT_EQ(kr::send(a, sel::hash), kr::send(same, sel::hash));
  EXPECT_FALSE(kr::send(a, sel::isEqual_, other.get()));
}

TEST(URL, FileURLEscapesEachSegmentAndReadsBackThePath) {
  kr::AutoreleaseScope scope;
  KRURL* url = kr::send(KRURL::classObject(), sel::fileURLWithPath_, KR_STR("/private/var/tmp/log #1?.txt"));
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(url->text(), "file:///private/var/tmp/log%20%231%3F.txt");
  EXPECT_EQ(url->path(), "/private/var/tmp/log #1?.txt");
  EXPECT_TRUE(kr::send(url, sel::isFileURL));

  char directory[4096];
  ASSERT_NE(getcwd(directory, sizeof directory), nullptr);
  kr::Strong<KRURL> relative = KRURL::makeFileURL("logs/a");
  EXPECT_EQ(relative->path(), std::string(directory) + "/logs/a");
}

TEST(URL, PercentEncodingRoundTripsEveryByte) {
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  std::string encoded = kr::percentEncoded(every);
  EXPECT_TRUE(KRURL::make("x:?q=" + encoded)) << "an encoded value is a valid query";
  EXPECT_EQ(kr::percentDecoded(encoded), every);
  EXPECT_EQ(kr::percentEncoded("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
  EXPECT_EQ(kr::percentEncoded("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(kr::percentDecoded("%4"), std::nullopt);
  EXPECT_EQ(kr::percentDecoded("%G0"), std::nullopt);
}

}  // namespace
