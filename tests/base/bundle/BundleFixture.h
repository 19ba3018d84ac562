// Messages that the fixture bundle's classes answer, shared by the fixture and its tests.
#pragma once

#include <cstdint>

#include "runtime/Message.h"

KR_MESSAGE(bundleFixtureAnswer, "bundleFixtureAnswer", int64_t());
