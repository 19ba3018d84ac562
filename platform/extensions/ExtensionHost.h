// kr::ExtensionHost: starts an extension program and drives it over its channel, as the
// platform's extension host does.
//
//   kr::Result<std::unique_ptr<kr::ExtensionHost>> started =
//       kr::ExtensionHost::start(kr::ExtensionHost::programInStaging(staging, "DwellixNotificationExtension"), {});
//   if (!started) return started.error();
//   std::unique_ptr<kr::ExtensionHost> host = std::move(*started);
//   kr::ExtensionAnswer answer = host->call("didReceiveNotification:", {notification});
//   auto completed = host->waitForEffect("presentationCompleted");
//   int status = host->close();
//
// The program is started with posix_spawn and an argument vector (no shell), its standard
// input on /dev/null and its channel on descriptor 3, one end of a socket pair. Every wait
// (for an answer, an effect or the program's end) is bounded by the options' timeout; a program
// that does not end in time when the channel is closed is killed. Effects arrive in the order
// the program posted them, interleaved with the answers as they happened; the host keeps all
// of them until cleared. The channel speaks JSON-RPC 2.0 (docs/extension-channel.md): a call
// is a request, each effect a notification from the program, which the host keeps in the form
// {"effect": "presentation", "sequence": 6, ...its details}. One host belongs to one thread at
// a time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "extensions/LineChannel.h"
#include "runtime/Export.h"
#include "support/Result.h"

namespace kr {

struct ExtensionAnswer {
  // False when no answer came: then errorCode is "timeout", "programEnded", "answerTooLarge" or "badAnswer".
  bool answered = false;
  nlohmann::json id;
  nlohmann::json result;
  // The name of the problem of an error answer (its "data": "notImplemented", ...) and its
  // message; empty when the call succeeded.
  std::string errorCode;
  std::string errorMessage;
  // The JSON-RPC code of an error answer (-32601, ...); 0 otherwise.
  int jsonRpcCode = 0;

  bool succeeded() const { return answered && errorCode.empty(); }
};

class KR_EXPORT ExtensionHost {
 public:
  struct Options {
    std::chrono::milliseconds timeout{10000};
    // "NAME=value" entries added to the host's own environment for the program.
    std::vector<std::string> environment;
    // Where the program's standard error goes; empty: the host's own.
    std::string standardErrorFile;
  };

  // <staging>/extensions/<name>.extension/<name>.
  static std::filesystem::path programInStaging(const std::filesystem::path& staging, std::string_view name);
  // Starts the program, or says why it cannot be started.
  static Result<std::unique_ptr<ExtensionHost>> start(const std::filesystem::path& program, const Options& options);
  ~ExtensionHost();
  ExtensionHost(const ExtensionHost&) = delete;
  ExtensionHost& operator=(const ExtensionHost&) = delete;

  // Calls a method of the principal object, or of the principal class ("class/" + method on the
  // channel), and waits for its answer.
  ExtensionAnswer call(std::string_view method, nlohmann::json arguments = nlohmann::json::array());
  ExtensionAnswer callClassMethod(std::string_view method, nlohmann::json arguments = nlohmann::json::array());
  // Calls a method of an object that an earlier answer handed out, given as that answer named it
  // ({"$object": "reference", "class": ..., "id": ...}); the program holds it until released.
  ExtensionAnswer callObject(const nlohmann::json& reference, std::string_view method,
                             nlohmann::json arguments = nlohmann::json::array());
  // Lets go of objects that answers handed out (an array of their references).
  ExtensionAnswer release(nlohmann::json references);
  // Sends `line` as it stands (bad input included) and waits for the next answer.
  ExtensionAnswer sendLine(std::string_view line);

  // Every effect received so far, in order.
  const std::vector<nlohmann::json>& effects() const { return effects_; }
  std::vector<nlohmann::json> effectsOfKind(std::string_view kind) const;
  void clearEffects() { effects_.clear(); }
  // The first received effect of `kind` that `matches` (any, when empty), reading on until one
  // arrives or the timeout passes.
  std::optional<nlohmann::json> waitForEffect(std::string_view kind,
                                              const std::function<bool(const nlohmann::json&)>& matches = {});

  // An argument that has the program make a closure of the method's own type; each call of it
  // comes back as it happens, and waitForClosureCall finds it by `label`.
  static nlohmann::json closureArgument(std::string_view label);
  // The first call of the closure labelled `label` not yet waited for: its arguments (a JSON
  // array), or nothing when none came within the timeout.
  std::optional<nlohmann::json> waitForClosureCall(std::string_view label);

  // Closes the channel and waits for the program to end: its exit status, 128 + the signal
  // that ended it, or -1 when it could not be waited for.
  int close();
  pid_t processId() const { return process_; }

 private:
  ExtensionHost(pid_t process, int channel, std::chrono::milliseconds timeout);
  ExtensionAnswer request(nlohmann::json message);
  ExtensionAnswer awaitAnswer(const nlohmann::json* id);
  // Reads one message into effects_ or `answer`; false on timeout or the end of the channel.
  bool readOne(std::chrono::steady_clock::time_point deadline, ExtensionAnswer* answer, const nlohmann::json* id);

  pid_t process_;
  int channel_;
  std::chrono::milliseconds timeout_;
  LineReader reader_;
  LineWriter writer_;
  int64_t nextId_ = 1;
  std::vector<nlohmann::json> effects_;
  std::vector<uint64_t> closureCallsTaken_;  // sequence numbers of the calls already waited for
  std::optional<int> exitStatus_;
};

}  // namespace kr
