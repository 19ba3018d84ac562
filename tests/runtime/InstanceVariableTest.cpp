// Instance-variable descriptions: name, type name, the class that holds it, and a reader for
// the ones that hold objects.
#include <gtest/gtest.h>

#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

namespace {

struct IvarTestPoint {
  double x, y;
  static constexpr std::string_view kTypeEncoding = "{IvarTestPoint=dd}";
};

class IvarHolder : public KRObject {
  KR_OBJECT(IvarHolder);

 public:
  kr::Strong<KRString> title_;
  kr::Weak<KRObject> delegate_;
  KRString* borrowed_ = nullptr;
  int32_t count_ = 0;
  double ratio_ = 0;
  bool enabled_ = false;
  IvarTestPoint origin_{};
  const char* label_ = nullptr;
};

class IvarHolderChild : public IvarHolder {
  KR_OBJECT(IvarHolderChild);

 public:
  uint64_t serial_ = 0;
};

}  // namespace

KR_CLASS(IvarHolder, KRObject, kr::instanceVariable<&IvarHolder::title_>("_title"),
         kr::instanceVariable<&IvarHolder::delegate_>("_delegate"),
         kr::instanceVariable<&IvarHolder::borrowed_>("_borrowed"),
         kr::instanceVariable<&IvarHolder::count_>("_count"), kr::instanceVariable<&IvarHolder::ratio_>("_ratio"),
         kr::instanceVariable<&IvarHolder::enabled_>("_enabled"),
         kr::instanceVariable<&IvarHolder::origin_>("_origin"), kr::instanceVariable<&IvarHolder::label_>("_label"))
KR_CLASS(IvarHolderChild, IvarHolder, kr::instanceVariable<&IvarHolderChild::serial_>("_serial"))

namespace {

struct IvarCase {
  const char* name;
  const char* typeName;
  bool holdsObject;
};
void PrintTo(const IvarCase& row, std::ostream* out) { *out << row.name; }

class InstanceVariables : public testing::TestWithParam<IvarCase> {};

TEST_P(InstanceVariables, AreDescribedByNameAndTypeName) {
  auto ivar = kr::findInstanceVariable(IvarHolderChild::classObject(), GetParam().name);
  ASSERT_TRUE(ivar);
  EXPECT_EQ(ivar->name, GetParam().name);
  EXPECT_EQ(ivar->typeName, GetParam().typeName);
  EXPECT_EQ(ivar->owner, IvarHolder::classObject());
  EXPECT_EQ(ivar->read != nullptr, GetParam().holdsObject);
}

INSTANTIATE_TEST_SUITE_P(Holder, InstanceVariables,
                         testing::Values(IvarCase{"_title", "KRString", true}, IvarCase{"_delegate", "KRObject", true},
                                         IvarCase{"_borrowed", "KRString", true}, IvarCase{"_count", "i", false},
                                         IvarCase{"_ratio", "d", false}, IvarCase{"_enabled", "B", false},
                                         IvarCase{"_origin", "{IvarTestPoint=dd}", false},
                                         IvarCase{"_label", "*", false}),
                         [](const auto& info) { return std::string(info.param.name + 1); });

TEST(InstanceVariableLookup, SearchesTheClassChainAndListsOwnInOrder) {
  auto serial = kr::findInstanceVariable(IvarHolderChild::classObject(), "_serial");
  ASSERT_TRUE(serial);
  EXPECT_EQ(serial->typeName, "Q");
  EXPECT_EQ(serial->owner, IvarHolderChild::classObject());
  EXPECT_FALSE(kr::findInstanceVariable(IvarHolder::classObject(), "_serial")) << "not in the base";
  EXPECT_FALSE(kr::findInstanceVariable(IvarHolderChild::classObject(), "_missing"));
  std::vector<kr::InstanceVariableDescription> own = kr::ownInstanceVariables(IvarHolder::classObject());
  ASSERT_EQ(own.size(), 8u);
  EXPECT_EQ(own.front().name, "_title");
  EXPECT_EQ(own.back().name, "_label");
}

TEST(InstanceVariableLookup, ReadersGiveTheObjectsHeld) {
  kr::AutoreleaseScope scope;
  kr::Strong<IvarHolderChild> holder = kr::create<IvarHolderChild>();
  kr::Strong<KRObject> delegate = kr::create<IvarHolder>();
  holder->title_ = KR_STR("title");
  holder->borrowed_ = KR_STR("borrowed");
  holder->delegate_ = delegate.get();
  auto read = [&](const char* name) { return kr::findInstanceVariable(holder->isa(), name)->read(holder); };
  EXPECT_EQ(read("_title"), KR_STR("title"));
  EXPECT_EQ(read("_borrowed"), KR_STR("borrowed"));
  EXPECT_EQ(read("_delegate"), delegate.get());
  EXPECT_EQ(kr::strongCount(delegate.get()), 2u) << "the weak read is held by the autorelease scope";
  delegate.reset();
  EXPECT_NE(read("_delegate"), nullptr) << "still held by the scope";
}

TEST(InstanceVariableLookup, AWeakReaderGivesNullOnceTheObjectIsGone) {
  kr::AutoreleaseScope scope;
  kr::Strong<IvarHolder> holder = kr::create<IvarHolder>();
  {
    kr::Strong<KRObject> delegate = kr::create<IvarHolder>();
    holder->delegate_ = delegate.get();
  }
  EXPECT_EQ(kr::findInstanceVariable(holder->isa(), "_delegate")->read(holder), nullptr);
}

}  // namespace
