// The keyed archiver and unarchiver: what goes in comes out, and a bad archive gives an error
// and makes no object.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "base/KRKeyedArchiver.h"
#include "base/KRKeyedUnarchiver.h"
#include "base/KRNumber.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

// A sample that archives one value of each kind and, optionally, a child of its own class.
class ArchiveSample : public KRObject {
  KR_OBJECT(ArchiveSample);

 public:
  static bool supportsSecureCoding(KRClass*) { return true; }
  KRObject* initWithCoder(KRObject* coder) {
    made.fetch_add(1);
    title = kr::objectCast<KRString>(kr::send(coder, sel::decodeObjectOfClass_forKey_, KRString::classObject(), KR_STR("title")));
    count = kr::send(coder, sel::decodeInt64ForKey_, KR_STR("count"));
    flag = kr::send(coder, sel::decodeBoolForKey_, KR_STR("flag"));
    ratio = kr::send(coder, sel::decodeDoubleForKey_, KR_STR("ratio"));
    child = kr::send(coder, sel::decodeObjectOfClass_forKey_, ArchiveSample::classObject(), KR_STR("child"));
    return this;
  }
  void encodeWithCoder(KRObject* coder) {
    kr::send(coder, sel::encodeObject_forKey_, title.get(), KR_STR("title"));
    kr::send(coder, sel::encodeInt64_forKey_, count, KR_STR("count"));
    kr::send(coder, sel::encodeBool_forKey_, flag, KR_STR("flag"));
    kr::send(coder, sel::encodeDouble_forKey_, ratio, KR_STR("ratio"));
    if (child) kr::send(coder, sel::encodeObject_forKey_, child.get(), KR_STR("child"));
  }

  static inline std::atomic<int> made{0};
  kr::Strong<KRString> title;
  int64_t count = 0;
  bool flag = false;
  double ratio = 0;
  kr::Strong<KRObject> child;

 protected:
  ArchiveSample() = default;
};

KR_CLASS(ArchiveSample, KRObject, kr::classMethod<&ArchiveSample::supportsSecureCoding>(sel::supportsSecureCoding),
         kr::instanceMethod<&ArchiveSample::initWithCoder>(sel::initWithCoder_),
         kr::instanceMethod<&ArchiveSample::encodeWithCoder>(sel::encodeWithCoder_))

namespace {
bool refusesSecureCoding(KRClass*) { return false; }
KRObject* initFromCoder(KRObject* self, KRObject*) { return self; }
void encodeNothing(KRObject*, KRObject*) {}
}  // namespace

// Archivable, but not to be made from an archive it did not write.
KR_UNTYPED_CLASS(InsecureSample, "ArchiveInsecureSample", hidden, &KRObject::classObject,
                 kr::classMethod<&refusesSecureCoding>(sel::supportsSecureCoding),
                 kr::instanceMethod<&initFromCoder>(sel::initWithCoder_),
                 kr::instanceMethod<&encodeNothing>(sel::encodeWithCoder_))
// Secure, but of another class than the samples.
KR_UNTYPED_CLASS(OtherSecureSample, "ArchiveOtherSecureSample", hidden, &KRObject::classObject,
                 kr::classMethod<&ArchiveSample::supportsSecureCoding>(sel::supportsSecureCoding),
                 kr::instanceMethod<&initFromCoder>(sel::initWithCoder_))

namespace {

kr::Strong<ArchiveSample> sample(const char* title, int64_t count) {
  kr::Strong<ArchiveSample> made = kr::create<ArchiveSample>();
  made->title = title ? KRString::make(title) : nullptr;
  made->count = count;
  made->flag = true;
  made->ratio = 0.25;
  return made;
}

kr::Result<kr::Strong<KRObject>> restore(std::string_view data) {
  KRClass* allowed[] = {ArchiveSample::classObject()};
  return KRKeyedUnarchiver::unarchivedObjectOfClasses(allowed, data);
}

TEST(KeyedArchive, RestoresEveryKindOfValueAndNestedObjects) {
  kr::AutoreleaseScope scope;
  kr::Strong<ArchiveSample> root = sample("Mail \"inbox\"\n", -42);
  root->child = sample(nullptr, std::numeric_limits<int64_t>::min());
  kr::Result<std::string> archived = KRKeyedArchiver::archivedDataWithRootObject(root);
  ASSERT_TRUE(archived) << archived.error().message();
  kr::Result<kr::Strong<KRObject>> restored = restore(*archived);
  ASSERT_TRUE(restored) << restored.error().message();
  auto* back = kr::objectCast<ArchiveSample>(restored->get());
  ASSERT_NE(back, nullptr);
  EXPECT_NE(back, root.get());
  EXPECT_EQ(back->title->text(), "Mail \"inbox\"\n");
  EXPECT_EQ(back->count, -42);
  EXPECT_TRUE(back->flag);
  EXPECT_EQ(back->ratio, 0.25);
  auto* child = kr::objectCast<ArchiveSample>(back->child.get());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->title, nullptr);
  EXPECT_EQ(child->count, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(child->child, nullptr);
}

TEST(KeyedArchive, MissingKeysReadAsZeroValues) {
  kr::AutoreleaseScope scope;
  kr::Result<kr::Strong<KRObject>> restored =
      restore(R"({"archive":"KRKeyedArchive","version":1,"root":{"class":"ArchiveSample","values":{}}})");
  ASSERT_TRUE(restored) << restored.error().message();
  auto* back = kr::objectCast<ArchiveSample>(restored->get());
  EXPECT_EQ(back->title, nullptr);
  EXPECT_EQ(back->count, 0);
  EXPECT_FALSE(back->flag);
  EXPECT_EQ(back->ratio, 0.0);
}

TEST(KeyedArchive, RefusesToArchiveWhatCannotBeWritten) {
  kr::AutoreleaseScope scope;
  EXPECT_EQ(KRKeyedArchiver::archivedDataWithRootObject(nullptr).error().message(), "there is no object to archive");
  kr::Strong<ArchiveSample> root = sample("a", 1);
  root->child = KRString::make("not an archivable object");  // a string is a value, not an object
  EXPECT_TRUE(KRKeyedArchiver::archivedDataWithRootObject(root));
  root->child = kr::create<KRObject>();
  EXPECT_EQ(KRKeyedArchiver::archivedDataWithRootObject(root).error().message(),
            "the class KRObject does not answer encodeWithCoder:");
}

// ---- Bad archives -------------------------------------------------------------------------

std::string archiveOf(const std::string& root) {
  return R"({"archive":"KRKeyedArchive","version":1,"root":)" + root + "}";
}
std::string sampleWith(const std::string& values) { return R"({"class":"ArchiveSample","values":{)" + values + "}}"; }
std::string nested(int depth) {
  std::string node = sampleWith("");
  for (int level = 1; level < depth; ++level) node = sampleWith(R"("child":{"object":)" + node + "}");
  return node;
}

struct BadArchiveCase {
  const char* name;
  std::string data;
  const char* error;
  bool refusedBeforeMaking;  // no initWithCoder: ran at all
};

void PrintTo(const BadArchiveCase& c, std::ostream* out) { *out << c.name; }

const std::string kGood = archiveOf(sampleWith(R"("count":{"int":3})"));

const BadArchiveCase kBadArchives[] = {
    {"Empty", "", "the archive is truncated or corrupt", true},
    {"Truncated", kGood.substr(0, kGood.size() / 2), "the archive is truncated or corrupt", true},
    {"NotJson", "\x01\xff garbage", "the archive is truncated or corrupt", true},
    {"NotAnObject", "[1, 2]", "the data is not a keyed archive", true},
    {"WrongMarker", R"({"archive":"Other","version":1,"root":{}})", "the data is not a keyed archive", true},
    {"OtherVersion", R"({"archive":"KRKeyedArchive","version":2,"root":{}})", "the archive is not of version 1", true},
    {"NoRoot", R"({"archive":"KRKeyedArchive","version":1})", "the archive holds no root object", true},
    {"RootNotAnObjectNode", archiveOf(R"({"class":"ArchiveSample"})"), "an object is not of the form", true},
    {"ClassNameNotAString", archiveOf(R"({"class":7,"values":{}})"), "an object is not of the form", true},
    {"UnknownClass", archiveOf(R"({"class":"NoSuchClass","values":{}})"),
     "the archive names the unknown class \"NoSuchClass\"", true},
    {"DisallowedClass", archiveOf(R"({"class":"ArchiveOtherSecureSample","values":{}})"),
     "the root object's class \"ArchiveOtherSecureSample\" is not one the caller allows", true},
    {"InsecureClass", archiveOf(R"({"class":"ArchiveInsecureSample","values":{}})"),
     "the class \"ArchiveInsecureSample\" does not support secure coding", true},
    {"ClassWithoutSecureCoding", archiveOf(R"({"class":"KRString","values":{}})"),
     "the class \"KRString\" does not support secure coding", true},
    {"InsecureNestedClass", archiveOf(sampleWith(R"("child":{"object":{"class":"ArchiveInsecureSample","values":{}}})")),
     "the class \"ArchiveInsecureSample\" does not support secure coding", true},
    {"ValueNotOfTheKindForm", archiveOf(sampleWith(R"("count":5)")),
     "the value \"count\" of a ArchiveSample: is not of the form {kind: value}", true},
    {"UnknownKind", archiveOf(sampleWith(R"("count":{"integer":5})")), "holds no value of a known kind", true},
    {"KindAndValueDisagree", archiveOf(sampleWith(R"("count":{"int":"five"})")), "holds no value of a known kind", true},
    {"IntegerTooLarge", archiveOf(sampleWith(R"("count":{"int":18446744073709551615})")),
     "holds no value of a known kind", true},
    {"TooDeep", archiveOf(nested(40)), "objects nest deeper than 32 levels", true},
    {"WrongKindForTheKey", archiveOf(sampleWith(R"("count":{"string":"3"})")),
     "the value \"count\" holds a string, not an integer", false},
    {"ObjectOfAnotherClass",
     archiveOf(sampleWith(R"("child":{"object":{"class":"ArchiveOtherSecureSample","values":{}}})")),
     "the value \"child\" is of the class \"ArchiveOtherSecureSample\", not \"ArchiveSample\"", false},
    {"WrongKindDeepInside", archiveOf(sampleWith(R"("child":{"object":)" + sampleWith(R"("flag":{"int":1})") + "}")),
     "the value \"flag\" holds an integer, not a boolean", false},
};

class BadArchiveTest : public testing::TestWithParam<BadArchiveCase> {};

TEST_P(BadArchiveTest, GivesAClearErrorAndNoObject) {
  kr::AutoreleaseScope scope;
  int madeBefore = ArchiveSample::made.load();
  kr::Result<kr::Strong<KRObject>> restored = restore(GetParam().data);
  ASSERT_FALSE(restored);
  EXPECT_NE(restored.error().message().find(GetParam().error), std::string::npos) << restored.error().message();
  if (GetParam().refusedBeforeMaking) {
    EXPECT_EQ(ArchiveSample::made.load(), madeBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(Archives, BadArchiveTest, testing::ValuesIn(kBadArchives),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyedArchive, TheDeepestAllowedNestingStillReads) {
  kr::AutoreleaseScope scope;
  kr::Result<kr::Strong<KRObject>> restored = restore(archiveOf(nested(32)));
  EXPECT_TRUE(restored) << restored.error().message();
}

}  // namespace
