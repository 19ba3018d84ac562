// kr-info: prints the property list that a program carries inside its own file.
//
//   kr-info <program>          the whole property list
//   kr-info <program> <key>    the value of one key (a string without its quotes)
//
// Exit status 0 on success; 1 when the file cannot be read (missing, a folder, a FIFO, ...: the
// message says which), is not an ELF file, carries no property list, or its list is not JSON or
// lacks the key; 2 for wrong usage.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/CommandLine.h"
#include "base/EmbeddedPropertyList.h"
#include "base/PrintableText.h"

namespace {

constexpr const char* kHelp =
    "usage: kr-info <program> [<key>]\n"
    "Prints the property list that a program carries inside its own file, or the value of one of its\n"
    "keys (a string without its quotes).\n"
    "Exits 0 on success, 1 when the file cannot be read or carries no such list or key, 2 for a bad\n"
    "argument.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> operands;
  if (std::optional<int> exitStatus = kr::readCommandLine(argc, argv, {}, kHelp, &operands)) return *exitStatus;
  if (operands.empty() || operands.size() > 2) {
    std::fprintf(stderr, "kr-info: %s\n%s\n", operands.empty() ? "names no program" : "takes a program and at most one key",
                 "usage: kr-info <program> [<key>]");
    return 2;
  }
  kr::Result<std::string> text = kr::readEmbeddedPropertyList(argv[1]);
  if (!text) {
    std::fprintf(stderr, "kr-info: %s\n", kr::printable(text.error().message()).c_str());
    return 1;
  }
  nlohmann::json list = nlohmann::json::parse(*text, nullptr, false);
  if (list.is_discarded() || !list.is_object()) {
    std::fprintf(stderr, "kr-info: %s: its embedded property list is not a JSON object\n", kr::printable(argv[1]).c_str());
    return 1;
  }
  if (argc == 2) {
    // Line by line: the list's own line breaks stay, what its strings hold is escaped.
    std::string dump = list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    for (std::size_t start = 0; start <= dump.size();) {
      std::size_t end = std::min(dump.find('\n', start), dump.size());
      std::printf("%s\n", kr::printable(std::string_view(dump).substr(start, end - start)).c_str());
      start = end + 1;
    }
    return 0;
  }
  auto value = list.find(argv[2]);
  if (value == list.end()) {
    std::fprintf(stderr, "kr-info: %s: its property list has no key \"%s\"\n", kr::printable(argv[1]).c_str(),
                 kr::printable(argv[2]).c_str());
    return 1;
  }
  std::string shown = value->is_string() ? value->get<std::string>()
                                         : value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::printf("%s\n", kr::printable(shown).c_str());
  return 0;
}
