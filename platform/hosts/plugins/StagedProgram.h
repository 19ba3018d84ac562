// What the hosts that drive one staged extension program over its channel share (kr-intents,
// kr-document-view-host): their command line, how they start the program and say what it serves,
// how they close it, and how they print what happened.
//
//   kr::hosts::StagedProgramHost host{"kr-intents", kHelp, "HorolanIntents"};
//   return kr::hosts::runStagedProgramHost(argc, argv, host, [](const std::filesystem::path& program) {
//     return kr::hosts::ProgramReport(kr::intents::driveIntentsProgram(program, std::chrono::seconds(20)));
//   });
//
// A report holds texts from the program as they came: they are escaped where they are printed.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "extensions/ExtensionHost.h"

namespace kr::hosts {

// What a host saw of one program.
struct ProgramReport {
  std::vector<std::string> lines;     // what happened, for a reader
  std::vector<std::string> failures;  // what could not be done; empty when all went through
  int exitStatus = -1;                // of the program, once the channel was closed
};

// A text member of a value from the program, or "?" when it is missing or not a text.
KR_EXPORT std::string textOf(const nlohmann::json& value, const char* key);

// Starts `program` with `timeout` for each answer and adds "Started <file>: its principal class
// <Class> serves the extension point "<point>"." to the report; a program that cannot be
// started is a failure, and then null is answered.
KR_EXPORT std::unique_ptr<ExtensionHost> startProgram(const std::filesystem::path& program,
                                                      std::chrono::milliseconds timeout, ProgramReport& report);

// Closes the channel and keeps the program's exit status; a status other than 0 is a failure.
KR_EXPORT void closeProgram(ExtensionHost& host, ProgramReport& report);

struct StagedProgramHost {
  std::string_view name;            // "kr-intents": the program's name in its messages
  std::string_view help;            // the --help text
  std::string_view defaultProgram;  // the program driven when none is named
};

// The main of such a host: "<name> [--staging FOLDER] [PROGRAM]". PROGRAM is a program in the
// staging tree's extensions/ folder, or PROGRAM itself when it holds a '/'. Prints the report's
// lines on standard output and its failures on standard error ("<name>: <failure>"); answers 0
// when nothing failed, 1 when something did, 2 for a bad command line.
KR_EXPORT int runStagedProgramHost(int argc, char** argv, const StagedProgramHost& host,
                                   const std::function<ProgramReport(const std::filesystem::path&)>& drive);

}  // namespace kr::hosts
