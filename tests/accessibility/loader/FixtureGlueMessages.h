// The one message of the loader's fixture glue beyond what the loader calls.
#pragma once

#include <cstdint>

#include "runtime/Message.h"

// How often the fixture glue's accessibilityInitializeBundle ran in this process.
KR_MESSAGE(fixtureInitializeCount, "fixtureInitializeCount", int64_t());
