// Time from starting the pass re-indexer and the biometric-log attachment provider to the first
// answer to a real request, against a minimal C++ program that answers one line, over
// interleaved rounds (see StartRounds.h).
//
//   build/default/bin/index_diagnostics_start_benchmarks [--rounds N]
#include <cstdio>
#include <vector>

#include "StartRounds.h"
#include "StartSubjects.h"

int main(int argc, char** argv) {
  kr::bench::ScratchFolders folders;
  if (folders.root.empty()) {
    std::perror("mkdtemp");
    return 1;
  }
  std::vector<kr::bench::StartSubject> subjects = {
      kr::bench::minimalProgram(),
      kr::bench::passReindexSubject(folders),
      kr::bench::sensorLogSubject(folders),
  };
  return kr::bench::runStartBenchmark(argc, argv, subjects);
}
