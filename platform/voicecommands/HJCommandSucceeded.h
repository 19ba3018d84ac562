// HJCommandSucceeded: the result command that tells the assistant a request was carried out.
//
// Its dictionary form is {"class": "HJCommandSucceeded"}.
#pragma once

#include "runtime/Message.h"
#include "voicecommands/HJCommand.h"

class KR_EXPORT HJCommandSucceeded : public HJCommand {
  KR_OBJECT(HJCommandSucceeded);

 protected:
  HJCommandSucceeded() = default;
};

// A new succeeded command, autoreleased.
KR_MESSAGE(commandSucceeded, "commandSucceeded", HJCommandSucceeded*());
