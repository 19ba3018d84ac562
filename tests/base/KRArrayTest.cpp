#include <gtest/gtest.h>

#include <vector>

#include "Probe.h"
#include "base/Copying.h"
#include "base/Describe.h"
#include "base/KRArray.h"
#include "base/KRNumber.h"
#include "base/KRString.h"
#include "runtime/Autorelease.h"

namespace {

TEST(Array, HoldsItsObjectsUntilItGoes) {
  int before = Probe::destroyed;
  {
    kr::Strong<KRArray> array;
    {
      kr::Strong<Probe> first = Probe::make(1), second = Probe::make(2);
      array = KRArray::make({first.get(), second.get()});
    }
    EXPECT_EQ(Probe::destroyed, before);
    ASSERT_EQ(array->count(), 2u);
    EXPECT_EQ(static_cast<Probe*>(array->objectAtIndex(1))->identity(), 2);
  }
  EXPECT_EQ(Probe::destroyed, before + 2);
}

TEST(Array, ListWithANullEntryMakesNoArrayAndKeepsNothing) {
  kr::AutoreleaseScope scope;
  int before = Probe::destroyed;
  {
    kr::Strong<Probe> probe = Probe::make(1);
    KRObject* objects[] = {probe.get(), nullptr};
    testing::internal::CaptureStderr();
    KRArray* array = kr::send(KRArray::classObject(), sel::arrayWithObjects_count_, objects, 2);
    std::string diagnostic = testing::internal::GetCapturedStderr();
    EXPECT_EQ(array, nullptr);
    EXPECT_NE(diagnostic.find("arrayWithObjects:count: entry 1 of 2 is null"), std::string::npos) << diagnostic;
    EXPECT_EQ(kr::strongCount(probe), 1u) << "a refused list must not keep its other entries";
  }
  EXPECT_EQ(Probe::destroyed, before + 1);
}

TEST(Array, EmptyListsAreTheSharedEmptyArray) {
  kr::AutoreleaseScope scope;
  KRArray* empty = kr::emptyArray();
  EXPECT_EQ(empty->count(), 0u);
  EXPECT_EQ(kr::send(KRArray::classObject(), sel::array), empty);
  EXPECT_EQ(kr::send(KRArray::classObject(), sel::arrayWithObjects_count_, nullptr, 0), empty);
  EXPECT_EQ(kr::send(empty, sel::firstObject), nullptr);
  EXPECT_EQ(kr::send(empty, sel::lastObject), nullptr);
  EXPECT_EQ(kr::strongCount(empty), kr::kImmortal);
}

TEST(Array, MakerFromAListOfOneHoldsExactlyThatObject) {
  kr::AutoreleaseScope scope;
  kr::Strong<Probe> item = Probe::make(7);
  KRObject* objects[] = {item.get()};
  KRArray* array = kr::send(KRArray::classObject(), sel::arrayWithObjects_count_, objects, 1);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(kr::send(array, sel::count), 1u);
  EXPECT_EQ(kr::send(array, sel::firstObject), item.get());
  EXPECT_EQ(kr::send(array, sel::lastObject), item.get());
  EXPECT_EQ(kr::send(array, sel::objectAtIndex_, 0), item.get());
}

TEST(ArrayDeathTest, ReadingPastTheEndStopsWithTheIndexAndCount) {
  kr::Strong<KRArray> array = KRArray::make({KR_STR("a"), KR_STR("b")});
  EXPECT_DEATH(kr::send(array, sel::objectAtIndex_, 2),
               "KRArray objectAtIndex: index 2 is beyond the end of an array of 2");
}

TEST(Array, SearchAndEqualityGoByValue) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRArray> array = KRArray::make({KR_STR("a"), KRNumber::make(int64_t{2}).get(), KR_STR("a")});
  kr::Strong<KRString> otherA = KRString::make("a");
  EXPECT_EQ(kr::send(array, sel::indexOfObject_, otherA.get()), 0u);
  EXPECT_EQ(kr::send(array, sel::indexOfObject_, KRNumber::make(2.0).get()), 1u);
  EXPECT_EQ(kr::send(array, sel::indexOfObject_, KR_STR("A")), KRArray::kNotFound);
  EXPECT_FALSE(kr::send(array, sel::containsObject_, nullptr));

  kr::Strong<KRArray> same = KRArray::make({otherA.get(), KRNumber::make(uint64_t{2}).get(), KR_STR("a")});
  kr::Strong<KRArray> reordered = KRArray::make({KRNumber::make(int64_t{2}).get(), KR_STR("a"), KR_STR("a")});
  kr::Strong<KRArray> shorter = KRArray::make({KR_STR("a"), KRNumber::make(int64_t{2}).get()});
  EXPECT_TRUE(kr::send(array, sel::isEqual_, same.get()));
  EXPECT_EQ(kr::send(array, sel::hash), kr::send(same, sel::hash));
  EXPECT_FALSE(kr::send(array, sel::isEqualToArray_, reordered.get()));
  EXPECT_FALSE(kr::send(array, sel::isEqualToArray_, shorter.get()));
  EXPECT_FALSE(kr::send(array, sel::isEqual_, KR_STR("a")));
}

TEST(Array, CopyIsTheArrayItself) {
  kr::Strong<KRArray> array = KRArray::make({KR_STR("a")});
  kr::Strong<KRObject> copy = kr::send(array, sel::copy);
  EXPECT_EQ(copy.get(), array.get());
}

TEST(Array, IteratesInOrder) {
  std::vector<kr::Strong<KRObject>> items = {Probe::make(1), Probe::make(2), Probe::make(3)};
  kr::Strong<KRArray> array = KRArray::make(items);
  std::vector<int> seen;
  for (KRObject* item : *array) seen.push_back(static_cast<Probe*>(item)->identity());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(Array, DescriptionListsItemsOnOneLine) {
  kr::Strong<KRArray> inner = KRArray::make({KR_STR("x")});
  kr::Strong<KRArray> array =
      KRArray::make({KR_STR("plain"), KR_STR("two words"), KRNumber::make(int64_t{3}).get(), inner.get()});
  EXPECT_EQ(kr::describe(array), "(plain, \"two words\", 3, (x))");
  EXPECT_EQ(kr::describe(kr::emptyArray()), "()");
}

}  // namespace
