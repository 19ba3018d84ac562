// The code of a fixture bundle: one class, named by FIXTURE_CLASS_NAME; a show-password
// command when FIXTURE_IS_SHOW_PASSWORD_COMMAND is defined, else no command at all.
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "voicecommands/HJSettingShowPassword.h"

#ifdef FIXTURE_IS_SHOW_PASSWORD_COMMAND
KR_UNTYPED_CLASS(VoiceFixtureClass, FIXTURE_CLASS_NAME, hidden, &HJSettingShowPassword::classObject)
#else
KR_UNTYPED_CLASS(VoiceFixtureClass, FIXTURE_CLASS_NAME, hidden, &KRObject::classObject)
#endif
