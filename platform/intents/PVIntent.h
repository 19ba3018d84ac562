// PVIntent: a request that the system hands to an intents extension, and PVIntentResponse,
// what a handler answers once it has handled one.
//
//   kr::Strong<PVIntent> intent = kr::create<PVCreateTimerIntent>();
//   KRObject* handler = kr::send(extension, sel::handlerForIntent_, intent.get());
//   kr::send(handler, sel::handleIntent_completion_, intent.get(), completion.get());
//
// Each kind of intent is a subclass; its parameters are properties with a setter each. Intents
// reach an extension program as instances
// ({"$object": "instance", "class": "PVCreateTimerIntent", "properties": {...}}): every
// subclass of PVIntent may be made from a description. A response travels back as the kind
// "intentResponse": {"$object": "intentResponse", "code": "success", "summary": "..."}.
// Intents and responses are not changed once handed on; they may be shared between threads.
#pragma once

#include "base/KRString.h"
#include "runtime/Closure.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"

class KR_EXPORT PVIntent : public KRObject {
  KR_OBJECT(PVIntent);

 protected:
  PVIntent() = default;
};

class KR_EXPORT PVIntentResponse : public KRObject {
  KR_OBJECT(PVIntentResponse);

 public:
  enum class Code : unsigned char { Success, Failure };

  static kr::Strong<PVIntentResponse> make(Code code, KRString* summary);
  Code code() const { return code_; }
  // What the handler did, in a sentence ("Created the alarm ...").
  KRString* summary() const { return summary_; }

 protected:
  PVIntentResponse() = default;

 private:
  Code code_ = Code::Failure;
  kr::Strong<KRString> summary_;
};

// Asks a handler to handle the intent; it calls the completion once, with its response.
KR_MESSAGE(handleIntent_completion_, "handleIntent:completion:", void(PVIntent*, KRClosure<void(PVIntentResponse*)>*));
