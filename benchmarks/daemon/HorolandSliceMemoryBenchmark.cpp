// Whether horoland's memory stays flat across the slices of its run loop: its own program entry
// on the platform's real run loop, with each slice cut short. The build links horoland's entry
// object with `main` renamed to horolandProgramEntry and its call of ZBRunLoopRunInMode renamed
// to horolandSlice (see CMakeLists.txt), so each slice of the entry comes here. A slice posts a
// piece of work to the main run loop (it autoreleases strings and a log object, as a busy slice
// does) and runs the real ZBRunLoopRunInMode for a short time, inside the slice's own scope; the
// last slice answers "finished", which ends the entry's loop.
//
//   horoland_slice_memory_benchmark [--slices N] [--slice-seconds S]   (20000 and 0.0001 by default)
//
// Prints the resident memory after 10 slices, after 10,000 slices and after the last one, and
// whether it stayed flat. Not a test.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/Closure.h"
#include "system/LogCapture.h"
#include "system/RunLoop.h"
#include "timer/HLLog.h"

extern "C" int horolandProgramEntry(int argc, char** argv);
extern "C" int32_t horolandSlice(KRString* mode, double seconds, bool returnAfterSourceHandled);

namespace {

// After the first 10,000 slices the figure must hold within this much to the end.
constexpr long kFlatKilobytes = 64;
constexpr std::size_t kSettledSlice = 10'000;

long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Run {
  std::size_t slices = 20'000;
  double sliceSeconds = 0.0001;
  std::size_t index = 0;
  std::size_t worksRun = 0;
  long afterTen = 0, settled = 0, atEnd = 0;
  std::size_t pendingAfterTen = 0, pendingAtEnd = 0;
  kr::LogCapture* capture = nullptr;
};
Run run;

bool agentHasStarted(const kr::LogCapture& capture) {
  for (const auto& message : capture.messages())
    if (message.text.find("agent started") != std::string::npos) return true;
  return false;
}

}  // namespace

extern "C" int32_t horolandSlice(KRString* mode, double, bool returnAfterSourceHandled) {
  std::size_t index = run.index++;
  if (index == 0) {
    alarm(0);  // the entry's slices do come here
    // The agent starts on a worker thread; let it settle before anything is measured.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!agentHasStarted(*run.capture) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // What a busy slice leaves to its scope: strings and a log object, all autoreleased, made by
  // work that the run loop itself runs.
  auto work = kr::makeClosure<void()>([index] {
    for (int i = 0; i < 16; ++i)
      kr::autorelease(KRString::make("an object autoreleased during slice " + std::to_string(index)));
    HLLogForCategory(1);
    ++run.worksRun;
  });
  ZBRunLoopPerformClosure(ZBRunLoopGetMain(), mode, work);
  int32_t result = ZBRunLoopRunInMode(mode, run.sliceSeconds, returnAfterSourceHandled);
  std::size_t done = index + 1;
  if (done == 10) {
    run.afterTen = residentKilobytes();
    run.pendingAfterTen = kr::pendingAutoreleaseCount();
  }
  if (done == kSettledSlice) run.settled = residentKilobytes();
  if (done == run.slices) {
    run.atEnd = residentKilobytes();
    run.pendingAtEnd = kr::pendingAutoreleaseCount();
    return kZBRunLoopRunFinished;
  }
  return result == kZBRunLoopRunFinished || result == kZBRunLoopRunStopped ? kZBRunLoopRunTimedOut : result;
}

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--slices") == 0) run.slices = std::stoul(argv[i + 1]);
    else if (std::strcmp(argv[i], "--slice-seconds") == 0) run.sliceSeconds = std::stod(argv[i + 1]);
    else run.slices = 0;
  }
  if (argc % 2 == 0 || run.slices <= kSettledSlice || run.sliceSeconds <= 0) {
    std::fprintf(stderr, "usage: %s [--slices N] [--slice-seconds S] (N above %zu, S above 0)\n", argv[0],
                 kSettledSlice);
    return 2;
  }
  kr::LogCapture capture;
  run.capture = &capture;
  signal(SIGALRM, [](int) {
    const char text[] = "the program entry never ran a slice here: was its run-loop call renamed?\n";
    (void)!write(STDERR_FILENO, text, sizeof text - 1);
    _exit(1);
  });
  alarm(20);
  auto begin = std::chrono::steady_clock::now();
  char name[] = "horoland";
  char* entryArguments[] = {name, nullptr};
  int status = horolandProgramEntry(1, entryArguments);
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

  std::printf("Real run loop, %zu slices of %g s, each with one piece of work from the loop (%zu run):\n", run.slices,
              run.sliceSeconds, run.worksRun);
  std::printf("  resident memory after 10 slices: %ld KiB; after %zu: %ld KiB (%+ld KiB); after %zu: %ld KiB (%+ld KiB)\n",
              run.afterTen, kSettledSlice, run.settled, run.settled - run.afterTen, run.slices, run.atEnd,
              run.atEnd - run.settled);
  std::printf("  objects waiting in autorelease scopes after 10 slices: %zu, after the last: %zu\n", run.pendingAfterTen,
              run.pendingAtEnd);
  std::printf("  %.3f s (%.2f us a slice); exit status %d\n", elapsed, elapsed * 1e6 / run.slices, status);
  bool met = run.atEnd - run.settled <= kFlatKilobytes && run.pendingAtEnd <= run.pendingAfterTen &&
             run.worksRun == run.slices;
  std::printf("goal: flat after %zu slices (at most %+ld KiB to the end, no objects piling up in scopes): %+ld KiB, "
              "%zu waiting %s\n",
              kSettledSlice, kFlatKilobytes, run.atEnd - run.settled, run.pendingAtEnd, met ? "MET" : "MISSED");
  return 0;
}
