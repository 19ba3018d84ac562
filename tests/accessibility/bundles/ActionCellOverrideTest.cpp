// An action cell of the voice preferences, once VoicePrefs is installed: one element, a button,
// speaking its card view's label and value, never its own.
#include <gtest/gtest.h>

#include <ostream>
#include <optional>

#include "LoadedBundles.h"
#include "base/KRNumber.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"
#include "targets/voiceprefs/AssistantActionDonationCell.h"
#include "toolkit/AccessibilityTraits.h"

// A newer or patched module whose action cell answers "cardView" with something that is not a
// view: a number, or an object that has a label and nothing else.
KR_MESSAGE(cardViewAsObject, "cardView", KRObject*());

namespace {

KRString* labelOnly(KRObject*) { return KR_STR("Only a label"); }

}  // namespace

KR_UNTYPED_CLASS(LabelOnlyCard, "ActionCellFixtureLabelOnlyCard", hidden, &KRObject::classObject,
                 kr::instanceMethod<&labelOnly>(sel::accessibilityLabel))

namespace {

KRObject* numberAsCardView(KRObject*) { return kr::autorelease(KRNumber::make(int64_t{7})); }
KRObject* labelOnlyCardView(KRObject*) {
  return kr::autorelease(kr::send(KR_CLASS_GETTER(LabelOnlyCard)(), sel::alloc));
}

}  // namespace

KR_UNTYPED_CLASS(NumberCardCell, "ActionCellFixtureNumberCardCell", hidden, &AssistantActionDonationCell::classObject,
                 kr::instanceMethod<&numberAsCardView>(sel::cardViewAsObject))
KR_UNTYPED_CLASS(LabelOnlyCardCell, "ActionCellFixtureLabelOnlyCardCell", hidden,
                 &AssistantActionDonationCell::classObject,
                 kr::instanceMethod<&labelOnlyCardView>(sel::cardViewAsObject))

namespace {

struct CardCase {
  const char* name;
  bool hasCardView;
  KRString* (*cardLabel)();
  KRString* (*cardValue)();
  friend void PrintTo(const CardCase& c, std::ostream* out) { *out << c.name; }
};

KRString* none() { return nullptr; }
KRString* empty() { return KR_STR(""); }
KRString* play() { return KR_STR("Play the news"); }
KRString* on() { return KR_STR("On"); }

class ActionCell : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(accessibility_tests::loadedBundles().empty());
    cell = kr::create<AssistantActionDonationCell>();
    // What the cell itself would say: never to be heard through the override.
    cell->setAccessibilityLabel(KR_STR("Cell label"));
    cell->setAccessibilityValue(KR_STR("Cell value"));
  }

  kr::AutoreleaseScope scope;
  kr::Strong<AssistantActionDonationCell> cell;
};

class ActionCellCard : public ActionCell, public testing::WithParamInterface<CardCase> {};

TEST_P(ActionCellCard, SpeaksItsCardViewsLabelAndValueAndNothingOfItsOwn) {
  const CardCase& c = GetParam();
  if (c.hasCardView) {
    kr::Strong<VTView> card = kr::create<VTView>();
    card->setAccessibilityLabel(c.cardLabel());
    card->setAccessibilityValue(c.cardValue());
    cell->setCardView(card);
  }
  EXPECT_EQ(kr::send(cell, sel::accessibilityLabel), c.cardLabel());
  EXPECT_EQ(kr::send(cell, sel::accessibilityValue), c.cardValue());
  EXPECT_TRUE(kr::send(cell, sel::isAccessibilityElement));
  EXPECT_EQ(kr::send(cell, sel::accessibilityTraits) & VTAccessibilityTraitButton, VTAccessibilityTraitButton);
}

INSTANTIATE_TEST_SUITE_P(Cases, ActionCellCard,
                         testing::Values(CardCase{"NoCardView", false, &none, &none},
                                         CardCase{"LabelAndValue", true, &play, &on},
                                         CardCase{"LabelWithoutValue", true, &play, &none},
                                         CardCase{"EmptyLabel", true, &empty, &none},
                                         CardCase{"CardViewThatSaysNothing", true, &none, &none}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OddCardCase {
  const char* name;
  KRClass* (*cellClass)();
  KRString* (*expectedLabel)();
  friend void PrintTo(const OddCardCase& c, std::ostream* out) { *out << c.name; }
};

KRString* onlyALabel() { return KR_STR("Only a label"); }

class ActionCellOddCard : public testing::TestWithParam<OddCardCase> {};

TEST_P(ActionCellOddCard, AsksTheCardViewOnlyWhatItAnswers) {
  ASSERT_FALSE(accessibility_tests::loadedBundles().empty());
  kr::AutoreleaseScope scope;
  KRObject* cell = kr::autorelease(kr::send(GetParam().cellClass(), sel::alloc));
  ASSERT_TRUE(cell);
  KRString* label = kr::send(cell, sel::accessibilityLabel);
  KRString* value = kr::send(cell, sel::accessibilityValue);
  EXPECT_EQ(label ? label->text() : "(null)", GetParam().expectedLabel() ? GetParam().expectedLabel()->text() : "(null)");
  EXPECT_EQ(value, nullptr);
  EXPECT_TRUE(kr::send(cell, sel::isAccessibilityElement));
  EXPECT_EQ(kr::send(cell, sel::accessibilityTraits) & VTAccessibilityTraitButton, VTAccessibilityTraitButton);
}

INSTANTIATE_TEST_SUITE_P(Cases, ActionCellOddCard,
                         testing::Values(OddCardCase{"ANumber", KR_CLASS_GETTER(NumberCardCell), &none},
                                         OddCardCase{"AnObjectWithOnlyALabel", KR_CLASS_GETTER(LabelOnlyCardCell),
                                                     &onlyALabel}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionCell, CardViewsAnswersAreHandedOnWithoutAHoldOfTheCaller) {
  kr::Strong<VTView> card = kr::create<VTView>();
  kr::Strong<KRString> label = KRString::make("Read my messages");
  card->setAccessibilityLabel(label);
  cell->setCardView(card);
  uint32_t before = kr::strongCount(label);
  KRString* answer = kr::send(cell, sel::accessibilityLabel);
  EXPECT_EQ(answer, label.get());
  EXPECT_EQ(kr::strongCount(label), before + 1) << "one hold, in the autorelease scope";
}

struct TraitsCase {
  const char* name;
  uint64_t inherited;
  uint64_t expected;  // with the button flag of 0x1
  friend void PrintTo(const TraitsCase& c, std::ostream* out) { *out << c.name; }
};

class ActionCellTraits : public ActionCell, public testing::WithParamInterface<TraitsCase> {};

TEST_P(ActionCellTraits, AreTheInheritedOnesWithTheButtonFlag) {
  ASSERT_EQ(VTAccessibilityTraitButton, 0x1u);
  cell->setAccessibilityTraits(GetParam().inherited);
  EXPECT_EQ(kr::send(cell, sel::accessibilityTraits), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ActionCellTraits,
                         testing::Values(TraitsCase{"None", 0, 0x1}, TraitsCase{"AlreadyAButton", 0x1, 0x1},
                                         TraitsCase{"Others", 0x44, 0x45},
                                         TraitsCase{"HighestBit", 0x8000000000000000u, 0x8000000000000001u}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionCell, ReadsTheButtonFlagAtEachCall) {
  const uint64_t original = VTAccessibilityTraitButton;
  VTAccessibilityTraitButton = 0x200;
  uint64_t changed = kr::send(cell, sel::accessibilityTraits);
  VTAccessibilityTraitButton = original;
  EXPECT_EQ(changed, 0x200u);
  EXPECT_EQ(kr::send(cell, sel::accessibilityTraits), original);
}

}  // namespace
