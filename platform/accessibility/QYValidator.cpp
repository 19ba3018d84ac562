#include "accessibility/QYValidator.h"

#include <cstdarg>

#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"

namespace {

std::string textOf(KRString* string) { return string ? "\"" + string->text() + "\"" : std::string("(null)"); }
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool validateMethodWithList(KRObject* self, KRString* className, KRString* methodName, const char* resultType, ...) {
  std::vector<const char*> signature;
  va_list codes;
  va_start(codes, resultType);
  for (const char* code = resultType; code; code = va_arg(codes, const char*)) signature.push_back(code);
  va_end(codes);
  return static_cast<QYValidator*>(self)->validateInstanceMethod(className, methodName, signature);
}

}  // namespace

bool QYValidator::validateInstanceMethod(KRString* className, KRString* methodName,
                                         std::span<const char* const> signature) {
  std::string codes;
  for (const char* code : signature) codes += code;
  std::string asked = (className ? className->text() : "(null)") + " has instance method " + textOf(methodName) +
                      " with signature " + quoted(codes);
  KRClass* cls = className ? kr::lookUpClass(className->text()) : nullptr;
  if (!cls) return record(std::move(asked), "no class named " + textOf(className), false);
  auto method = methodName ? kr::findMethod(cls, kr::selectorNamed(methodName->text())) : std::nullopt;
  if (!method) return record(std::move(asked), "no such instance method", false);
  bool matches = method->types == codes;
  return record(std::move(asked), "signature " + quoted(method->types), matches);
}

bool QYValidator::validateInstanceVariable(KRString* className, KRString* variableName, const char* typeName) {
  std::string asked = (className ? className->text() : "(null)") + " has instance variable " + textOf(variableName) +
                      " of type " + (typeName ? quoted(typeName) : std::string("(null)"));
  KRClass* cls = className ? kr::lookUpClass(className->text()) : nullptr;
  if (!cls) return record(std::move(asked), "no class named " + textOf(className), false);
  auto variable = variableName ? kr::findInstanceVariable(cls, variableName->text()) : std::nullopt;
  if (!variable) return record(std::move(asked), "no such instance variable", false);
  bool matches = typeName && variable->typeName == typeName;
  return record(std::move(asked), "type " + quoted(variable->typeName), matches);
}

std::vector<std::string> QYValidator::failures() const {
  std::vector<std::string> lines;
  for (const QYValidationCheck& check : checks_)
    if (!check.passed) lines.push_back(check.asked + "; found: " + check.found);
  return lines;
}

bool QYValidator::record(std::string asked, std::string found, bool passed) {
  checks_.push_back({std::move(asked), std::move(found), passed});
  return passed;
}

KR_CLASS(QYValidator, KRObject,
         kr::variadicInstanceMethod<&validateMethodWithList>(sel::validateClass_hasInstanceMethod_withFullSignature_),
         kr::instanceMethod<&QYValidator::validateInstanceVariable>(sel::validateClass_hasInstanceVariable_withType_))
