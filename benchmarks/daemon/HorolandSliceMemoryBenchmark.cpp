// Whether horoland's memory stays flat across slices: its own program entry, driven by the
// scripted run loop of the tests, which returns at once and autoreleases objects in every slice.
//
//   horoland_slice_memory_benchmark [--slices N]     (100000 by default)
//
// Prints the resident memory after the first ten slices and after the last one. Not a test.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "support/ScriptedRunLoop.h"
#include "system/LogCapture.h"
#include "system/RunLoop.h"
#include "timer/HLLog.h"

namespace {

long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool agentHasStarted(const kr::LogCapture& capture) {
  for (const auto& message : capture.messages())
    if (message.text.find("agent started") != std::string::npos) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t slices = 100'000;
  if (argc == 3 && std::strcmp(argv[1], "--slices") == 0) slices = std::stoul(argv[2]);
  if (slices < 10) {
    std::fprintf(stderr, "usage: %s [--slices N] (N at least 10)\n", argv[0]);
    return 2;
  }
  kr::LogCapture capture;
  long afterTen = 0, atEnd = 0;
  std::size_t pendingAfterTen = 0, pendingAtEnd = 0;
  horoland_test::setSliceScript(
      {[&](const horoland_test::SliceCall& call) {
         return call.index + 1 < slices ? kZBRunLoopRunTimedOut : kZBRunLoopRunFinished;
       },
       [&](const horoland_test::SliceCall& call) {
         // The agent starts on a worker thread; let it settle before anything is measured.
         if (call.index == 0) {
           auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
           while (!agentHasStarted(capture) && std::chrono::steady_clock::now() < deadline)
             std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
         // What a busy slice leaves to its scope: strings and a log object, all autoreleased.
         for (int i = 0; i < 16; ++i)
           kr::autorelease(KRString::make("an object autoreleased during slice " + std::to_string(call.index)));
         HLLogForCategory(1);
         if (call.index + 1 == 10) {
           afterTen = residentKilobytes();
           pendingAfterTen = kr::pendingAutoreleaseCount();
         }
         if (call.index + 1 == slices) {
           atEnd = residentKilobytes();
           pendingAtEnd = kr::pendingAutoreleaseCount();
         }
       }});
  auto begin = std::chrono::steady_clock::now();
  int status = horoland_test::runProgram();
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("Resident memory after 10 slices: %ld KiB; after %zu slices: %ld KiB (difference %+ld KiB)\n", afterTen,
              slices, atEnd, atEnd - afterTen);
  std::printf("Objects waiting in autorelease scopes at those points: %zu and %zu\n", pendingAfterTen, pendingAtEnd);
  std::printf("%zu slices in %.3f s (%.2f us a slice); exit status %d\n", slices, elapsed, elapsed * 1e6 / slices, status);
  return 0;
}
