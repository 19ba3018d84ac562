// The validator answers from the object model's own descriptions of classes, methods and
// instance variables, and keeps what was asked and what it found for each check.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "accessibility/QYValidator.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "toolkit/VTLabel.h"

KR_MESSAGE(validatorFixtureCardView, "validatorFixtureCardView", VTView*());
KR_MESSAGE(validatorFixtureSetCardView_, "validatorFixtureSetCardView:", void(VTView*));
KR_MESSAGE(validatorFixtureIndexOf_in_, "validatorFixtureIndexOf:in:", int64_t(KRObject*, KRString*));

namespace {

class ValidatorFixtureCell : public VTView {
  KR_OBJECT(ValidatorFixtureCell);

 public:
  VTView* cardView() { return nullptr; }
  void setCardView(VTView*) {}
  int64_t indexOf(KRObject*, KRString*) { return 0; }

  kr::Strong<VTLabel> titleLabel_;
  int32_t count_ = 0;
};

// A subclass: members it inherits count as its own.
class ValidatorFixtureSubcell : public ValidatorFixtureCell {
  KR_OBJECT(ValidatorFixtureSubcell);
};

}  // namespace

KR_CLASS(ValidatorFixtureCell, VTView, kr::instanceMethod<&ValidatorFixtureCell::cardView>(sel::validatorFixtureCardView),
         kr::instanceMethod<&ValidatorFixtureCell::setCardView>(sel::validatorFixtureSetCardView_),
         kr::instanceMethod<&ValidatorFixtureCell::indexOf>(sel::validatorFixtureIndexOf_in_),
         kr::instanceVariable<&ValidatorFixtureCell::titleLabel_>("_titleLabel"),
         kr::instanceVariable<&ValidatorFixtureCell::count_>("_count"))
KR_CLASS(ValidatorFixtureSubcell, ValidatorFixtureCell)

namespace {

struct MethodCase {
  const char* name;
  const char* className;
  const char* methodName;
  std::vector<const char*> signature;
  bool passes;
  const char* asked;
  const char* found;
  friend void PrintTo(const MethodCase& c, std::ostream* out) { *out << c.name; }
};

class ValidatorMethodTest : public testing::TestWithParam<MethodCase> {};

TEST_P(ValidatorMethodTest, AnswersAndRecordsWhatWasAskedAndFound) {
  const MethodCase& c = GetParam();
  kr::Strong<QYValidator> validator = kr::create<QYValidator>();
  kr::Strong<KRString> className = c.className ? KRString::make(c.className) : nullptr;
  kr::Strong<KRString> methodName = c.methodName ? KRString::make(c.methodName) : nullptr;
  EXPECT_EQ(validator->validateInstanceMethod(className, methodName, c.signature), c.passes);
  ASSERT_EQ(validator->checks().size(), 1u);
  EXPECT_EQ(validator->checks()[0].asked, c.asked);
  EXPECT_EQ(validator->checks()[0].found, c.found);
  EXPECT_EQ(validator->checks()[0].passed, c.passes);
  EXPECT_EQ(validator->failures().size(), c.passes ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidatorMethodTest,
    testing::Values(
        MethodCase{"ObjectResultNoArguments", "ValidatorFixtureCell", "validatorFixtureCardView", {"@"}, true,
                   "ValidatorFixtureCell has instance method \"validatorFixtureCardView\" with signature \"@\"",
                   "signature \"@\""},
        MethodCase{"ArgumentsAfterResult", "ValidatorFixtureCell", "validatorFixtureIndexOf:in:", {"q", "@", "@"}, true,
                   "ValidatorFixtureCell has instance method \"validatorFixtureIndexOf:in:\" with signature \"q@@\"",
                   "signature \"q@@\""},
        MethodCase{"InheritedMethod", "ValidatorFixtureSubcell", "validatorFixtureSetCardView:", {"v", "@"}, true,
                   "ValidatorFixtureSubcell has instance method \"validatorFixtureSetCardView:\" with signature \"v@\"",
                   "signature \"v@\""},
        MethodCase{"WrongResultType", "ValidatorFixtureCell", "validatorFixtureCardView", {"v"}, false,
                   "ValidatorFixtureCell has instance method \"validatorFixtureCardView\" with signature \"v\"",
                   "signature \"@\""},
        MethodCase{"MissingArgument", "ValidatorFixtureCell", "validatorFixtureSetCardView:", {"v"}, false,
                   "ValidatorFixtureCell has instance method \"validatorFixtureSetCardView:\" with signature \"v\"",
                   "signature \"v@\""},
        MethodCase{"EmptySignature", "ValidatorFixtureCell", "validatorFixtureCardView", {}, false,
                   "ValidatorFixtureCell has instance method \"validatorFixtureCardView\" with signature \"\"",
                   "signature \"@\""},
        MethodCase{"MissingMethod", "ValidatorFixtureCell", "cardView", {"@"}, false,
                   "ValidatorFixtureCell has instance method \"cardView\" with signature \"@\"", "no such instance method"},
        MethodCase{"ClassMethodIsNotAnInstanceMethod", "ValidatorFixtureCell", "alloc", {"@"}, false,
                   "ValidatorFixtureCell has instance method \"alloc\" with signature \"@\"", "no such instance method"},
        MethodCase{"MissingClass", "ValidatorFixtureNoSuchCell", "validatorFixtureCardView", {"@"}, false,
                   "ValidatorFixtureNoSuchCell has instance method \"validatorFixtureCardView\" with signature \"@\"",
                   "no class named \"ValidatorFixtureNoSuchCell\""},
        MethodCase{"NullClassName", nullptr, "validatorFixtureCardView", {"@"}, false,
                   "(null) has instance method \"validatorFixtureCardView\" with signature \"@\"", "no class named (null)"},
        MethodCase{"NullMethodName", "ValidatorFixtureCell", nullptr, {"@"}, false,
                   "ValidatorFixtureCell has instance method (null) with signature \"@\"", "no such instance method"}),
    [](const auto& info) { return std::string(info.param.name); });

struct VariableCase {
  const char* name;
  const char* className;
  const char* variableName;
  const char* typeName;
  bool passes;
  const char* asked;
  const char* found;
  friend void PrintTo(const VariableCase& c, std::ostream* out) { *out << c.name; }
};

class ValidatorVariableTest : public testing::TestWithParam<VariableCase> {};

TEST_P(ValidatorVariableTest, AnswersAndRecordsWhatWasAskedAndFound) {
  const VariableCase& c = GetParam();
  kr::Strong<QYValidator> validator = kr::create<QYValidator>();
  kr::Strong<KRString> className = KRString::make(c.className);
  kr::Strong<KRString> variableName = c.variableName ? KRString::make(c.variableName) : nullptr;
  EXPECT_EQ(kr::send(validator, sel::validateClass_hasInstanceVariable_withType_, className.get(), variableName.get(),
                     c.typeName),
            c.passes);
  ASSERT_EQ(validator->checks().size(), 1u);
  EXPECT_EQ(validator->checks()[0].asked, c.asked);
  EXPECT_EQ(validator->checks()[0].found, c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidatorVariableTest,
    testing::Values(
        VariableCase{"ObjectOfTheClassAsked", "ValidatorFixtureCell", "_titleLabel", "VTLabel", true,
                     "ValidatorFixtureCell has instance variable \"_titleLabel\" of type \"VTLabel\"", "type \"VTLabel\""},
        VariableCase{"InheritedVariable", "ValidatorFixtureSubcell", "_titleLabel", "VTLabel", true,
                     "ValidatorFixtureSubcell has instance variable \"_titleLabel\" of type \"VTLabel\"",
                     "type \"VTLabel\""},
        VariableCase{"BaseClassOfTheTypeIsNotTheType", "ValidatorFixtureCell", "_titleLabel", "VTView", false,
                     "ValidatorFixtureCell has instance variable \"_titleLabel\" of type \"VTView\"", "type \"VTLabel\""},
        VariableCase{"ValueType", "ValidatorFixtureCell", "_count", "i", true,
                     "ValidatorFixtureCell has instance variable \"_count\" of type \"i\"", "type \"i\""},
        VariableCase{"MissingVariable", "ValidatorFixtureCell", "_subtitleLabel", "VTLabel", false,
                     "ValidatorFixtureCell has instance variable \"_subtitleLabel\" of type \"VTLabel\"",
                     "no such instance variable"},
        VariableCase{"NullTypeName", "ValidatorFixtureCell", "_titleLabel", nullptr, false,
                     "ValidatorFixtureCell has instance variable \"_titleLabel\" of type (null)", "type \"VTLabel\""},
        VariableCase{"MissingClass", "ValidatorFixtureNoSuchCell", "_titleLabel", "VTLabel", false,
                     "ValidatorFixtureNoSuchCell has instance variable \"_titleLabel\" of type \"VTLabel\"",
                     "no class named \"ValidatorFixtureNoSuchCell\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Validator, ReadsTheSignatureListUpToItsClosingNullEntry) {
  kr::Strong<QYValidator> validator = kr::create<QYValidator>();
  KRString* cell = KR_STR("ValidatorFixtureCell");
  EXPECT_TRUE(kr::send(validator, sel::validateClass_hasInstanceMethod_withFullSignature_, cell,
                       KR_STR("validatorFixtureCardView"), "@", kNullTypeCode));
  EXPECT_TRUE(kr::send(validator, sel::validateClass_hasInstanceMethod_withFullSignature_, cell,
                       KR_STR("validatorFixtureIndexOf:in:"), "q", "@", "@", kNullTypeCode));
  // Codes after the closing entry are not part of the signature.
  EXPECT_TRUE(kr::send(validator, sel::validateClass_hasInstanceMethod_withFullSignature_, cell,
                       KR_STR("validatorFixtureCardView"), "@", kNullTypeCode, "@"));
  EXPECT_FALSE(kr::send(validator, sel::validateClass_hasInstanceMethod_withFullSignature_, cell,
                        KR_STR("validatorFixtureCardView"), kNullTypeCode));
  EXPECT_EQ(validator->checks().size(), 4u);
  EXPECT_EQ(validator->failures(),
            std::vector<std::string>{"ValidatorFixtureCell has instance method \"validatorFixtureCardView\" with signature "
                                     "\"\"; found: signature \"@\""});
}

TEST(Validator, KeepsEveryCheckInTheOrderAsked) {
  kr::Strong<QYValidator> validator = kr::create<QYValidator>();
  validator->validateInstanceVariable(KR_STR("ValidatorFixtureCell"), KR_STR("_missing"), "VTLabel");
  validator->validateInstanceVariable(KR_STR("ValidatorFixtureCell"), KR_STR("_titleLabel"), "VTLabel");
  validator->validateInstanceVariable(KR_STR("ValidatorFixtureCell"), KR_STR("_count"), "q");
  ASSERT_EQ(validator->checks().size(), 3u);
  EXPECT_FALSE(validator->checks()[0].passed);
  EXPECT_TRUE(validator->checks()[1].passed);
  EXPECT_FALSE(validator->checks()[2].passed);
  EXPECT_EQ(validator->failures().size(), 2u);
}

}  // namespace
