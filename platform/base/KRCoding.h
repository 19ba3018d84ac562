// Archiving: the messages through which an object writes itself into a keyed archive and is made
// again from one (KRKeyedArchiver, KRKeyedUnarchiver).
//
// A class that can be archived answers encodeWithCoder: and initWithCoder:; a class that may be
// made from an archive it did not write itself also answers the class method
// supportsSecureCoding with true. The coder is borrowed for the call.
#pragma once

#include <cstdint>

#include "base/KRString.h"
#include "runtime/KRClass.h"
#include "runtime/Message.h"

KR_MESSAGE(supportsSecureCoding, "supportsSecureCoding", bool());
KR_MESSAGE(encodeWithCoder_, "encodeWithCoder:", void(KRObject* coder));
KR_MESSAGE(initWithCoder_, "initWithCoder:", KRObject*(KRObject* coder));

// Writing values under keys (KRKeyedArchiver). A string or number object is kept as a value of
// its own kind; any other object writes itself through encodeWithCoder:.
KR_MESSAGE(encodeObject_forKey_, "encodeObject:forKey:", void(KRObject* object, KRString* key));
KR_MESSAGE(encodeBool_forKey_, "encodeBool:forKey:", void(bool value, KRString* key));
KR_MESSAGE(encodeInt64_forKey_, "encodeInt64:forKey:", void(int64_t value, KRString* key));
KR_MESSAGE(encodeDouble_forKey_, "encodeDouble:forKey:", void(double value, KRString* key));

// Reading them back (KRKeyedUnarchiver). A missing key reads as null, false or 0; a value of
// another kind than asked for, or an object not of the class asked for, fails the whole archive.
KR_MESSAGE(containsValueForKey_, "containsValueForKey:", bool(KRString* key));
KR_MESSAGE(decodeObjectOfClass_forKey_, "decodeObjectOfClass:forKey:", KRObject*(KRClass* cls, KRString* key));
KR_MESSAGE(decodeBoolForKey_, "decodeBoolForKey:", bool(KRString* key));
KR_MESSAGE(decodeInt64ForKey_, "decodeInt64ForKey:", int64_t(KRString* key));
KR_MESSAGE(decodeDoubleForKey_, "decodeDoubleForKey:", double(KRString* key));
