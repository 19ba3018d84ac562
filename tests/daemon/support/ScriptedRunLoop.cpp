#include "ScriptedRunLoop.h"

#include <utility>

#include "system/RunLoop.h"

namespace horoland_test {
namespace {

SliceScript script;
std::size_t sliceCount = 0;

}  // namespace

void setSliceScript(SliceScript next) {
  script = std::move(next);
  sliceCount = 0;
}

std::size_t slicesRun() { return sliceCount; }

int runProgram() {
  char name[] = "horoland";
  char* argv[] = {name, nullptr};
  return horolandProgramEntry(1, argv);
}

}  // namespace horoland_test

// Replaces the platform's run loop for the program entry linked beside it.
int32_t ZBRunLoopRunInMode(KRString* mode, double seconds, bool returnAfterSourceHandled) {
  using namespace horoland_test;
  SliceCall call{sliceCount++, mode, seconds, returnAfterSourceHandled};
  if (script.during) script.during(call);
  return script.result ? script.result(call) : kZBRunLoopRunStopped;
}
