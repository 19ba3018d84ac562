#include "base/KRError.h"

#include <cstdio>
#include <string>

#include "support/Diagnostics.h"
#include "base/Describe.h"
#include "base/KRDictionary.h"
#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

KRString* const KRLocalizedDescriptionKey = kr::constantString("KRLocalizedDescription");
KRString* const KRUnderlyingErrorKey = kr::constantString("KRUnderlyingError");

kr::Strong<KRError> KRError::make(KRString* domain, int64_t code, KRDictionary* userInfo) {
  if (!domain) {
    kr::reportDiagnostic("KRError errorWithDomain:code:userInfo: no domain for the error of code " +
                         std::to_string(code) + "; no error is made");
    return nullptr;
  }
  kr::Strong<KRError> error = kr::objectCast<KRError>(kr::send(KRError::classObject(), sel::alloc));
  error->domain_ = domain;
  error->code_ = code;
  error->userInfo_ = userInfo ? userInfo : kr::emptyDictionary();
  return error;
}

kr::Strong<KRString> KRError::localizedDescription() const {
  if (auto* text = kr::objectCast<KRString>(userInfo_->objectForKey(KRLocalizedDescriptionKey))) return text;
  return KRString::make("The operation could not be completed (" + domain_->text() + " error " +
                        std::to_string(code_) + ").");
}

namespace {

KRError* errorWithDomainCodeUserInfo(KRClass*, KRString* domain, int64_t code, KRDictionary* userInfo) {
  kr::Strong<KRError> error = KRError::make(domain, code, userInfo);
  return error ? kr::autorelease(std::move(error)) : nullptr;
}
KRString* domain(KRError* self) { return self->domain(); }
int64_t code(KRError* self) { return self->code(); }
KRDictionary* userInfo(KRError* self) { return self->userInfo(); }
KRString* localizedDescription(KRError* self) { return kr::autorelease(self->localizedDescription()); }

bool isEqual(KRError* self, KRObject* object) {
  if (object == self) return true;
  auto* other = kr::objectCast<KRError>(object);
  return other && other->code() == self->code() && kr::send(self->domain(), sel::isEqualToString_, other->domain()) &&
         self->userInfo()->isEqualToDictionary(other->userInfo());
}
uint64_t errorHash(KRError* self) { return kr::send(self->domain(), sel::hash) ^ static_cast<uint64_t>(self->code()); }

KRString* errorDescription(KRError* self) {
  std::string text = "Error domain " + kr::describeAsItem(self->domain()) + " code " + std::to_string(self->code()) +
                     " \"" + self->localizedDescription()->text() + "\"";
  if (self->userInfo()->count() > 0) text += " details " + kr::describe(self->userInfo());
  return kr::autorelease(KRString::make(text));
}

}  // namespace

KR_CLASS(KRError, KRObject, kr::classMethod<&errorWithDomainCodeUserInfo>(sel::errorWithDomain_code_userInfo_),
         kr::instanceMethod<&domain>(sel::domain), kr::instanceMethod<&code>(sel::code),
         kr::instanceMethod<&userInfo>(sel::userInfo),
         kr::instanceMethod<&localizedDescription>(sel::localizedDescription),
         kr::instanceMethod<&isEqual>(sel::isEqual_), kr::instanceMethod<&errorHash>(sel::hash),
         kr::instanceMethod<&errorDescription>(sel::description))
