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
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

// A class that hosts may have made from a description, and a subclass and a class they may not.
class CodecTestIntent : public KRObject {
  KR_OBJECT(CodecTestIntent);

 public:
  KRString* label() const { return label_; }
  void setLabel(KRString* label) { label_ = label; }
  // Takes a plain KRObject, so a description may give an array here, whereas setLabel's KRString
  // parameter makes the reader refuse one.
  void setNote(KRObject* note) { note_ = note; }
  // Takes an integer rather than an object, so the reader doesn't accept `count` as a property of
  // a description; a row of kBadValues relies on this.
  void setCount(int64_t count) { count_ = count; }
  int64_t count() const { return count_; }

 private:
  kr::Strong<KRString> label_;
  kr::Strong<KRObject> note_;
  int64_t count_ = 0;
};
// Adds no methods and has no describable mark of its own: both the setters and the permission to
// be made from a description come from CodecTestIntent.
class CodecTestTimerIntent : public CodecTestIntent {
  KR_OBJECT(CodecTestTimerIntent);
};
// Registered but not marked describable, so the reader finds the class by name and still refuses
// it. That keeps this error apart from the one for an unknown class.
class CodecTestSecret : public KRObject {
  KR_OBJECT(CodecTestSecret);
};

// The quoted selector is what counts for descriptions: the property "label" leads to "setLabel:",
// just as "colour" leads to "setColour:" in the expected errors. The C++ names differ only to stay
// distinct from other tests' messages.
KR_MESSAGE(setCodecTestLabel_, "setLabel:", void(KRString*));
KR_MESSAGE(setCodecTestNote_, "setNote:", void(KRObject*));
KR_MESSAGE(setCodecTestCount_, "setCount:", void(int64_t));
KR_CLASS(CodecTestIntent, KRObject, kr::instanceMethod<&CodecTestIntent::setLabel>(sel::setCodecTestLabel_),
         kr::instanceMethod<&CodecTestIntent::setNote>(sel::setCodecTestNote_),
         kr::instanceMethod<&CodecTestIntent::setCount>(sel::setCodecTestCount_))
KR_CLASS(CodecTestTimerIntent, CodecTestIntent)
KR_CLASS(CodecTestSecret, KRObject)
KR_DESCRIBABLE_CLASS(CodecTestIntent)

namespace {

using nlohmann::json;

// One value that must survive reading and writing. `text` has to be in the form that the writer
// produces, though spacing and the order of members don't matter, because parsed JSON is compared.
// A null `description` skips the check of the object's description.
struct RoundTrip {
  const char* name;
  const char* text;
  const char* description;  // kr::describe of the object it reads as
};
void PrintTo(const RoundTrip& value, std::ostream* out) { *out << value.name; }

// Several rows cover what plain JSON can't carry directly. 18446744073709551615 is 2^64 - 1, too
// large for a signed 64-bit integer and not exact as a double. JSON member names must be strings,
// so a dictionary with the key 1 travels as [key, value] pairs; so does one with the key
// "$object", which would otherwise read as the mark of a kind. JSON also has no literal for nan.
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
  // Failure is asked of the reader, not judged from the object, because JSON null correctly reads
  // as a null object.
  ASSERT_FALSE(reader.failed()) << reader.error();
  if (GetParam().description) {
    EXPECT_EQ(kr::describe(object), GetParam().description);
  }
  kr::ValueWriter writer;
  // The written value is compared with the parsed input, so a number that changed its value or an
  // entry that was lost on the way shows up here.
  EXPECT_EQ(writer.write(object), text);
  EXPECT_FALSE(writer.failed());
}

// The row's name becomes part of the test's name, so it must be unique within the table and hold
// no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Values, ValueRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// One value that the reader must refuse. `text` is a std::string because the TooDeep row builds
// its text at run time, and `error` need only be a part of the message.
struct BadValue {
  const char* name;
  std::string text;
  const char* error;
};
void PrintTo(const BadValue& value, std::ostream* out) { *out << value.name; }

// Builds arrays within arrays, the innermost one empty: nested(2) gives "[[]]", which is two
// levels.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The expected messages fix how the reader names a place: the path starts at "value" and gains
// ".key" for a member and "[index]", counted from zero, for an element. So null in [1,null] is at
// value[1], and null in {"a":{"b":null}} is at value.a.b.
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
    {"InstanceOfAnUnknownClass", "{\"$object\":\"instance\",\"class\":\"NoSuchIntent\"}",
     "value.class: no class is named \"NoSuchIntent\""},
    {"InstanceOfAClassNotAllowed", "{\"$object\":\"instance\",\"class\":\"CodecTestSecret\"}",
     "value.class: CodecTestSecret may not be made from a description"},
    {"InstanceWithoutAClass", "{\"$object\":\"instance\"}", "value.class: expected the name of a class"},
    {"InstancePropertyWithoutSetter",
     "{\"$object\":\"instance\",\"class\":\"CodecTestIntent\",\"properties\":{\"colour\":\"red\"}}",
     "value.properties.colour: CodecTestIntent has no setter setColour: that takes an object"},
    {"InstancePropertyWhoseSetterTakesNoObject",
     "{\"$object\":\"instance\",\"class\":\"CodecTestIntent\",\"properties\":{\"count\":3}}",
     "value.properties.count: CodecTestIntent has no setter setCount: that takes an object"},
    {"InstancePropertiesNotAnObject",
     "{\"$object\":\"instance\",\"class\":\"CodecTestIntent\",\"properties\":[1]}",
     "value.properties: expected an object of property names and values"},
    {"InstancePropertyOfTheWrongClass",
     "{\"$object\":\"instance\",\"class\":\"CodecTestIntent\",\"properties\":{\"label\":[1,2,3]}}",
     "value.properties.label: expected a KRString, got a KRArray"},
    {"InstancePropertyOfTheWrongClassInASubclass",
     "{\"$object\":\"instance\",\"class\":\"CodecTestTimerIntent\",\"properties\":{\"label\":7}}",
     "value.properties.label: expected a KRString, got a KRNumber"},
    {"InstancePropertyValueBad",
     "{\"$object\":\"instance\",\"class\":\"CodecTestIntent\",\"properties\":{\"label\":[null]}}",
     "value.properties.label[0]: an array cannot hold null"},
};

class BadValueTest : public ::testing::TestWithParam<BadValue> {};

TEST_P(BadValueTest, IsRefusedWithWhereAndWhy) {
  kr::AutoreleaseScope scope;
  kr::ValueReader reader;
  kr::Strong<KRObject> object = reader.read(json::parse(GetParam().text));
  // A refusal must yield no object at all, even when part of the value was good, as with the 1 in
  // [1,null].
  EXPECT_EQ(object, nullptr);
  ASSERT_TRUE(reader.failed());
  EXPECT_NE(reader.error().find(GetParam().error), std::string::npos) << reader.error();
}

INSTANTIATE_TEST_SUITE_P(Values, BadValueTest, ::testing::ValuesIn(kBadValues),
                         [](const auto& info) { return std::string(info.param.name); });

// The accepted side of the depth limit; the TooDeep row, with 65 levels, covers the refused side.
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
  // The writer is told which object is the principal, and marks the reference to that one alone;
  // the other object's reference lacks the member instead of holding false.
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
  // Capturing has to start before the second registration, since the complaint is printed during
  // that call.
  testing::internal::CaptureStderr();
  kr::registerObjectKind({"error", nullptr, nullptr, nullptr});
  EXPECT_NE(testing::internal::GetCapturedStderr().find("registered twice"), std::string::npos);
  // The same pointer as before shows that the first registration stays in force. Had the second
  // replaced it, "error" would now lead to null members.
  EXPECT_EQ(kr::findObjectKind("error"), first);
}

// Intents, indexes and the like travel as new instances of classes that their library allows.
TEST(ValueCodecTest, AnAllowedClassOrItsSubclassIsMadeFromItsDescriptionWithItsProperties) {
  kr::AutoreleaseScope scope;
  for (const char* name : {"CodecTestIntent", "CodecTestTimerIntent"}) {
    kr::ValueReader reader;
    // nlohmann::json turns a braced list into an object when each element is a pair that starts
    // with a string, and into an array otherwise. So `properties` becomes an object, while {1, 2}
    // becomes the array given to setNote.
    json description = {{"$object", "instance"}, {"class", name}, {"properties", {{"label", "Tea"}, {"note", {1, 2}}}}};
    kr::Strong<KRObject> object = reader.read(description);
    ASSERT_TRUE(object) << reader.error();
    EXPECT_STREQ(object->isa()->name(), name);
    // The cast suits both names, as CodecTestTimerIntent derives from CodecTestIntent.
    EXPECT_EQ(static_cast<CodecTestIntent*>(object.get())->label()->text(), "Tea");
  }
}

}  // namespace
