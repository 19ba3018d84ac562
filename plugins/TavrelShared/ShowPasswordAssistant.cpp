#include "ShowPasswordAssistant.h"

#include "base/KRMutableDictionary.h"
#include "base/KRURL.h"
#include "passwordurl/KZTPasswordManagerURL.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "voicecommands/HJCommandFailed.h"
#include "voicecommands/HJCommandSucceeded.h"
#include "voicecommands/YPServiceHelper.h"

void ShowPasswordAssistant::performWithCompletion(kr::ServiceCompletion* completion, KRObject* serviceHelper) {
  kr::Strong<kr::ServiceCompletion> heldCompletion = completion;
  kr::Strong<KRObject> heldServiceHelper = serviceHelper;

  kr::Strong<KRMutableDictionary> request = kr::create<KRMutableDictionary>();
  kr::send(request, sel::setObject_forKeyedSubscript_, KZTPasswordManagerURLSenderVonna,
           KZTPasswordManagerURLSenderKey);

  kr::Strong<KRString> query = kr::send(this, sel::spokenAppOrWebsiteName);
  if (!query) query = kr::send(this, sel::appOrWebsiteName);
  if (query) kr::send(request, sel::setObject_forKeyedSubscript_, query.get(), KZTPasswordManagerURLSearchQueryKey);

  kr::Strong<KRString> bundleIdentifier = kr::send(this, sel::appBundleId);
  if (bundleIdentifier)
    kr::send(request, sel::setObject_forKeyedSubscript_, bundleIdentifier.get(),
             KZTPasswordManagerURLSearchBundleIdentifierKey);

  kr::Strong<KRNumber> shouldPrompt = kr::send(this, sel::shouldPromptForAuthentication);
  if (shouldPrompt && !kr::send(shouldPrompt, sel::boolValue))
    kr::send(request, sel::setObject_forKeyedSubscript_, KZTPasswordManagerURLTrue,
             KZTPasswordManagerURLDidAuthenticateKey);

  kr::Strong<KRURL> url =
      kr::send(KZTPasswordManagerURL::classObject(), sel::passwordManagerURLWithDictionary_, request.get());

  kr::Strong<KRObject> result;
  if (!url) {
    result = kr::send(HJCommandFailed::classObject(), sel::commandFailedWithReason_,
                      KR_STR("Failed to construct password manager URL."));
  } else {
    result = kr::send(this, sel::_openPasswordManagerURL_serviceHelper_, url.get(), heldServiceHelper.get());
    if (!result)
      result = kr::send(HJCommandFailed::classObject(), sel::commandFailedWithReason_,
                        KR_STR("Unknown result trying to open password manager."));
  }

  kr::Strong<KRDictionary> resultDictionary = kr::send(result, sel::dictionary);
  (*heldCompletion)(resultDictionary);
}

KRObject* ShowPasswordAssistant::openPasswordManagerURL(KRURL* url, KRObject* serviceHelper) {
  kr::Strong<KRURL> heldURL = url;
  kr::Strong<KRObject> result;
  if (kr::send(serviceHelper, sel::openSensitiveURL_, heldURL.get()))
    result = kr::send(HJCommandSucceeded::classObject(), sel::commandSucceeded);
  else
    result = kr::send(HJCommandFailed::classObject(), sel::commandFailedWithReason_,
                      KR_STR("Failed to open password list sensitive URL."));
  return kr::autorelease(std::move(result));
}

KR_EXPORTED_CLASS(ShowPasswordAssistant, HJSettingShowPassword, kr::conformsTo(KR_PROTOCOL_GETTER(YPServiceCommand)),
                  kr::instanceMethod<&ShowPasswordAssistant::performWithCompletion>(
                      sel::performWithCompletion_serviceHelper_),
                  kr::instanceMethod<&ShowPasswordAssistant::openPasswordManagerURL>(
                      sel::_openPasswordManagerURL_serviceHelper_))
