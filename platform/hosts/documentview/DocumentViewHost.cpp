#include "hosts/documentview/DocumentViewHost.h"

#include <memory>

#include "base/KRArray.h"
#include "extensions/ExtensionHost.h"
#include "extensions/ValueCodec.h"
#include "interfaces/KRTunnixInterface.h"
#include "runtime/Autorelease.h"

namespace kr::documentview {

namespace {

using nlohmann::json;

using hosts::textOf;

std::string describeMethod(const json& method) {
  std::string text = textOf(method, "name") + " (types \"" + textOf(method, "types") + "\"";
  text += method.value("required", false) ? ", required" : ", optional";
  text += method.value("oneway", false) ? ", one-way" : ", with a reply";
  json classes = method.value("argumentClasses", json::array());
  std::string names;
  for (const json& name : classes) names += (names.empty() ? "" : ", ") + (name.is_string() ? name.get<std::string>() : "?");
  text += ", argument classes " + (names.empty() ? std::string("any") : names) + ")";
  return text;
}

// Asks for one description twice; reports it and whether both answers named one object.
json askTwice(ExtensionHost& host, const char* method, std::vector<json>& answers, Report& report) {
  for (int time = 0; time < 2; ++time) {
    ExtensionAnswer answer = host.callClassMethod(method);
    if (!answer.succeeded()) {
      report.failures.push_back(std::string(method) + " failed: " + answer.errorCode + ": " + answer.errorMessage);
      return nullptr;
    }
    answers.push_back(answer.result);
  }
  const json& first = answers[0];
  if (first.is_null()) {
    report.lines.push_back(std::string(method) + ": no description (null), both times");
    return first;
  }
  bool same = answers[1].is_object() && answers[1].value("id", json()) == first.value("id", json());
  report.lines.push_back(std::string(method) + ": description #" + first.value("id", json()).dump() + " of " +
                         textOf(first, "protocol") +
                         (same ? ", the same object both times" : ", a different object the second time"));
  if (!same) report.failures.push_back(std::string(method) + " handed out two different descriptions");
  for (const json& described : first.value("methods", json::array()))
    report.lines.push_back("  method " + describeMethod(described));
  return first;
}

}  // namespace

Report driveDocumentViewProgram(const std::filesystem::path& program, std::chrono::milliseconds timeout) {
  Report report;
  std::unique_ptr<ExtensionHost> host = hosts::startProgram(program, timeout, report);
  if (!host) return report;

  json extension = askTwice(*host, "extensionInterface", report.extensionInterfaceAnswers, report);
  json hostSide = askTwice(*host, "hostInterface", report.hostInterfaceAnswers, report);
  if (extension.is_object() && hostSide.is_object()) {
    bool different = extension.value("id", json()) != hostSide.value("id", json());
    report.lines.push_back(std::string("The two descriptions are ") + (different ? "two different objects." : "one object."));
    if (!different) report.failures.push_back("both methods handed out the same description");
  }

  // The connection holds the extension interface and checks each message against it.
  AutoreleaseScope scope;
  ValueReader reader("extensionInterface");
  Strong<KRObject> read = extension.is_null() ? nullptr : reader.read(extension);
  auto* interface = objectCast<KRTunnixInterface>(read.get());
  if (reader.failed()) report.failures.push_back("the extension interface could not be read: " + reader.error());
  if (interface) {
    struct Message {
      const char* words;
      json argument;
      bool expectsReply;
    };
    const Message messages[] = {
        {"hostToExtension: with a dictionary, no reply awaited", {{"page", 3}, {"action", "show"}}, false},
        {"hostToExtension: with a string in place of the dictionary", "page 3", false},
        {"hostToExtension: with a dictionary, awaiting a reply", {{"page", 4}}, true},
    };
    report.lines.push_back("Checked against the extension interface, as the connection would:");
    for (const Message& message : messages) {
      ValueReader arguments("message");
      Strong<KRObject> values = arguments.read(json::array({message.argument}));
      Result<void> check = interface->checkMessage("hostToExtension:", objectCast<KRArray>(values.get()),
                                                   message.expectsReply);
      std::string reason = check ? std::string() : check.error().message();
      report.verdicts.push_back({message.words, bool(check), reason});
      report.lines.push_back(std::string("  ") + message.words + ": " + (check ? "delivered" : "refused: " + reason));
    }
  }

  ExtensionAnswer after = host->call("$info");
  report.principalMade = !after.succeeded() || after.result.value("principalMade", true);
  report.lines.push_back(report.principalMade ? "The program made an instance of its principal class."
                                              : "The program never made an instance of its principal class.");
  hosts::closeProgram(*host, report);
  return report;
}

}  // namespace kr::documentview
