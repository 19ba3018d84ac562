// The value codec: JSON to platform objects and back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/Describe.h"
#include "base/KRArray.h"
#include "base/KRDictionary.h"
#include "base/KRError.h"
#include "base/KRNumber.h"
#include "extensions/ValueCodec.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace {

using nlohmann::json;

struct RoundTrip {
  const char* name;
  const char* text;
  const char* description;  // kr::describe of the object it reads as
};
void PrintTo(const RoundTrip& value, std::ostream* out) { *out << value.name; }

const RoundTrip kRoundTrips[] = {
    {"Null", "null", "(null)"},
    {"True", "true", "true"},
    {"SignedInteger", "-7", "-7"},
    {"LargeUnsignedInteger", "18446744073709551615", "18446744073709551615"},
    {"Double", "1.5", "1.5"},
    {"String", "\"weekly report\"", "weekly report"},
    {"Array", "[1,\"a\",[true]]", "(1, a, (true))"},
    {"Dictionary", "{\"pickups\":52,\"top\":{\"app\":\"Mail\"}}", "{pickups = 52; top = {app = Mail}}"},
    {"DictionaryWithNumberKeys", "{\"$object\":\"dictionary\",\"entries\":[[1,\"one\"]]}", "{1 = one}"},
    {"DictionaryWithTheReservedKey", "{\"$object\":\"dictionary\",\"entries\":[[\"$object\",1]]}", "{\"$object\" = 1}"},
    {"NotANumber", "{\"$object\":\"number\",\"double\":\"nan\"}", "nan"},
    {"Error", "{\"$object\":\"error\",\"code\":3,\"domain\":\"Timer\",\"userInfo\":{}}", nullptr},
    {"Class", "{\"$object\":\"class\",\"name\":\"KRString\"}", "KRString"},
};

class ValueRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ValueRoundTripTest, ReadsAsTheObjectAndWritesBackTheSameJSON) {
  kr::AutoreleaseScope scope;
  json text = json::parse(GetParam().text);
  kr::ValueReader reader;
  kr::Strong<KRObject> object = reader.read(text);
  ASSERT_FALSE(reader.failed()) << reader.error();
  if (GetParam().description) {
    EXPECT_EQ(kr::describe(object), GetParam().description);
  }
  kr::ValueWriter writer;
  EXPECT_EQ(writer.write(object), text);
  EXPECT_FALSE(writer.failed());
}

INSTANTIATE_TEST_SUITE_P(Values, ValueRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadValue {
  const char* name;
  std::string text;
  const char* error;
};
void PrintTo(const BadValue& value, std::ostream* out) { *out << value.name; }

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

const BadValue kBadValues[] = {
    {"NullInArray", "[1,null]", "value[1]: an array cannot hold null"},
    {"NullInDictionary", "{\"a\":{\"b\":null}}", "value.a.b: a dictionary cannot hold null: leave the key out"},
    {"UnknownKind", "{\"$object\":\"spaceship\"}", "value.$object: unknown kind \"spaceship\""},
    {"KindNotAString", "{\"$object\":3}", "value.$object: expected the name of a kind, got a number"},
    {"Reference", "{\"$object\":\"reference\",\"class\":\"X\",\"id\":1}", "value: a reference names an object inside"},
    {"ClosureInsideAValue", "[{\"$object\":\"closure\",\"label\":\"x\"}]", "value[0]: a closure can only be an argument"},
    {"DictionaryEntriesNotPairs", "{\"$object\":\"dictionary\",\"entries\":[[1]]}", "value.entries[0]: expected a [key, value] pair"},
    {"DictionaryNullKey", "{\"$object\":\"dictionary\",\"entries\":[[null,1]]}", "a null key or value"},
    {"UnknownMemberOfAKind", "{\"$object\":\"error\",\"domain\":\"D\",\"colour\":1}", "value.colour: unknown member"},
    {"MemberOfTheWrongClass", "{\"$object\":\"error\",\"domain\":7}", "value.domain: expected a KRString, got a KRNumber"},
    {"ErrorWithoutDomain", "{\"$object\":\"error\",\"code\":1}", "value.domain: an error needs a domain"},
    {"UnknownClass", "{\"$object\":\"class\",\"name\":\"NoSuchClass\"}", "no class is named \"NoSuchClass\""},
    {"BadSpelledDouble", "{\"$object\":\"number\",\"double\":\"many\"}", "value.double: expected \"nan\""},
    {"TooDeep", nested(65), "values nest deeper than 64 levels"},
};

class BadValueTest : public ::testing::TestWithParam<BadValue> {};

TEST_P(BadValueTest, IsRefusedWithWhereAndWhy) {
  kr::AutoreleaseScope scope;
  kr::ValueReader reader;
  kr::Strong<KRObject> object = reader.read(json::parse(GetParam().text));
  EXPECT_EQ(object, nullptr);
  ASSERT_TRUE(reader.failed());
  EXPECT_NE(reader.error().find(GetParam().error), std::string::npos) << reader.error();
}

INSTANTIATE_TEST_SUITE_P(Values, BadValueTest, ::testing::ValuesIn(kBadValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ValueCodecTest, SixtyFourLevelsAreAllowed) {
  kr::AutoreleaseScope scope;
  kr::ValueReader reader;
  reader.read(json::parse(nested(64)));
  EXPECT_FALSE(reader.failed()) << reader.error();
}

TEST(ValueCodecTest, ObjectsWithoutADescriptionAreWrittenAsReferencesAndThePrincipalIsMarked) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRObject> principal = kr::create<KRObject>();
  kr::Strong<KRObject> other = kr::create<KRObject>();
  kr::ValueWriter writer(principal);
  json mine = writer.write(principal);
  json theirs = writer.write(other);
  EXPECT_EQ(mine["$object"], "reference");
  EXPECT_EQ(mine["class"], "KRObject");
  EXPECT_EQ(mine["principal"], true);
  EXPECT_FALSE(theirs.contains("principal"));
  EXPECT_NE(mine["id"], theirs["id"]);
  EXPECT_EQ(writer.write(principal)["id"], mine["id"]);  // an object keeps its id
}

TEST(ValueCodecTest, ASecondKindOfTheSameNameIsRefused) {
  const kr::ObjectKind* first = kr::findObjectKind("error");
  ASSERT_NE(first, nullptr);
  testing::internal::CaptureStderr();
  kr::registerObjectKind({"error", nullptr, nullptr, nullptr});
  EXPECT_NE(testing::internal::GetCapturedStderr().find("registered twice"), std::string::npos);
  EXPECT_EQ(kr::findObjectKind("error"), first);
}

}  // namespace
