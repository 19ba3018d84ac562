// ExtensionService: answers the requests of an extension program's host.
//
// It owns the principal object: made with alloc and init on the first request to it (so a
// program whose host only calls class methods never makes one) and set up by the program's
// extension point. handle() takes one line of the channel and gives the answer; effects posted
// meanwhile go to whoever observes them (serveChannel writes them to the host before the
// answer). A method is called only when a platform library registered it as a request method
// (RequestMethod.h) and the receiver implements it with the registered type; every other
// request is answered with an error that names the problem, and the service goes on serving.
//
// An object that an answer names by reference (a handler that a method made, say) is held by
// the service on the host's behalf, so that later requests may go to it ("object/<id>/<method>"),
// until the host lets go of it with the built-in "$release" or the service ends.
//
// A service belongs to the program's main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>

#include <nlohmann/json.hpp>

#include "extensions/ChannelMessage.h"
#include "extensions/ExtensionPoint.h"
#include "runtime/Export.h"
#include "runtime/KRClass.h"
#include "runtime/Strong.h"

namespace kr {

class KR_EXPORT ExtensionService {
 public:
  // `point` may be null (no set-up); `program` names the program in answers and diagnostics.
  ExtensionService(KRClass* principalClass, const ExtensionPoint* point, std::string program);
  ~ExtensionService();
  ExtensionService(const ExtensionService&) = delete;
  ExtensionService& operator=(const ExtensionService&) = delete;

  // The answer to one line of the channel (without its line feed); none for a notification,
  // which is served all the same.
  std::optional<nlohmann::json> handle(std::string_view line);
  std::optional<nlohmann::json> handle(const ChannelRequest& request);

  // The principal object, made and set up on first use; null when it cannot be made.
  KRObject* principal();
  KRClass* principalClass() const { return principalClass_; }

 private:
  nlohmann::json answer(const ChannelRequest& request);
  nlohmann::json builtIn(const ChannelRequest& request);
  nlohmann::json release(const ChannelRequest& request);

  KRClass* principalClass_;
  const ExtensionPoint* point_;
  std::string program_;
  Strong<KRObject> principal_;
  Strong<KRObject> preparation_;  // what the extension point made for the principal
  bool principalTried_ = false;
  std::string principalProblem_;
  std::unordered_map<uint64_t, Strong<KRObject>> handedOut_;  // by the id of their references
};

// Serves `service` on the channel until the host closes it, from the calling thread's run loop
// (the program's main thread): reads requests from `input`, writes answers and effects to
// `output`. What a request leaves for later on that loop (a presentation's completion) runs
// before the next request is served. Gives the program's exit status: 0 when the host closed
// the channel.
KR_EXPORT int serveChannel(ExtensionService& service, int input, int output);

}  // namespace kr

// The program entry of every extension program: reads the program's property list (Info.json
// beside the program), finds the principal class, and serves the host. The channel is standard
// input and output, or the descriptor given as "--channel-fd N". Exit status 0 once the host
// has closed the channel; 78 (a configuration fault) when the bundle cannot be served, with
// the reason on standard error; 64 for a bad command line.
extern "C" KR_EXPORT int KRExtensionMain(int argc, char** argv);
