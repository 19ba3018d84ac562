// A scripted run loop for driving horoland's program entry without waiting on the kernel.
//
// A program that links ScriptedRunLoop.cpp and the program entry (renamed to
// horolandProgramEntry by the build, see tests/daemon/CMakeLists.txt) gets this file's
// ZBRunLoopRunInMode instead of the platform's: each call is one slice, which runs the
// script's `during` step and returns the script's result for that slice at once. Everything
// else (log, queues, timer library, runtime) is the real platform. Used from the main thread
// only, one program run at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class KRString;

extern "C" int horolandProgramEntry(int argc, char** argv);

namespace horoland_test {

struct SliceCall {
  std::size_t index;  // 0 for the first slice of a program run
  KRString* mode;
  double seconds;
  bool returnAfterSourceHandled;
};

struct SliceScript {
  // The result of each slice.
  std::function<int32_t(const SliceCall&)> result;
  // Runs inside the slice, before it returns; may be empty.
  std::function<void(const SliceCall&)> during;
};

// Sets the script for the next program run and counts its slices from 0.
void setSliceScript(SliceScript script);
std::size_t slicesRun();

// Runs the program entry as the system would, with a name and no other argument.
int runProgram();

}  // namespace horoland_test
