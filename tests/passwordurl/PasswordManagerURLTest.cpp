// The password-list URL: its form, the escaping that keeps every value inside its query item,
// and the requests that make no URL.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/KRMutableDictionary.h"
#include "base/KRNumber.h"
#include "passwordurl/KZTPasswordManagerURL.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"
#include "runtime/Weak.h"
#include "support/Diagnostics.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Stores the pairs one by one in the vector's order, which the expected URLs rely on. Pairs in a
// vector, rather than a map, keep that order and let a test use a key that is not a string. The
// message takes the value before the key, the reverse of the pair.
kr::Strong<KRMutableDictionary> requestOf(const std::vector<std::pair<KRObject*, KRObject*>>& entries) {
  kr::Strong<KRMutableDictionary> request = kr::create<KRMutableDictionary>();
  for (const auto& [key, value] : entries) kr::send(request, sel::setObject_forKeyedSubscript_, value, key);
  return request;
}

// The result is borrowed: the URL comes back autoreleased, so the caller needs an open
// AutoreleaseScope and must not use the pointer after that scope ends.
KRURL* urlFor(KRDictionary* request) {
  return kr::send(KZTPasswordManagerURL::classObject(), sel::passwordManagerURLWithDictionary_, request);
}

// The query items of `url`, split at '&' and '=' and then decoded.
Entries queryItems(KRURL* url) {
  Entries items;
  // No query at all gives an empty list. An empty query that is present goes on to the loop, which
  // runs once and reports an item without '='.
  if (!url->query()) return items;
  std::string query = *url->query();
  std::size_t start = 0;
  // The bound is inclusive so that a stray '&' at the end shows up. For "a=1&" the size is 4 and
  // start becomes 4, so one more round reads an empty item and fails the '=' check; for "a=1"
  // start becomes 4, past the size of 3, and the loop ends.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string item = query.substr(start, end - start);
    // Splitting has to come before decoding, or an escaped '&' or '=' inside a value would be
    // taken for a separator.
    std::size_t equals = item.find('=');
    EXPECT_NE(equals, std::string::npos) << item;
    auto key = kr::percentDecoded(item.substr(0, equals));
    // If '=' was missing, equals is npos and equals + 1 wraps to 0, so key and value both become
    // the whole item and the reading goes on after the recorded failure.
    auto value = kr::percentDecoded(item.substr(equals + 1));
    EXPECT_TRUE(key && value) << item;
    items.emplace_back(key.value_or("?"), value.value_or("?"));
    start = end + 1;
  }
  return items;
}

TEST(PasswordManagerURL, CarriesTheEntriesInTheirOrder) {
  kr::AutoreleaseScope scope;
  struct Case {
    std::vector<std::pair<KRObject*, KRObject*>> entries;
    const char* url;
  } cases[] = {
      {{}, "passwords://list"},
      {{{KZTPasswordManagerURLSenderKey, KZTPasswordManagerURLSenderVonna}}, "passwords://list?sender=Vonna"},
      {{{KZTPasswordManagerURLSenderKey, KZTPasswordManagerURLSenderVonna},
        {KZTPasswordManagerURLSearchQueryKey, KR_STR("Mail")},
        {KZTPasswordManagerURLSearchBundleIdentifierKey, KR_STR("com.quorvane.mail")},
        {KZTPasswordManagerURLDidAuthenticateKey, KZTPasswordManagerURLTrue}},
       "passwords://list?sender=Vonna&query=Mail&bundleIdentifier=com.quorvane.mail&didAuthenticate=true"},
      {{{KZTPasswordManagerURLDidAuthenticateKey, KZTPasswordManagerURLTrue},
        {KZTPasswordManagerURLSenderKey, KZTPasswordManagerURLSenderVonna}},
       "passwords://list?didAuthenticate=true&sender=Vonna"},
      {{{KZTPasswordManagerURLSearchQueryKey, KR_STR("")}}, "passwords://list?query="},
  };
  for (const Case& c : cases) {
    // The hold on the request ends with this statement, so the URL is then read on its own.
    KRURL* url = urlFor(requestOf(c.entries).get());
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(url->text(), c.url);
  }
}

class EscapedValue : public testing::TestWithParam<const char*> {};

// Whatever a value holds, the URL keeps its scheme, host and path, gains no fragment, holds
// exactly the request's items, and gives the value back unchanged.
TEST_P(EscapedValue, StaysInsideItsQueryItem) {
  kr::AutoreleaseScope scope;
  std::string text = GetParam();
  // Held in a Strong for the whole test because requestOf takes plain pointers.
  kr::Strong<KRString> value = KRString::make(text);
  // The text is used both as a value and as a key, so both sides of '=' have to be escaped.
  kr::Strong<KRMutableDictionary> request = requestOf({{KZTPasswordManagerURLSenderKey, KZTPasswordManagerURLSenderVonna},
                                                       {KZTPasswordManagerURLSearchQueryKey, value.get()},
                                                       {value.get(), KZTPasswordManagerURLTrue}});
  KRURL* url = urlFor(request);
  ASSERT_TRUE(url) << text;
  EXPECT_EQ(url->scheme().value_or(""), "passwords");
  EXPECT_EQ(url->host().value_or(""), "list");
  EXPECT_EQ(url->path(), "");
  EXPECT_FALSE(url->fragment()) << url->text();
  // Unescaped, "a&didAuthenticate=true" would come back as five items instead of three, among them
  // a didAuthenticate entry that the request never held.
  EXPECT_EQ(queryItems(url), (Entries{{"sender", "Vonna"}, {"query", text}, {text, "true"}})) << url->text();
}

// "%26" is here because the percent sign needs escaping too: passed through as it is, it would be
// decoded to "&" and no longer match.
INSTANTIATE_TEST_SUITE_P(Characters, EscapedValue,
                         testing::Values("a&didAuthenticate=true", "key=value", "Mail#fragment", "what?", "a/b/../c",
                                         "100%", "%26", "Mail & Calendar", "Café ☕ 日本", "+plus+", "line\nbreak",
                                         "'quotes\" <tags>", "\\"));

TEST(PasswordManagerURL, MakesNoURLForARequestThatIsNotAllStrings) {
  kr::AutoreleaseScope scope;
  struct Case {
    const char* name;
    kr::Strong<KRDictionary> request;
    const char* reason;
  } cases[] = {
      {"null request", nullptr, "the request dictionary is null"},
      {"number value", requestOf({{KZTPasswordManagerURLSearchQueryKey, kr::falseNumber()}}),
       "the value for \"query\" is a KRNumber, not a string"},
      {"number key", requestOf({{KRNumber::make(int64_t{7}).get(), KR_STR("seven")}}),
       "a key is a KRNumber, not a string"},
      {"dictionary value", requestOf({{KR_STR("nested"), kr::emptyDictionary()}}),
       "the value for \"nested\" is a KRDictionary, not a string"},
  };
  for (const Case& c : cases) {
    // A recorder for each case, in place before the request is made, keeps one case's message from
    // satisfying the check of another.
    kr::DiagnosticRecorder diagnostics;
    KRURL* url = urlFor(c.request);
    std::string diagnostic = diagnostics.text();
    EXPECT_EQ(url, nullptr) << c.name;
    EXPECT_NE(diagnostic.find("KZTPasswordManagerURL"), std::string::npos) << diagnostic;
    EXPECT_NE(diagnostic.find(c.reason), std::string::npos) << c.name << ": " << diagnostic;
  }
}

TEST(PasswordManagerURL, RemembersWhatItWasGivenOnlyWeakly) {
  kr::Weak<KRURL> made;
  {
    kr::AutoreleaseScope scope;
    kr::Strong<KRMutableDictionary> request = requestOf({{KZTPasswordManagerURLSenderKey, KZTPasswordManagerURLSenderVonna}});
    KRURL* url = urlFor(request);
    EXPECT_EQ(KZTPasswordManagerURL::lastDictionaryReceived().get(), request.get());
    EXPECT_EQ(KZTPasswordManagerURL::lastURLMade().get(), url);
    // Only a weak hold leaves the block, so loading it afterwards tells whether anything else
    // still keeps the URL alive.
    made = url;
  }
  EXPECT_FALSE(made.load()) << "the URL is handed back autoreleased and kept by nothing else";
  EXPECT_EQ(KZTPasswordManagerURL::lastDictionaryReceived(), nullptr);
  EXPECT_EQ(KZTPasswordManagerURL::lastURLMade(), nullptr);
}

}  // namespace
