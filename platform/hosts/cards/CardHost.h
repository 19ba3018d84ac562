// The card host: loads the card services of its plug-ins folder and, for each, makes one
// service, asks it from several threads at once whether it can satisfy each query, with what
// priority, and for the card, waits for the replies (at most 10 seconds), then archives the
// service and restores it, saying what the restored service holds.
//
//   kr::cards::CardHostReport report = kr::cards::driveCardServices(folder, kr::cards::defaultQueries());
//   for (const std::string& line : report.lines) print(kr::printable(line));
//
// The lines are raw: names and queries come from outside and are escaped where they are printed.
// Call it from one thread at a time.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Export.h"

namespace kr::cards {

inline constexpr std::string_view kHostName = "card-services";

struct CardHostReport {
  std::vector<std::string> lines;  // what was loaded, refused, asked and answered, in order
  int driven = 0;                  // services whose every reply came
};

KR_EXPORT std::vector<std::string> defaultQueries();
KR_EXPORT CardHostReport driveCardServices(const std::filesystem::path& plugins, const std::vector<std::string>& queries);

}  // namespace kr::cards
