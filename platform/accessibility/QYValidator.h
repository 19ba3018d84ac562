// QYValidator: checks the members of a target class that an override class relies on, against
// the object model's own descriptions of that class, and records every check.
//
// The runtime makes one validator for each override class it is asked to install and passes it
// to the override's _accessibilityPerformValidations:. The override asks, the validator answers
// true or false and keeps what was asked and what was found; the runtime then reads the record.
//
//   kr::send(validator, sel::validateClass_hasInstanceMethod_withFullSignature_,
//            KR_STR("AssistantActionDonationCell"), KR_STR("cardView"), "@", kNullTypeCode);
//   kr::send(validator, sel::validateClass_hasInstanceVariable_withType_,
//            KR_STR("MarquelleGridCollectionViewCell"), KR_STR("_titleLabel"), "VTLabel");
//
// A signature is the list of type codes of TypeEncoding.h, result first, then one per
// argument, closed by a null entry; it matches when its codes, joined, equal the method's
// encoding. An instance variable matches when its type name is exactly the one asked for.
// Threads: a validator belongs to the validation run that made it and is not shared.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/KRString.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"

KR_MESSAGE(validateClass_hasInstanceMethod_withFullSignature_, "validateClass:hasInstanceMethod:withFullSignature:",
           bool(KRString* className, KRString* methodName, const char* resultType, ...));
KR_MESSAGE(validateClass_hasInstanceVariable_withType_, "validateClass:hasInstanceVariable:withType:",
           bool(KRString* className, KRString* variableName, const char* typeName));

// The entry that closes a signature list.
inline constexpr const char* kNullTypeCode = nullptr;

struct QYValidationCheck {
  std::string asked;  // 'AssistantActionDonationCell has instance method "cardView" with signature "@"'
  std::string found;  // 'signature "@"', 'type "VTLabel"', 'no such instance method', ...
  bool passed = false;
};

class KR_EXPORT QYValidator : public KRObject {
  KR_OBJECT(QYValidator);

 public:
  // The codes of `signature` are the whole list before its closing null entry.
  bool validateInstanceMethod(KRString* className, KRString* methodName, std::span<const char* const> signature);
  bool validateInstanceVariable(KRString* className, KRString* variableName, const char* typeName);

  const std::vector<QYValidationCheck>& checks() const { return checks_; }
  // The failed checks, each as "<asked>; found: <found>".
  std::vector<std::string> failures() const;

 protected:
  QYValidator() = default;

 private:
  bool record(std::string asked, std::string found, bool passed);

  std::vector<QYValidationCheck> checks_;
};
