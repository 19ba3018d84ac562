#include "accountextension/WQAccountPersonID.h"

#include "accounts/WQAccount.h"
#include "runtime/Introspection.h"
#include "runtime/Send.h"

KRString* const kWQAccountPersonIDProperty = kr::constantString("personID");

namespace {

KRString* personID(KRObject* self) {
  return kr::objectCast<KRString>(kr::send(self, sel::accountPropertyForKey_, kWQAccountPersonIDProperty));
}

// Installed when the library loads, onto the class of the accounts library.
[[maybe_unused]] const bool kInstalled = [] {
  kr::setMethod(WQAccount::classObject(), sel::qv_personID.selector(), reinterpret_cast<KRImp>(&personID),
                sel::qv_personID.types());
  return true;
}();

}  // namespace
