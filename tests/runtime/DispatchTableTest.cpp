// The dispatch table of a class: it costs memory for the ranges of messages the class has
// answered, not for every name in the process, and a method found through the class's map of
// many methods answers just as one found among few.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"

KR_MESSAGE(tableTestFirst, "tableTestFirst", int32_t());
KR_MESSAGE(tableTestSecond, "tableTestSecond", int32_t());
KR_MESSAGE(tableTestLate, "tableTestLate", int32_t());

namespace {

class TableSubject : public KRObject {
  KR_OBJECT(TableSubject);

 public:
  int32_t first() { return 1; }
  int32_t second() { return 2; }
};
class TableSubclass : public TableSubject {
  KR_OBJECT(TableSubclass);
};
class CrowdedSubject : public KRObject {
  KR_OBJECT(CrowdedSubject);
};

}  // namespace

KR_CLASS(TableSubject, KRObject, kr::instanceMethod<&TableSubject::first>(sel::tableTestFirst),
         kr::instanceMethod<&TableSubject::second>(sel::tableTestSecond))
KR_CLASS(TableSubclass, TableSubject)
KR_CLASS(CrowdedSubject, KRObject)

namespace {

using kr::detail::dispatchTableBytes;
constexpr std::size_t kLeafBytes = kr::detail::kLeafSlots * sizeof(KRImp);

// The leaves a class's table holds, from its bytes: each leaf, plus four bytes of top level for
// every 64 names in the process.
std::size_t leavesOf(KRClass* cls) {
  std::size_t bytes = dispatchTableBytes(cls);
  if (bytes == 0) return 0;
  std::size_t top = (kr::selectorCount() + kr::detail::kLeafSlots - 1) / kr::detail::kLeafSlots * sizeof(uint32_t);
  EXPECT_EQ((bytes - top) % kLeafBytes, 0u) << bytes << " bytes with " << kr::selectorCount() << " names";
  return (bytes - top) / kLeafBytes;
}

int32_t lateAnswer(KRObject*) { return 7; }

TEST(DispatchTable, CostsNothingUntilTheClassAnswersAndDoesNotGrowWithNewNames) {
  KRClass* cls = TableSubclass::classObject();
  EXPECT_EQ(dispatchTableBytes(cls), 0u);
  kr::Strong<TableSubclass> subject = kr::create<TableSubclass>();  // answers its init message

  ASSERT_EQ(kr::send(subject, sel::tableTestFirst), 1);
  ASSERT_EQ(kr::send(subject, sel::tableTestSecond), 2);
  std::size_t leaves = leavesOf(cls);
  EXPECT_GE(leaves, 1u);  // the leaves that init's and the two messages' slots are in
  EXPECT_LE(leaves, 3u);

  // Thousands of new names (many ranges of 64) give the class no leaf.
  for (int i = 0; i < 5000; ++i) kr::selectorNamed("tableTestFiller" + std::to_string(i));
  EXPECT_EQ(leavesOf(cls), leaves);
  EXPECT_EQ(kr::send(subject, sel::tableTestFirst), 1);
  EXPECT_EQ(leavesOf(cls), leaves);

  // A message named after them takes one leaf of its own.
  kr::setMethod(TableSubject::classObject(), sel::tableTestLate.selector(), reinterpret_cast<KRImp>(&lateAnswer),
                sel::tableTestLate.types());
  EXPECT_EQ(kr::send(subject, sel::tableTestLate), 7);
  EXPECT_EQ(leavesOf(cls), leaves + 1);

  // A replacement, its undoing and a change of types rewrite slots in place.
  {
    kr::ScopedMethodReplacement replacement(TableSubject::classObject(), sel::tableTestFirst,
                                            [](KRObject*) -> int32_t { return 10; });
    EXPECT_EQ(kr::send(subject, sel::tableTestFirst), 10);
  }
  EXPECT_EQ(kr::send(subject, sel::tableTestFirst), 1);
  kr::removeMethod(TableSubject::classObject(), sel::tableTestLate.selector());
  kr::setMethod(TableSubject::classObject(), sel::tableTestLate.selector(), reinterpret_cast<KRImp>(&lateAnswer),
                sel::tableTestLate.types());
  EXPECT_EQ(kr::send(subject, sel::tableTestLate), 7);
  EXPECT_EQ(leavesOf(cls), leaves + 1);
}

TEST(DispatchTable, ManyMethodsAreEachFoundReplacedAndRemoved) {
  constexpr int kMethods = 2000;
  KRClass* cls = CrowdedSubject::classObject();
  std::vector<kr::Selector> selectors;
  for (int i = 0; i < kMethods; ++i) {
    selectors.push_back(kr::selectorNamed("crowdedMethod" + std::to_string(i)));
    kr::setMethod(cls, selectors.back(), reinterpret_cast<KRImp>(&lateAnswer), "i@:");
  }
  for (int i : {0, kMethods / 2, kMethods - 1}) {
    std::optional<kr::MethodDescription> found = kr::findMethod(cls, selectors[i]);
    ASSERT_TRUE(found) << i;
    EXPECT_EQ(found->selector, selectors[i]);
    EXPECT_EQ(found->owner, cls);
  }
  // Removing one keeps every other one found where it was.
  kr::removeMethod(cls, selectors[kMethods / 2]);
  EXPECT_FALSE(kr::findMethod(cls, selectors[kMethods / 2]));
  EXPECT_EQ(kr::ownMethods(cls).size(), static_cast<std::size_t>(kMethods - 1));
  for (int i : {0, kMethods / 2 + 1, kMethods - 1}) {
    std::optional<kr::MethodDescription> found = kr::findMethod(cls, selectors[i]);
    ASSERT_TRUE(found) << i;
    EXPECT_EQ(found->selector, selectors[i]);
  }
  // Setting it again after the removal adds it anew, and a second set replaces it.
  int32_t (*other)(KRObject*) = [](KRObject*) -> int32_t { return 8; };
  EXPECT_FALSE(kr::setMethod(cls, selectors[kMethods / 2], reinterpret_cast<KRImp>(&lateAnswer), "i@:"));
  std::optional<kr::MethodDescription> previous =
      kr::setMethod(cls, selectors[kMethods / 2], reinterpret_cast<KRImp>(other), "i@:");
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous->implementation, reinterpret_cast<KRImp>(&lateAnswer));
  EXPECT_EQ(kr::findMethod(cls, selectors[kMethods / 2])->implementation, reinterpret_cast<KRImp>(other));
}

}  // namespace
