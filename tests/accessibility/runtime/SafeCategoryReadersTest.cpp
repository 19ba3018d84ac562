// The readers that overrides use on their target's instances: a value by key, and label text
// by key. Neither stops the process for a key the instance lacks.
#include <gtest/gtest.h>

#include "accessibility/VTAccessibilitySafeCategory.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "toolkit/VTLabel.h"

KR_MESSAGE(readerFixtureCardView, "readerFixtureCardView", VTView*());
KR_MESSAGE(readerFixtureCount, "readerFixtureCount", int64_t());
KR_MESSAGE(readerFixtureIndexOf_, "readerFixtureIndexOf:", KRObject*(KRObject*));

namespace {

class ReaderFixture : public VTAccessibilitySafeCategory {
  KR_OBJECT(ReaderFixture);

 public:
  VTView* cardView() { return cardView_; }
  int64_t count() { return 3; }
  KRObject* indexOf(KRObject* object) { return object; }

  kr::Strong<VTView> cardView_;
  kr::Strong<VTLabel> titleLabel_;
  kr::Strong<KRString> name_;
  kr::Strong<KRObject> plain_;
  // A method and a variable of one name: the method answers.
  kr::Strong<VTView> shadowed_;
};

}  // namespace

KR_CLASS(ReaderFixture, VTAccessibilitySafeCategory,
         kr::instanceMethod<&ReaderFixture::cardView>(sel::readerFixtureCardView),
         kr::instanceMethod<&ReaderFixture::count>(sel::readerFixtureCount),
         kr::instanceMethod<&ReaderFixture::indexOf>(sel::readerFixtureIndexOf_),
         kr::instanceVariable<&ReaderFixture::titleLabel_>("_titleLabel"),
         kr::instanceVariable<&ReaderFixture::name_>("_name"), kr::instanceVariable<&ReaderFixture::plain_>("_plain"),
         kr::instanceVariable<&ReaderFixture::shadowed_>("readerFixtureCardView"))

namespace {

class SafeCategoryReaders : public testing::Test {
 protected:
  void SetUp() override {
    object = kr::create<ReaderFixture>();
    object->cardView_ = kr::create<VTView>();
    object->cardView_->setAccessibilityLabel(KR_STR("Card"));
    object->titleLabel_ = kr::create<VTLabel>();
    object->titleLabel_->setText(KR_STR("Title"));
    object->name_ = KRString::make("Name");
    object->plain_ = kr::create<KRObject>();
    object->shadowed_ = kr::create<VTView>();
  }

  KRObject* valueFor(KRString* key) { return kr::send(object, sel::safeValueForKey_, key); }
  KRString* labelFor(KRString* key) { return kr::send(object, sel::_accessibilityStringForLabelKeyValues_, key); }

  kr::AutoreleaseScope scope;
  kr::Strong<ReaderFixture> object;
};

TEST_F(SafeCategoryReaders, ValueIsTheAnswerOfAnObjectMethodOfTheKeysName) {
  EXPECT_EQ(valueFor(KR_STR("readerFixtureCardView")), object->cardView_.get());
}

TEST_F(SafeCategoryReaders, ValueIsTheObjectInTheInstanceVariableOfTheKeysName) {
  EXPECT_EQ(valueFor(KR_STR("_titleLabel")), object->titleLabel_.get());
  EXPECT_EQ(valueFor(KR_STR("_name")), object->name_.get());
}

TEST_F(SafeCategoryReaders, ValueIsNullForKeysThatNameNoObject) {
  EXPECT_EQ(valueFor(KR_STR("readerFixtureCount")), nullptr) << "a method that answers a number";
  EXPECT_EQ(valueFor(KR_STR("readerFixtureIndexOf:")), nullptr) << "a method that takes an argument";
  EXPECT_EQ(valueFor(KR_STR("missing")), nullptr);
  EXPECT_EQ(valueFor(KR_STR("")), nullptr);
  EXPECT_EQ(valueFor(nullptr), nullptr);
}

TEST_F(SafeCategoryReaders, ValueOutlivesItsHolderUntilTheScopeCloses) {
  KRObject* label = valueFor(KR_STR("_titleLabel"));
  object->titleLabel_ = nullptr;
  ASSERT_EQ(kr::strongCount(label), 1u) << "only the autorelease scope holds it now";
}

TEST_F(SafeCategoryReaders, LabelIsTheStringUnderTheKeyOrTheLabelOfTheObjectUnderIt) {
  EXPECT_EQ(labelFor(KR_STR("_name")), object->name_.get());
  EXPECT_EQ(labelFor(KR_STR("_titleLabel")), KR_STR("Title")) << "a label speaks its text";
  EXPECT_EQ(labelFor(KR_STR("readerFixtureCardView")), KR_STR("Card"));
}

TEST_F(SafeCategoryReaders, LabelIsNullWhenThereIsNoValueOrItHasNoLabel) {
  EXPECT_EQ(labelFor(KR_STR("_plain")), nullptr) << "an object that answers no accessibilityLabel";
  EXPECT_EQ(labelFor(KR_STR("missing")), nullptr);
  EXPECT_EQ(labelFor(nullptr), nullptr);
  object->titleLabel_ = nullptr;
  EXPECT_EQ(labelFor(KR_STR("_titleLabel")), nullptr);
}

TEST_F(SafeCategoryReaders, LabelIsHandedOnAsTheValueGivesIt) {
  object->titleLabel_->setText(KR_STR(""));
  EXPECT_EQ(labelFor(KR_STR("_titleLabel")), KR_STR(""));
  object->titleLabel_->setText(KR_STR("  Title  "));
  EXPECT_EQ(labelFor(KR_STR("_titleLabel")), KR_STR("  Title  "));
}

}  // namespace
