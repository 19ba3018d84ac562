// The one way the extension start benchmarks measure: each subject is a program started by
// kr::ExtensionHost (posix_spawn, a socket pair on descriptor 3) and asked one thing; the time
// runs from the start until the answer has been read, and the program's end is not counted. The
// subjects take turns over repeated rounds, in a fresh random order each round, so that whatever
// else the machine does weighs on all of them alike; one warm-up round is not kept. Prints each
// median, its ratio to the first subject (the baseline) and whether it meets the goal.
//
//   std::vector<kr::bench::StartSubject> subjects = {
//       kr::bench::minimalProgram(),   // StartSubjects.h
//       {.name = "SensorLogReport", .program = kr::bench::stagedProgram("SensorLogReport"),
//        .ask = kr::bench::callMethod("attachmentsForParameters:", json::array({json::object()}))},
//   };
//   return kr::bench::runStartBenchmark(argc, argv, subjects);   // program [--rounds N]
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "extensions/ExtensionHost.h"

namespace kr::bench {

struct StartSubject {
  std::string name = {};
  std::filesystem::path program = {};
  std::vector<std::string> environment = {};  // "NAME=value" entries added to the program's
  // What the program is asked; the answer ends the timed part.
  std::function<kr::ExtensionAnswer(kr::ExtensionHost&)> ask = {};
  // Runs after the answer, untimed, before the channel is closed (may be empty).
  std::function<void(kr::ExtensionHost&)> afterAnswer = {};
};

// Asks `method` of the program's principal (or, with classMethod, of its principal class).
std::function<kr::ExtensionAnswer(kr::ExtensionHost&)> callMethod(std::string method,
                                                                  nlohmann::json arguments = nlohmann::json::array(),
                                                                  bool classMethod = false);

// The goal of every start benchmark: at most this many times the baseline's median.
inline constexpr double kStartGoalRatio = 2.0;

// Reads [--rounds N] (30 by default), runs the rounds and prints the figures. Answers the exit
// status: 0 when measured (goals met or missed), 1 when a program could not be driven, 2 for a
// bad argument.
int runStartBenchmark(int argc, char** argv, std::vector<StartSubject>& subjects);

}  // namespace kr::bench
