// Copying: the messages that give an independent copy of a value.
//
// `copy` answers an immutable object with the same contents; an immutable object may answer
// with itself, since nothing can change either. `mutableCopy` answers a new mutable object.
// Both hand the new hold to the caller (an owned kr::Strong), never autoreleased.
#pragma once

#include "runtime/Message.h"
#include "runtime/Strong.h"

KR_MESSAGE(copy, "copy", kr::Strong<KRObject>());
KR_MESSAGE(mutableCopy, "mutableCopy", kr::Strong<KRObject>());
