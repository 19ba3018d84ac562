// The messages of the sample class library, a shared library that the loading test opens at
// run time: one exported class and one hidden subclass.
#pragma once

#include "runtime/Message.h"

KR_MESSAGE(sampleLibraryAnswer, "sampleLibraryAnswer", int32_t());
