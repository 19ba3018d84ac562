// The command line of the platform's tools, read the same way by each of them.
//
//   bool refuse = false;
//   std::filesystem::path plugins = defaultFolder;
//   const kr::CommandLineOption options[] = {
//       {"--refuse", nullptr, [&](std::string_view) { refuse = true; return kr::OptionAccepted; }},
//       {"--plugins", "FOLDER", [&](std::string_view value) { plugins = value; return kr::OptionAccepted; }},
//   };
//   if (std::optional<int> exitStatus = kr::readCommandLine(argc, argv, options, kHelp)) return *exitStatus;
//
// `--help` prints the help text on standard output and ends the program with status 0. An
// unknown option, an option without its value, a value that its option refuses, or an operand
// where the tool takes none is named on standard error, with the help's first line (the usage),
// and ends the program with status 2. What an option's `take` answers instead of OptionAccepted
// is the problem with its value, printed as it stands: "--should-prompt takes true or false,
// not \"maybe\"", "--plugins /nowhere: the folder does not exist".
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Export.h"

namespace kr {

inline const std::optional<std::string> OptionAccepted = std::nullopt;

struct CommandLineOption {
  const char* name;       // "--plugins"
  const char* valueName;  // "FOLDER" for an option that takes the next argument, null for a switch
  // Called with the value (empty for a switch); answers the problem with it, or OptionAccepted.
  std::function<std::optional<std::string>(std::string_view value)> take;
};

// Reads argv[1...] against `options`. std::nullopt when the tool should go on; else the status
// the tool should end with, after what was printed. Arguments that do not start with '-' are
// operands: appended to `operands`, or refused when it is null.
KR_EXPORT std::optional<int> readCommandLine(int argc, char** argv, std::span<const CommandLineOption> options,
                                             std::string_view help, std::vector<std::string>* operands = nullptr);

// The `take` of an option whose value names a folder that must exist ("--plugins FOLDER"):
// stores the value in `folder`, or answers "--plugins /nowhere: the folder does not exist".
KR_EXPORT std::function<std::optional<std::string>(std::string_view)> takeExistingFolder(const char* option,
                                                                                          std::filesystem::path& folder);

}  // namespace kr
