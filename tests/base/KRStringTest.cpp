#include <gtest/gtest.h>

#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace {

struct EqualityCase {
  const char* a;
  const char* b;
  bool equal;
};
void PrintTo(const EqualityCase& c, std::ostream* out) { *out << '"' << c.a << "\" vs \"" << c.b << '"'; }

class StringEquality : public testing::TestWithParam<EqualityCase> {};

TEST_P(StringEquality, ComparesTheCharactersExactly) {
  kr::Strong<KRString> a = KRString::make(GetParam().a), b = KRString::make(GetParam().b);
  EXPECT_EQ(kr::send(a, sel::isEqualToString_, b.get()), GetParam().equal);
  EXPECT_EQ(kr::send(a, sel::isEqual_, b.get()), GetParam().equal);
  if (GetParam().equal) {
    EXPECT_EQ(kr::send(a, sel::hash), kr::send(b, sel::hash));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StringEquality,
                         testing::Values(EqualityCase{"person-1", "person-1", true}, EqualityCase{"", "", true},
                                         EqualityCase{"Person", "person", false},
                                         EqualityCase{"a", "a ", false}, EqualityCase{"", " ", false}));

TEST(String, NullIsNeverEqual) {
  kr::Strong<KRString> a = KRString::make("");
  EXPECT_FALSE(kr::send(a, sel::isEqualToString_, nullptr));
  EXPECT_FALSE(kr::send(a, sel::isEqual_, nullptr));
  KRString* none = nullptr;
  EXPECT_FALSE(kr::send(none, sel::isEqualToString_, a.get())) << "a message to null yields false";
}

TEST(String, ConstantsAreOneObjectForEachText) {
  KRString* first = KR_STR("Accessibility");
  KRString* again = kr::constantString("Accessibility");
  EXPECT_EQ(first, again);
  EXPECT_NE(KR_STR("accessibility"), first);
  EXPECT_EQ(kr::strongCount(first), kr::kImmortal);
}

TEST(String, AnswersLengthAndText) {
  kr::AutoreleaseScope scope;
  KRString* made = kr::send(KRString::classObject(), sel::stringWithUTF8String_, "caf\xC3\xA9");
  EXPECT_EQ(kr::send(made, sel::length), 5u) << "length counts bytes of UTF-8";
  EXPECT_STREQ(kr::send(made, sel::UTF8String), "caf\xC3\xA9");
  EXPECT_EQ(kr::send(KRString::classObject(), sel::stringWithUTF8String_, nullptr), nullptr);
}

}  // namespace
