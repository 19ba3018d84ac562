// HJCommand: the base of every voice-assistant command, requests and results alike.
//
// A command travels between the assistant and its plug-ins in dictionary form (`dictionary`):
// a KRDictionary that names the command's class under "class" and holds its values under
// their accessor names. The base form holds "class" alone; each subclass adds its values.
// Commands belong to the thread that made them; their dictionary forms are immutable and may
// go anywhere.
#pragma once

#include "base/KRDictionary.h"
#include "runtime/KRObject.h"
#include "runtime/Strong.h"

class KRMutableDictionary;

class KR_EXPORT HJCommand : public KRObject {
  KR_OBJECT(HJCommand);

 public:
  // The dictionary form, handed back autoreleased.
  KRDictionary* dictionary();

 protected:
  HJCommand() = default;
  // The form under construction, with "class" already stored; subclasses add their entries
  // and hand it out with finishDictionary: an immutable copy, autoreleased.
  static kr::Strong<KRMutableDictionary> baseDictionary(KRObject* command);
  static KRDictionary* finishDictionary(KRMutableDictionary* form);
};
