// Each override class asks the validator exactly what its target must have, and nothing else.
#include <gtest/gtest.h>

#include <ostream>
#include <cstdarg>
#include <string>
#include <vector>

#include "LoadedBundles.h"
#include "accessibility/AccessibilityBundleInterface.h"
#include "accessibility/QYValidator.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

namespace {

// Records each call as one line; answers false, which the overrides must not read.
class RecordingValidator : public KRObject {
  KR_OBJECT(RecordingValidator);

 public:
  std::vector<std::string> calls;
};

std::string text(KRString* string) { return string ? '"' + string->text() + '"' : std::string("null"); }

bool recordMethod(KRObject* self, KRString* className, KRString* methodName, const char* first, ...) {
  std::string line = "hasInstanceMethod " + text(className) + " " + text(methodName) + " [";
  va_list codes;
  va_start(codes, first);
  for (const char* code = first; code; code = va_arg(codes, const char*)) line += std::string("\"") + code + "\" ";
  va_end(codes);
  static_cast<RecordingValidator*>(self)->calls.push_back(line + "null]");
  return false;
}

bool recordVariable(RecordingValidator* self, KRString* className, KRString* variableName, const char* typeName) {
  self->calls.push_back("hasInstanceVariable " + text(className) + " " + text(variableName) + " \"" + typeName + "\"");
  return false;
}

}  // namespace

KR_CLASS(RecordingValidator, KRObject,
         kr::variadicInstanceMethod<&recordMethod>(sel::validateClass_hasInstanceMethod_withFullSignature_),
         kr::instanceMethod<&recordVariable>(sel::validateClass_hasInstanceVariable_withType_))

namespace {

struct ValidationCase {
  const char* overrideClass;
  std::vector<std::string> calls;
  friend void PrintTo(const ValidationCase& c, std::ostream* out) { *out << c.overrideClass; }
};

class OverrideValidation : public testing::TestWithParam<ValidationCase> {
 protected:
  void SetUp() override {
    (void)accessibility_tests::loadedBundles();
    overrideClass = kr::lookUpClass(GetParam().overrideClass);
    ASSERT_NE(overrideClass, nullptr);
  }
  KRClass* overrideClass = nullptr;
};

TEST_P(OverrideValidation, AsksExactlyForTheMembersItReliesOn) {
  kr::Strong<RecordingValidator> validator = kr::create<RecordingValidator>();
  kr::send(overrideClass, sel::_accessibilityPerformValidations_, validator.get());
  EXPECT_EQ(validator->calls, GetParam().calls);
}

TEST_P(OverrideValidation, IgnoresANullValidatorAndKeepsNothingOfIt) {
  kr::send(overrideClass, sel::_accessibilityPerformValidations_, nullptr);
  // The run with no validator changed nothing: the next run asks exactly what a first one asks.
  kr::Strong<RecordingValidator> validator = kr::create<RecordingValidator>();
  kr::send(overrideClass, sel::_accessibilityPerformValidations_, validator.get());
  EXPECT_EQ(validator->calls, GetParam().calls);
}

TEST_P(OverrideValidation, PassesAgainstTheTargetModulesOfThisProcess) {
  kr::Strong<QYValidator> real = kr::create<QYValidator>();
  kr::send(overrideClass, sel::_accessibilityPerformValidations_, real.get());
  ASSERT_EQ(real->checks().size(), GetParam().calls.size());
  for (const QYValidationCheck& check : real->checks()) EXPECT_TRUE(check.passed) << check.asked << ": " << check.found;
}

INSTANTIATE_TEST_SUITE_P(
    Members, OverrideValidation,
    testing::Values(
        ValidationCase{"AssistantActionDonationCellAccessibility",
                       {"hasInstanceMethod \"AssistantActionDonationCell\" \"cardView\" [\"@\" null]"}},
        ValidationCase{"CQScreenshotsWindowAccessibility", {}},
        ValidationCase{"MarquelleGridCollectionViewCellAccessibility",
                       {"hasInstanceVariable \"MarquelleGridCollectionViewCell\" \"_titleLabel\" \"VTLabel\""}}),
    [](const auto& info) { return std::string(info.param.overrideClass); });

}  // namespace
