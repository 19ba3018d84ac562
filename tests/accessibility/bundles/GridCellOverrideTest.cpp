// A grid cell of the Marquelle library, once MarquelleFramework is installed: one element, a
// button, labelled from its title label by the runtime's label reader.
#include <gtest/gtest.h>

#include <ostream>

#include "LoadedBundles.h"
#include "accessibility/VTAccessibilitySafeCategory.h"
#include "runtime/Autorelease.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"
#include "targets/marquelle/MarquelleGridCollectionViewCell.h"
#include "toolkit/AccessibilityTraits.h"

namespace {

class GridCell : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(accessibility_tests::loadedBundles().empty());
    cell = kr::create<MarquelleGridCollectionViewCell>();
    cell->titleLabel()->setText(KR_STR("Evening Songs"));
  }

  kr::AutoreleaseScope scope;
  kr::Strong<MarquelleGridCollectionViewCell> cell;
};

TEST_F(GridCell, IsLabelledWithItsTitle) {
  EXPECT_EQ(kr::send(cell, sel::accessibilityLabel), KR_STR("Evening Songs"));
  EXPECT_TRUE(kr::send(cell, sel::isAccessibilityElement));
}

KRString* readerKey = nullptr;

TEST_F(GridCell, LabelIsExactlyTheLabelReadersAnswerForTheTitleLabel) {
  static KRString* const answer = KR_STR("  what the reader says  ");
  kr::ScopedMethodReplacement reader(MarquelleGridCollectionViewCell::classObject(),
                                     sel::_accessibilityStringForLabelKeyValues_, [](KRObject*, KRString* key) {
                                       readerKey = key;
                                       return answer;
                                     });
  EXPECT_EQ(kr::send(cell, sel::accessibilityLabel), answer);
  ASSERT_NE(readerKey, nullptr);
  EXPECT_EQ(readerKey->text(), "_titleLabel");
}

TEST_F(GridCell, WithoutATitleLabelHasNoLabelButStaysAButtonElement) {
  cell->setAccessibilityLabel(KR_STR("Inherited label"));
  cell->setTitleLabel(nullptr);
  EXPECT_EQ(kr::send(cell, sel::accessibilityLabel), nullptr) << "the inherited label is not used in its place";
  EXPECT_TRUE(kr::send(cell, sel::isAccessibilityElement));
  EXPECT_EQ(kr::send(cell, sel::accessibilityTraits), VTAccessibilityTraitButton);
}

TEST_F(GridCell, EmptyTitleGivesTheEmptyLabel) {
  cell->titleLabel()->setText(KR_STR(""));
  EXPECT_EQ(kr::send(cell, sel::accessibilityLabel), KR_STR(""));
}

TEST_F(GridCell, ValueIsTheInheritedOne) {
  EXPECT_EQ(kr::send(cell, sel::accessibilityValue), nullptr);
  cell->setAccessibilityValue(KR_STR("12 songs"));
  EXPECT_EQ(kr::send(cell, sel::accessibilityValue), KR_STR("12 songs"));
}

struct TraitsCase {
  const char* name;
  uint64_t inherited;
  bool hasArtwork;
  uint64_t expected;
  friend void PrintTo(const TraitsCase& c, std::ostream* out) { *out << c.name; }
};

class GridCellTraits : public GridCell, public testing::WithParamInterface<TraitsCase> {};

// The grid cell implements accessibilityTraits itself (artwork adds the image flag), so these
// cases also show that the base call reaches the target's own implementation.
TEST_P(GridCellTraits, AreWhatTheCellAnsweredBeforeWithTheButtonFlag) {
  ASSERT_EQ(VTAccessibilityTraitButton, 0x1u);
  ASSERT_EQ(VTAccessibilityTraitImage, 0x4u);
  cell->setAccessibilityTraits(GetParam().inherited);
  cell->setHasArtwork(GetParam().hasArtwork);
  EXPECT_EQ(kr::send(cell, sel::accessibilityTraits), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridCellTraits,
                         testing::Values(TraitsCase{"None", 0, false, 0x1}, TraitsCase{"AlreadyAButton", 0x1, false, 0x1},
                                         TraitsCase{"WithArtwork", 0, true, 0x5},
                                         TraitsCase{"OthersAndArtwork", 0x40, true, 0x45}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
