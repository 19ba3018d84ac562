// The subjects that more than one extension start benchmark asks: the minimal program that is
// every run's baseline, the staged extension programs asked a real request, and the scratch
// folders that the programs which keep files are given.
//
//   kr::bench::ScratchFolders folders;
//   std::vector<kr::bench::StartSubject> subjects = {kr::bench::minimalProgram(),
//                                                    kr::bench::passReindexSubject(folders)};
#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

#include "StartRounds.h"

namespace kr::bench {

// A program of the staging tree, by its name.
std::filesystem::path stagedProgram(const char* name);

// The baseline: a minimal C++ program asked for its one line.
StartSubject minimalProgram();

// A pass folder, an index and a log folder for the programs, in a fresh temporary folder that
// is removed at the end. `root` is empty when the folder could not be made.
struct ScratchFolders {
  ScratchFolders();
  ~ScratchFolders();
  ScratchFolders(const ScratchFolders&) = delete;
  ScratchFolders& operator=(const ScratchFolders&) = delete;
  std::filesystem::path root;
};

// The notification the notification extension is sent: a weekly report.
nlohmann::json weeklyReportNotification();

// The pass re-indexer asked to re-index every pass; its acknowledgement is awaited after the
// answer, untimed.
StartSubject passReindexSubject(const ScratchFolders& folders);

// The biometric-log attachment provider asked for its attachments.
StartSubject sensorLogSubject(const ScratchFolders& folders);

}  // namespace kr::bench
