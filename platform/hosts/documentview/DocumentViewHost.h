// The document-view host: starts the PDF view service's extension program and asks it for the
// descriptions of the two interfaces between them, as the document-view host does before it
// opens its connection.
//
//   kr::documentview::Report report = kr::documentview::driveDocumentViewProgram(program, std::chrono::seconds(20));
//
// It asks for each description twice (a description is one object for the life of the
// program), reads them, and checks three messages against the extension interface as the
// connection would before delivering them: a well-formed hostToExtension:, one whose argument
// is not a dictionary, and one that expects a reply from the one-way method. The report holds
// texts from the program as they came: escape them where they are printed. One call drives one
// program and belongs to the calling thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hosts/plugins/StagedProgram.h"

namespace kr::documentview {

struct Verdict {
  std::string message;  // the message checked, in words
  bool accepted = false;
  std::string reason;
};

// The lines, the failures and the program's exit status, and:
struct Report : kr::hosts::ProgramReport {
  // The answers of extensionInterface and hostInterface, each asked for twice, in that order.
  std::vector<nlohmann::json> extensionInterfaceAnswers;
  std::vector<nlohmann::json> hostInterfaceAnswers;
  std::vector<Verdict> verdicts;
  bool principalMade = true;  // whether the program made an instance of its principal class
};

Report driveDocumentViewProgram(const std::filesystem::path& program, std::chrono::milliseconds timeout);

}  // namespace kr::documentview
