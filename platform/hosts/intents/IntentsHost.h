// The intents host: starts an intents extension program and plays the system's part for it.
//
//   kr::intents::Report report = kr::intents::driveIntentsProgram(program, std::chrono::seconds(20));
//   for (const std::string& line : report.lines) std::puts(line.c_str());
//
// It sends the program one intent of each kind that the system routes (create, update, enable
// and disable an alarm, start a timer), a repeating alarm (a kind of create-alarm intent), an
// intent of another class and a null intent. For each it asks the principal for a handler,
// asks the handler it got to handle the intent, and reports the handler's class (and whether it
// is the principal object itself) and the response; then it lets go of the handler. The report
// holds texts from the program as they came: escape them where they are printed. One call
// drives one program and belongs to the calling thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hosts/plugins/StagedProgram.h"

namespace kr::intents {

struct Outcome {
  std::string intent;   // what was sent, in words ("create an alarm")
  nlohmann::json sent;  // the intent's value on the channel
  // The handler as the answer named it ({"$object": "reference", ...}), or null for none.
  nlohmann::json handler;
  // The handler's response ({"$object": "intentResponse", ...}), or null when there was none;
  // then `refusal` holds the error code of the routing or the handle request, if any.
  nlohmann::json response;
  std::string refusal;
};

// The lines, the failures and the program's exit status, and:
struct Report : kr::hosts::ProgramReport {
  std::vector<Outcome> outcomes;  // one for each intent sent, in order
};

Report driveIntentsProgram(const std::filesystem::path& program, std::chrono::milliseconds timeout);

}  // namespace kr::intents
