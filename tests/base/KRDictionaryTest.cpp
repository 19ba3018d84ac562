#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Probe.h"
#include "base/Copying.h"
#include "base/Describe.h"
#include "base/KRMutableDictionary.h"
#include "base/KRNumber.h"
#include "base/KRString.h"
#include "runtime/Autorelease.h"

namespace {

std::vector<std::string> keyTexts(KRDictionary* dictionary) {
  std::vector<std::string> texts;
  for (const KRDictionary::Entry& entry : dictionary->entries()) texts.push_back(kr::describe(entry.key));
  return texts;
}

TEST(Dictionary, KeysMatchByValueNotByObject) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRDictionary> dictionary = KRDictionary::make({{KR_STR("weeklyReportData"), KR_STR("data")}});
  kr::Strong<KRString> sameCharacters = KRString::make("weeklyReportData");
  EXPECT_EQ(kr::send(dictionary, sel::objectForKey_, sameCharacters.get()), KR_STR("data"));
  EXPECT_EQ(kr::send(dictionary, sel::objectForKeyedSubscript_, sameCharacters.get()), KR_STR("data"));
  EXPECT_EQ(kr::send(dictionary, sel::objectForKey_, KR_STR("WeeklyReportData")), nullptr);
  EXPECT_EQ(kr::send(dictionary, sel::objectForKey_, nullptr), nullptr);
}

TEST(Dictionary, EqualNumbersAreOneKey) {
  kr::Strong<KRMutableDictionary> dictionary = KRMutableDictionary::make();
  dictionary->setObjectForKey(KR_STR("one"), KRNumber::make(int64_t{1}).get());
  dictionary->setObjectForKey(KR_STR("also one"), KRNumber::make(1.0).get());
  dictionary->setObjectForKey(KR_STR("true"), KRNumber::make(true).get());
  EXPECT_EQ(dictionary->count(), 1u);
  EXPECT_EQ(dictionary->objectForKey(KRNumber::make(uint64_t{1}).get()), KR_STR("true"));
}

TEST(Dictionary, MakerRefusesANullKeyOrValue) {
  kr::AutoreleaseScope scope;
  KRObject* keys[] = {KR_STR("a"), KR_STR("b")};
  KRObject* values[] = {KR_STR("x"), nullptr};
  testing::internal::CaptureStderr();
  KRDictionary* dictionary =
      kr::send(KRDictionary::classObject(), sel::dictionaryWithObjects_forKeys_count_, values, keys, 2);
  std::string diagnostic = testing::internal::GetCapturedStderr();
  EXPECT_EQ(dictionary, nullptr);
  EXPECT_NE(diagnostic.find("dictionaryWithObjects:forKeys:count: the value of entry 1 of 2 is null"),
            std::string::npos)
      << diagnostic;
}

TEST(Dictionary, LaterEqualKeyReplacesTheValueInItsPlace) {
  kr::Strong<KRDictionary> dictionary = KRDictionary::make(
      {{KR_STR("a"), KR_STR("1")}, {KR_STR("b"), KR_STR("2")}, {KRString::make("a").get(), KR_STR("3")}});
  EXPECT_EQ(keyTexts(dictionary), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(dictionary->objectForKey(KR_STR("a")), KR_STR("3"));
}

TEST(Dictionary, EqualityIgnoresOrderButNotValues) {
  kr::Strong<KRDictionary> ab = KRDictionary::make({{KR_STR("a"), KR_STR("1")}, {KR_STR("b"), KR_STR("2")}});
  kr::Strong<KRDictionary> ba = KRDictionary::make({{KR_STR("b"), KR_STR("2")}, {KR_STR("a"), KR_STR("1")}});
  kr::Strong<KRDictionary> other = KRDictionary::make({{KR_STR("a"), KR_STR("1")}, {KR_STR("b"), KR_STR("3")}});
  kr::Strong<KRDictionary> fewer = KRDictionary::make({{KR_STR("a"), KR_STR("1")}});
  EXPECT_TRUE(kr::send(ab, sel::isEqual_, ba.get()));
  EXPECT_EQ(kr::send(ab, sel::hash), kr::send(ba, sel::hash));
  EXPECT_FALSE(kr::send(ab, sel::isEqualToDictionary_, other.get()));
  EXPECT_FALSE(kr::send(ab, sel::isEqualToDictionary_, fewer.get()));
  EXPECT_FALSE(kr::send(fewer, sel::isEqualToDictionary_, ab.get()));
  EXPECT_FALSE(kr::send(ab, sel::isEqual_, KR_STR("a")));
}

TEST(Dictionary, KeysAndValuesComeInInsertionOrder) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRDictionary> dictionary =
      KRDictionary::make({{KR_STR("z"), KR_STR("1")}, {KR_STR("a"), KR_STR("2")}, {KR_STR("m"), KR_STR("3")}});
  EXPECT_EQ(kr::describe(kr::send(dictionary, sel::allKeys)), "(z, a, m)");
  EXPECT_EQ(kr::describe(kr::send(dictionary, sel::allValues)), "(1, 2, 3)");
  EXPECT_EQ(kr::describe(dictionary), "{z = 1; a = 2; m = 3}");
}

TEST(Dictionary, DescriptionQuotesStringsThatAreNotPlainWords) {
  kr::Strong<KRDictionary> nested = KRDictionary::make({{KR_STR("k"), KRNumber::make(true).get()}});
  kr::Strong<KRDictionary> dictionary = KRDictionary::make(
      {{KR_STR("two words"), KR_STR("say \"hi\"")}, {KR_STR("inner"), nested.get()}, {KR_STR("empty"), KR_STR("")}});
  EXPECT_EQ(kr::describe(dictionary), "{\"two words\" = \"say \\\"hi\\\"\"; inner = {k = true}; empty = \"\"}");
  EXPECT_EQ(kr::describe(kr::emptyDictionary()), "{}");
}

TEST(Dictionary, EmptyDictionaryIsSharedButMutableMakersGiveNewOnes) {
  kr::AutoreleaseScope scope;
  EXPECT_EQ(kr::send(KRDictionary::classObject(), sel::dictionary), kr::emptyDictionary());
  KRDictionary* first = kr::send(KRMutableDictionary::classObject(), sel::dictionary);
  KRDictionary* second = kr::send(KRMutableDictionary::classObject(), sel::dictionary);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, kr::emptyDictionary());
  EXPECT_NE(first, second);
  EXPECT_EQ(first->isa(), KRMutableDictionary::classObject());
  kr::send(first, sel::setObject_forKey_, KR_STR("v"), KR_STR("k"));
  EXPECT_EQ(kr::emptyDictionary()->count(), 0u);

  KRObject* keys[] = {KR_STR("k")};
  KRObject* values[] = {KR_STR("v")};
  KRDictionary* made =
      kr::send(KRMutableDictionary::classObject(), sel::dictionaryWithObjects_forKeys_count_, values, keys, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->isa(), KRMutableDictionary::classObject());
}

TEST(MutableDictionary, NullValueThroughTheSubscriptRemovesTheKey) {
  kr::Strong<KRMutableDictionary> dictionary = kr::create<KRMutableDictionary>();
  kr::send(dictionary, sel::setObject_forKeyedSubscript_, KR_STR("sender"), KR_STR("senderKey"));
  kr::send(dictionary, sel::setObject_forKeyedSubscript_, KR_STR("query"), KR_STR("queryKey"));
  ASSERT_EQ(dictionary->count(), 2u);
  kr::send(dictionary, sel::setObject_forKeyedSubscript_, nullptr, KRString::make("senderKey").get());
  EXPECT_EQ(dictionary->count(), 1u);
  EXPECT_EQ(dictionary->objectForKey(KR_STR("senderKey")), nullptr);
  EXPECT_EQ(dictionary->objectForKey(KR_STR("queryKey")), KR_STR("query"));
}

TEST(MutableDictionary, NullArgumentsToTheSettersChangeNothingAndSaySo) {
  kr::Strong<KRMutableDictionary> dictionary = kr::create<KRMutableDictionary>();
  dictionary->setObjectForKey(KR_STR("kept"), KR_STR("k"));
  struct Case {
    void (*call)(KRMutableDictionary*);
    const char* diagnostic;
  } cases[] = {
      {[](KRMutableDictionary* d) { kr::send(d, sel::setObject_forKey_, nullptr, KR_STR("k")); },
       "setObject:forKey: the object is null (key k)"},
      {[](KRMutableDictionary* d) { kr::send(d, sel::setObject_forKey_, KR_STR("v"), nullptr); },
       "setObject:forKey: the key is null"},
      {[](KRMutableDictionary* d) { kr::send(d, sel::setObject_forKeyedSubscript_, KR_STR("v"), nullptr); },
       "setObject:forKeyedSubscript: the key is null"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    c.call(dictionary);
    std::string diagnostic = testing::internal::GetCapturedStderr();
    EXPECT_NE(diagnostic.find(c.diagnostic), std::string::npos) << diagnostic;
    EXPECT_EQ(dictionary->count(), 1u);
    EXPECT_EQ(dictionary->objectForKey(KR_STR("k")), KR_STR("kept"));
  }
}

// Small dictionaries are searched without an index, larger ones through it; the sizes cross
// that line both ways as keys come and go.
class CollidingKeys : public testing::TestWithParam<int> {};

TEST_P(CollidingKeys, StayFindableAcrossRemovals) {
  // Even keys share one hash, so a lookup must tell them apart by isEqual:.
  auto key = [](int i) { return Probe::make(i, i % 2 == 0 ? 7 : static_cast<uint64_t>(i)); };
  int count = GetParam();
  kr::Strong<KRMutableDictionary> dictionary = KRMutableDictionary::make();
  for (int i = 0; i < count; ++i) dictionary->setObjectForKey(KRNumber::make(int64_t{i}).get(), key(i).get());
  dictionary->removeObjectForKey(key(1).get());
  dictionary->removeObjectForKey(key(4).get());
  dictionary->removeObjectForKey(key(count + 10).get());
  ASSERT_EQ(dictionary->count(), static_cast<uint64_t>(count - 2));
  for (int i = 0; i < count; ++i) {
    auto* value = kr::objectCast<KRNumber>(dictionary->objectForKey(key(i).get()));
    if (i == 1 || i == 4) {
      EXPECT_EQ(value, nullptr) << "removed key " << i;
    } else {
      ASSERT_NE(value, nullptr) << "key " << i;
      EXPECT_EQ(value->longLongValue(), i);
    }
  }
  for (int i : {1, 4, count + 1, count + 2}) dictionary->setObjectForKey(KR_STR("again"), key(i).get());
  EXPECT_EQ(dictionary->count(), static_cast<uint64_t>(count + 2));
  for (int i : {0, 1, 4, count - 1, count + 2})
    EXPECT_NE(dictionary->objectForKey(key(i).get()), nullptr) << "key " << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, CollidingKeys, testing::Values(6, 9, 10, 40));

TEST(MutableDictionary, LetsGoOfRemovedAndReplacedObjects) {
  int before = Probe::destroyed;
  kr::Strong<KRMutableDictionary> dictionary = KRMutableDictionary::make();
  dictionary->setObjectForKey(Probe::make(1).get(), KR_STR("replaced"));
  dictionary->setObjectForKey(Probe::make(2).get(), KR_STR("replaced"));
  EXPECT_EQ(Probe::destroyed, before + 1);
  dictionary->setObjectForKey(Probe::make(3).get(), KR_STR("removed"));
  dictionary->removeObjectForKey(KR_STR("removed"));
  EXPECT_EQ(Probe::destroyed, before + 2);
  dictionary->setObjectForKey(Probe::make(4).get(), KR_STR("cleared"));
  kr::send(dictionary, sel::removeAllObjects);
  EXPECT_EQ(Probe::destroyed, before + 4);
  EXPECT_EQ(dictionary->count(), 0u);
}

TEST(MutableDictionary, CopiesAreIndependentSnapshots) {
  kr::Strong<KRMutableDictionary> dictionary = KRMutableDictionary::make();
  dictionary->setObjectForKey(KR_STR("1"), KR_STR("a"));
  kr::Strong<KRObject> copy = kr::send(dictionary, sel::copy);
  kr::Strong<KRObject> mutableCopy = kr::send(dictionary, sel::mutableCopy);
  dictionary->setObjectForKey(KR_STR("2"), KR_STR("b"));
  dictionary->removeObjectForKey(KR_STR("a"));

  auto* snapshot = kr::objectCast<KRDictionary>(copy.get());
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(snapshot->isa(), KRDictionary::classObject()) << "a copy is immutable";
  EXPECT_EQ(keyTexts(snapshot), (std::vector<std::string>{"a"}));
  EXPECT_EQ(snapshot->objectForKey(KR_STR("a")), KR_STR("1"));

  auto* changeable = kr::objectCast<KRMutableDictionary>(mutableCopy.get());
  ASSERT_NE(changeable, nullptr);
  changeable->setObjectForKey(KR_STR("3"), KR_STR("c"));
  EXPECT_EQ(keyTexts(changeable), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(keyTexts(dictionary), (std::vector<std::string>{"b"}));
}

TEST(Dictionary, CopyOfAnImmutableDictionaryIsItself) {
  kr::Strong<KRDictionary> dictionary = KRDictionary::make({{KR_STR("a"), KR_STR("1")}});
  kr::Strong<KRObject> copy = kr::send(dictionary, sel::copy);
  EXPECT_EQ(copy.get(), dictionary.get());
}

}  // namespace
