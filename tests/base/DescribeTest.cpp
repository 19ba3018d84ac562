#include <gtest/gtest.h>

#include <string>

#include "base/Describe.h"
#include "base/KRNumber.h"
#include "base/KRString.h"

namespace {

struct ItemCase {
  const char* text;
  const char* item;
};
void PrintTo(const ItemCase& c, std::ostream* out) { *out << testing::PrintToString(std::string(c.text)); }

class CollectionItem : public testing::TestWithParam<ItemCase> {};

TEST_P(CollectionItem, QuotesStringsThatAreNotPlainWords) {
  kr::Strong<KRString> string = KRString::make(GetParam().text);
  EXPECT_EQ(kr::describeAsItem(string), GetParam().item);
  EXPECT_EQ(kr::describe(string), GetParam().text) << "outside a collection a string is its own text";
}

INSTANTIATE_TEST_SUITE_P(Table, CollectionItem,
                         testing::Values(ItemCase{"com.quorvane.Music", "com.quorvane.Music"},
                                         ItemCase{"/private/var/tmp/", "/private/var/tmp/"},
                                         ItemCase{"", "\"\""}, ItemCase{"two words", "\"two words\""},
                                         ItemCase{"say \"hi\"", "\"say \\\"hi\\\"\""},
                                         ItemCase{"back\\slash", "\"back\\\\slash\""},
                                         ItemCase{"line\nbreak\ttab", "\"line\\nbreak\\ttab\""},
                                         ItemCase{"bell\x07", "\"bell\\x07\""},
                                         ItemCase{"caf\xC3\xA9", "\"caf\xC3\xA9\""}));

TEST(Describe, NullAndOtherObjects) {
  EXPECT_EQ(kr::describe(nullptr), "(null)");
  EXPECT_EQ(kr::describeAsItem(nullptr), "(null)");
  EXPECT_EQ(kr::describeAsItem(KRNumber::make(int64_t{5}).get()), "5");
}

}  // namespace
