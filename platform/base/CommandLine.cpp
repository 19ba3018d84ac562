#include "base/CommandLine.h"

#include <cstdio>

#include "base/PrintableText.h"

namespace kr {
namespace {

constexpr int kUsageStatus = 2;

int refuse(const char* program, std::string_view help, const std::string& problem) {
  std::string_view usage = help.substr(0, help.find('\n'));
  std::string text = printable(program) + ": " + printable(problem) + "\n" + std::string(usage) + "\n";
  std::fputs(text.c_str(), stderr);
  return kUsageStatus;
}

}  // namespace

std::optional<int> readCommandLine(int argc, char** argv, std::span<const CommandLineOption> options,
                                   std::string_view help, std::vector<std::string>* operands) {
  const char* program = argc > 0 && argv[0] ? argv[0] : "program";
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--help") {
      std::string text(help);
      if (text.empty() || text.back() != '\n') text += '\n';
      std::fputs(text.c_str(), stdout);
      return 0;
    }
    if (argument.empty() || argument.front() != '-') {
      if (!operands) return refuse(program, help, "unexpected argument " + std::string(argument));
      operands->emplace_back(argument);
      continue;
    }
    const CommandLineOption* option = nullptr;
    for (const CommandLineOption& candidate : options)
      if (argument == candidate.name) option = &candidate;
    if (!option) return refuse(program, help, "unknown option " + std::string(argument));
    std::string_view value;
    if (option->valueName) {
      if (i + 1 == argc) return refuse(program, help, std::string(argument) + " needs a value");
      value = argv[++i];
    }
    if (std::optional<std::string> problem = option->take(value)) return refuse(program, help, *problem);
  }
  return std::nullopt;
}

std::function<std::optional<std::string>(std::string_view)> takeExistingFolder(const char* option,
                                                                                std::filesystem::path& folder) {
  return [option, &folder](std::string_view value) -> std::optional<std::string> {
    std::error_code error;
    if (!std::filesystem::exists(value, error)) return std::string(option) + " " + std::string(value) + ": the folder does not exist";
    if (!std::filesystem::is_directory(value, error)) return std::string(option) + " " + std::string(value) + ": not a folder";
    folder = value;
    return OptionAccepted;
  };
}

}  // namespace kr
