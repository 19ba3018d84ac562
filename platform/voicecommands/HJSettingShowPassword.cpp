#include "voicecommands/HJSettingShowPassword.h"

#include <cstdio>

#include "base/KRDictionary.h"
#include "base/KRMutableDictionary.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "voicecommands/HJCommandFailed.h"

struct HJSettingShowPasswordMethods {
  // Reads one value of the dictionary form; false (with the reason on standard error) when it
  // is there but not of the value's class.
  template <class T>
  static bool read(KRDictionary* form, const char* key, kr::Strong<T>& into) {
    KRObject* value = form->objectForKey(kr::constantString(key));
    if (value && !kr::objectCast<T>(value)) {
      std::fprintf(stderr, "HJSettingShowPassword initWithDictionary: the value for \"%s\" is a %s, not a %s\n", key,
                   value->isa()->name(), T::kClassName);
      return false;
    }
    into = static_cast<T*>(value);
    return true;
  }

  static KRObject* initWithDictionary(HJSettingShowPassword* self, KRDictionary* form) {
    if (!kr::sendSuper(self, sel::init)) return nullptr;
    if (!form) return self;
    bool good = read(form, "spokenAppOrWebsiteName", self->spokenAppOrWebsiteName_) &&
                read(form, "appOrWebsiteName", self->appOrWebsiteName_) &&
                read(form, "appBundleId", self->appBundleId_) &&
                read(form, "shouldPromptForAuthentication", self->shouldPromptForAuthentication_);
    return good ? self : nullptr;
  }

  static KRDictionary* dictionary(HJSettingShowPassword* self) {
    kr::Strong<KRMutableDictionary> form = HJSettingShowPassword::baseDictionary(self);
    auto store = [&](KRObject* value, const char* key) {
      if (value) form->setObjectForKeyedSubscript(value, kr::constantString(key));
    };
    store(self->spokenAppOrWebsiteName_, "spokenAppOrWebsiteName");
    store(self->appOrWebsiteName_, "appOrWebsiteName");
    store(self->appBundleId_, "appBundleId");
    store(self->shouldPromptForAuthentication_, "shouldPromptForAuthentication");
    return HJSettingShowPassword::finishDictionary(form);
  }

  // Without a service helper of its own: the command performed with none.
  static void performWithCompletion(HJSettingShowPassword* self, kr::ServiceCompletion* completion) {
    kr::send(self, sel::performWithCompletion_serviceHelper_, completion, nullptr);
  }

  // What the library can do with the command when no plug-in's subclass performs it: report that.
  static void performWithCompletionServiceHelper(HJSettingShowPassword* self, kr::ServiceCompletion* completion,
                                                 KRObject*) {
    HJCommandFailed* failed =
        kr::send(HJCommandFailed::classObject(), sel::commandFailedWithReason_,
                 KR_STR("The show-password command has no handler: a voice-assistant plug-in performs it."));
    if (completion) (*completion)(kr::send(failed, sel::dictionary));
  }
};

KR_CLASS(HJSettingShowPassword, HJCommand, kr::conformsTo(KR_PROTOCOL_GETTER(YPServiceCommand)),
         kr::instanceMethod<&HJSettingShowPassword::spokenAppOrWebsiteName>(sel::spokenAppOrWebsiteName),
         kr::instanceMethod<&HJSettingShowPassword::appOrWebsiteName>(sel::appOrWebsiteName),
         kr::instanceMethod<&HJSettingShowPassword::appBundleId>(sel::appBundleId),
         kr::instanceMethod<&HJSettingShowPassword::shouldPromptForAuthentication>(sel::shouldPromptForAuthentication),
         kr::instanceMethod<&HJSettingShowPassword::setSpokenAppOrWebsiteName>(sel::setSpokenAppOrWebsiteName_),
         kr::instanceMethod<&HJSettingShowPassword::setAppOrWebsiteName>(sel::setAppOrWebsiteName_),
         kr::instanceMethod<&HJSettingShowPassword::setAppBundleId>(sel::setAppBundleId_),
         kr::instanceMethod<&HJSettingShowPassword::setShouldPromptForAuthentication>(
             sel::setShouldPromptForAuthentication_),
         kr::instanceMethod<&HJSettingShowPasswordMethods::initWithDictionary>(sel::initWithDictionary_),
         kr::instanceMethod<&HJSettingShowPasswordMethods::dictionary>(sel::dictionary),
         kr::instanceMethod<&HJSettingShowPasswordMethods::performWithCompletion>(sel::performWithCompletion_),
         kr::instanceMethod<&HJSettingShowPasswordMethods::performWithCompletionServiceHelper>(
             sel::performWithCompletion_serviceHelper_))
