/*
 * Runs an extension program from its command line to the end of its channel. KRExtensionMain
 * checks the arguments and the bundle, then builds an ExtensionService on its stack and hands it
 * to serveChannel. There a ChannelServer takes lines off the channel one per run loop step, passes
 * each to the service and writes back the answer, while observers write effects and log lines to
 * the same writer. The service decodes a line, checks it against the registered methods and the
 * receiver, calls the implementation, and keeps the objects that the answer names.
 */
#include "extensions/ExtensionService.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/HostEntries.h"
#include "base/KRBundle.h"
#include "base/PrintableText.h"
#include "system/Effect.h"
#include "extensions/LineChannel.h"
#include "extensions/ValueCodec.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"
#include "support/Diagnostics.h"
#include "system/LogObserver.h"
#include "system/RunLoop.h"
#include "system/RunLoopFileSource.h"

namespace kr {

namespace {

std::string inQuotes(std::string_view name) { return "'" + std::string(name) + "'"; }

std::string argumentCountText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

}  // namespace

ExtensionService::ExtensionService(KRClass* principalClass, const ExtensionPoint* point, std::string program)
    : principalClass_(principalClass), point_(point), program_(std::move(program)) {}

// The order matters: objects held for the host go first, then the principal, and last the
// preparation, which must live as long as the principal it was made for. The scope drains what
// their release autoreleases while the other members still exist.
ExtensionService::~ExtensionService() {
  AutoreleaseScope scope;
  handedOut_.clear();
  principal_.reset();
  preparation_.reset();
}

// Makes the principal at most once. The flag is set before any message is sent, so a call that
// comes back here during init gets null instead of starting a second object, and a failed init is
// not tried again: later requests are answered with the stored principalProblem_. The pointer is
// borrowed; the service keeps the object.
KRObject* ExtensionService::principal() {
  if (principalTried_) return principal_;
  principalTried_ = true;
  AutoreleaseScope scope;
  Strong<KRObject> made = send(principalClass_, sel::alloc);
  KRObject* initialized = send(made, sel::init);
  if (!initialized) {
    principalProblem_ = std::string(principalClass_->name()) + " could not be made: init gave null";
    return nullptr;
  }
  // What init gave back is kept, not what alloc gave, since init may answer with another object.
  // It is stored before the scope ends, so an autoreleased result survives.
  principal_ = initialized;
  if (point_ && point_->preparePrincipal) preparation_ = point_->preparePrincipal(principal_);
  return principal_;
}

// "$info" reads principal_ directly and does not call principal(), so asking for it never makes
// the principal; "principalMade" stays false until some request has needed the object, and also
// after a failed init.
nlohmann::json ExtensionService::builtIn(const ChannelRequest& request) {
  if (request.method == "$info") {
    return resultAnswer(request.id, {{"program", program_},
                                     {"principalClass", principalClass_->name()},
                                     {"extensionPoint", point_ ? nlohmann::json(point_->name) : nlohmann::json()},
                                     {"process", static_cast<int64_t>(getpid())},
                                     {"principalMade", principal_ != nullptr}});
  }
  if (request.method == "$release") return release(request);
  return errorAnswer({request.id, channel_error::kUnknownMethod,
                      "no built-in request is named " + inQuotes(request.method) +
                          " (there are \"$info\" and \"$release\")"});
}

// {"method": "$release", "params": [reference...]}: the service lets go of those objects.
nlohmann::json ExtensionService::release(const ChannelRequest& request) {
  // Every reference is checked before one is let go: if params[1] is wrong, params[0] is still
  // held after the error. An id listed twice passes both checks, and its second erase does
  // nothing. Empty params succeed and release nothing.
  std::vector<uint64_t> ids;
  for (std::size_t index = 0; index < request.arguments.size(); ++index) {
    const nlohmann::json& reference = request.arguments[index];
    auto id = reference.is_object() ? reference.find("id") : reference.end();
    // The is_object test has to come first, because value() throws on other kinds of JSON and the
    // end() taken above stands for no lookup at all. In parsed text 7 is an unsigned number, while
    // -7 and 7.0 are not and are refused.
    if (!reference.is_object() || reference.value("$object", nlohmann::json()) != "reference" ||
        id == reference.end() || !id->is_number_unsigned()) {
      return errorAnswer({request.id, channel_error::kWrongArgumentKind,
                          "params[" + std::to_string(index) + "]: expected a reference that an answer handed out"});
    }
    if (!handedOut_.count(id->get<uint64_t>())) {
      return errorAnswer({request.id, channel_error::kUnknownObject,
                          "params[" + std::to_string(index) + "]: no object with the id " + id->dump() +
                              " is held for the host"});
    }
    ids.push_back(id->get<uint64_t>());
  }
  AutoreleaseScope scope;
  for (uint64_t id : ids) handedOut_.erase(id);
  return resultAnswer(request.id, nullptr);
}

// A line that does not decode yields no request to tell whether an answer was wanted, so its error
// is always answered.
std::optional<nlohmann::json> ExtensionService::handle(std::string_view line) {
  ChannelError error;
  std::optional<ChannelRequest> request = decodeRequest(line, error);
  if (!request) return errorAnswer(error);
  return handle(*request);
}

// The request is served before the notification test, so a notification has its full effect, but
// an error it runs into is dropped along with the answer.
std::optional<nlohmann::json> ExtensionService::handle(const ChannelRequest& request) {
  nlohmann::json answered = answer(request);
  if (request.notification) return std::nullopt;  // served, and never answered
  return answered;
}

// The checks run from cheap to costly: name, argument count, receiver, implementation, types, and
// only then the call. The principal is made at the receiver step, so an unregistered name or a
// wrong count never causes it to be made.
nlohmann::json ExtensionService::answer(const ChannelRequest& request) {
  // Built-ins are reached only when the request names neither a class nor a held object;
  // "$release" sent to a held object goes through the registry lookup like other names.
  if (request.method.front() == '$' && request.target == RequestTarget::Object && !request.object) return builtIn(request);
  const bool forClass = request.target == RequestTarget::Class;
  const RequestMethod* method = findRequestMethod(request.method, request.target);
  if (!method) {
    return errorAnswer({request.id, channel_error::kUnknownMethod,
                        std::string("no extension point serves ") + (forClass ? "a class method named " : "a method named ") +
                            inQuotes(request.method)});
  }
  if (request.arguments.size() != method->argumentCount) {
    return errorAnswer({request.id, channel_error::kWrongArgumentCount,
                        inQuotes(request.method) + " takes " + argumentCountText(method->argumentCount) + ", got " +
                            std::to_string(request.arguments.size())});
  }
  KRObject* receiver = nullptr;
  if (request.object) {
    auto held = handedOut_.find(*request.object);
    if (held == handedOut_.end()) {
      return errorAnswer({request.id, channel_error::kUnknownObject,
                          "no object with the id " + std::to_string(*request.object) + " is held for the host"});
    }
    receiver = held->second;
  } else {
    // A class request uses the class itself as receiver and leaves the principal unmade.
    receiver = forClass ? static_cast<KRObject*>(principalClass_) : principal();
    if (!receiver) return errorAnswer({request.id, channel_error::kNoPrincipal, principalProblem_});
  }
  const char* receiverName = forClass ? principalClass_->name() : receiver->isa()->name();

  // Found on the receiver's own class chain, so overrides answer and a missing method is never sent.
  std::optional<MethodDescription> found = findMethod(receiver->isa(), method->message->selector());
  if (!found) {
    return errorAnswer({request.id, channel_error::kNotImplemented,
                        std::string(forClass ? "class " : "") + receiverName + " does not implement " +
                            (forClass ? "class method " : "") + inQuotes(request.method)});
  }
  // invoke is given the bare implementation and calls it by the registered signature, so a method
  // of the same name with other types must be turned away before that.
  if (found->types != method->message->types()) {
    return errorAnswer({request.id, channel_error::kMethodTypeMismatch,
                        std::string(receiverName) + " implements " + inQuotes(request.method) +
                            " with the types \"" + found->types + "\", not \"" + method->message->types() + "\""});
  }

  AutoreleaseScope scope;  // results handed back autoreleased live until they are encoded
  ValueReader reader("params");
  // principal_ is passed as it stands, and is null when a class method is called before the
  // principal was made.
  ValueWriter writer(principal_);
  nlohmann::json result;
  if (!method->invoke(found->implementation, receiver, request.arguments, reader, writer, result)) {
    // invoke fails for one of two reasons. The reader is asked first: if it failed, the host sent
    // a bad argument; otherwise the result could not be written as JSON.
    if (reader.failed())
      return errorAnswer({request.id,
                          reader.classNotAllowed() ? channel_error::kClassNotAllowed : channel_error::kWrongArgumentKind,
                          reader.error()});
    return errorAnswer({request.id, channel_error::kUnencodableResult, writer.error()});
  }
  // The host now holds what the answer names: the service keeps each object for it.
  for (const KRObject* object : writer.referenced()) {
    uint64_t id = objectReference(object)["id"].get<uint64_t>();
    // An object is held once however often it is handed out: if two answers name id 7, the second
    // try_emplace changes nothing and a single "$release" of 7 lets go of it. This must happen
    // before the scope above ends, or an autoreleased result could be gone before the host refers
    // to it.
    handedOut_.try_emplace(id, const_cast<KRObject*>(object));
  }
  return resultAnswer(request.id, std::move(result));
}

namespace {

// Writes one message, or an error in its place when it is larger than the channel carries.
void writeMessage(LineWriter& writer, const nlohmann::json& message) {
  std::string line = messageLine(message);
  // The size is that of the encoded text, so the message has to be encoded before it can be
  // judged. A message with "method" is a notification and keeps its sequence number, so the host
  // sees no gap; an answer becomes an error under the same id, so the host is not left waiting for
  // it.
  if (line.size() > kMaximumMessageSize) {
    nlohmann::json replacement;
    if (message.contains("method")) {  // an effect's notification: its kind and number stay
      replacement = message;
      replacement["params"] = {{"sequence", message["params"]["sequence"]}, {"tooLarge", true}};
    } else {
      replacement = errorAnswer({message.value("id", nlohmann::json()), channel_error::kUnencodableResult,
                                 "the answer is larger than " + std::to_string(kMaximumMessageSize) + " bytes"});
    }
    line = messageLine(replacement);
  }
  writer.write(line);
}

// An empty line counts as blank too, because the search finds nothing in it. The "\r" covers blank
// lines that end in CR LF.
bool isBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// Every line the system log writes becomes a "log" effect, posted on the writing thread as it is
// written, so it reaches the host in its place among the program's other effects.
uint64_t forwardLogLinesAsEffects() {
  return addLogObserver([](const LoggedMessage& message) {
    postEffect("log", [&] {
      return nlohmann::json{{"level", logLevelName(message.level)}, {"log", message.logName}, {"text", message.text}};
    });
  });
}

// Serves one channel from the calling thread's run loop. The channel's descriptor is a file
// source of the loop; each request is served in its own callout, and the next one waits for a
// closure performed after whatever the request left for later, so that the work a call defers
// (a presentation's completion) runs before the next request is read. A descriptor that the
// kernel cannot watch (a regular file) is read from performed closures instead: it is always
// ready.
class ChannelServer {
 public:
  // The loop is that of the constructing thread, so serve() has to be called on the same thread.
  ChannelServer(ExtensionService& service, int input, int output)
      : service_(service), reader_(input, kMaximumMessageSize), writer_(output), loop_(ZBRunLoopGetCurrent()) {}

  int serve() {
    struct stat status{};
    // Checked before the observers are added, so this early return has nothing to undo.
    if (fstat(reader_.descriptor(), &status) != 0) {
      reportDiagnostic("extension channel: descriptor " + std::to_string(reader_.descriptor()) + ": " + std::strerror(errno));
      return 1;
    }
    // The effect observer is added before the log observer and removed after it, so a forwarded
    // log line finds it in place. Both are gone before serve() returns, as this one captures the
    // server. Effects may come from other threads; the writer's lock keeps their lines whole.
    uint64_t observer = addEffectObserver([this](const Effect& effect) { writeMessage(writer_, effectMessage(effect)); });
    uint64_t logObserver = forwardLogLinesAsEffects();
    if (S_ISREG(status.st_mode)) {
      // No source will report a regular file as ready, so the first step is queued by hand and
      // each step then queues the next.
      performNext();
    } else {
      auto handler = makeClosure<void(ZBRunLoopFileSource*, uint32_t)>([this](ZBRunLoopFileSource*, uint32_t) { readable(); });
      source_ = ZBRunLoopFileSourceCreate(reader_.descriptor(), EPOLLIN, handler);
      ZBRunLoopAddSource(loop_, source_, kZBRunLoopDefaultMode);
    }
    while (!finished_) ZBRunLoopRunInMode(kZBRunLoopDefaultMode, 1e10, false);
    removeLogObserver(logObserver);
    removeEffectObserver(observer);
    return 0;
  }

 private:
  void readable() {
    // A descriptor at its end keeps polling as readable, so the source must go or it would fire
    // without pause. Lines already buffered are still served by the steps that follow.
    if (!reader_.readAvailable()) ZBRunLoopSourceInvalidate(source_);  // the end, or a failed channel
    // With a step already queued, the new bytes wait for it; serving here would let a request
    // overtake the work that the one before it deferred.
    if (!nextPending_) serveNext();
  }

  // Serves the next complete line, if there is one, and performs the next step after it.
  void serveNext() {
    // Cleared first, so that when no line is left the chain stops here and the next readable() can
    // start it again. If one read brings "A\nB\n", A is served and a step queued, A's deferred
    // work runs, B is served, and a last step finds nothing.
    nextPending_ = false;
    LineReader::Event event;
    std::string line;
    if (reader_.nextBuffered(event, line)) {
      if (event == LineReader::Event::TooLarge) {
        // The id is null because the line was dropped as it arrived and its id was never read.
        writeMessage(writer_, errorAnswer({nullptr, channel_error::kMessageTooLarge,
                                           "a message may hold at most " + std::to_string(kMaximumMessageSize) +
                                               " bytes before its line feed"}));
      } else if (!isBlank(line)) {
        if (std::optional<nlohmann::json> answer = service_.handle(line)) writeMessage(writer_, *answer);
      }
      performNext();
      return;
    }
    // Reached only when the buffer gives no further line, so requests that came in just before the
    // end are still served. Stopping the loop makes the waiting run call return, and serve() then
    // sees finished_.
    if (reader_.ended() || reader_.failed()) {
      finished_ = true;
      if (source_) ZBRunLoopSourceInvalidate(source_);
      ZBRunLoopStop(loop_);
      return;
    }
    if (!source_) {  // a regular file: read on
      // At the end of the file this read sets ended(), and the step queued next finishes the
      // service.
      reader_.readAvailable();
      performNext();
    }
  }

  // At most one step is queued at a time, which nextPending_ records. The closure captures the
  // server; finishing queues no further step, so none is left to run after the server is gone.
  void performNext() {
    nextPending_ = true;
    auto next = makeClosure<void()>([this] { serveNext(); });
    ZBRunLoopPerformClosure(loop_, kZBRunLoopDefaultMode, next);
  }

  ExtensionService& service_;
  LineReader reader_;
  LineWriter writer_;
  ZBRunLoop* loop_;
  Strong<ZBRunLoopFileSource> source_;
  bool nextPending_ = false;
  bool finished_ = false;
};

}  // namespace

int serveChannel(ExtensionService& service, int input, int output) {
  ChannelServer server(service, input, output);
  return server.serve();
}

}  // namespace kr

namespace {

// The reason names what the property list says: it is escaped where it is reported.
int refuse(const char* program, const std::string& reason) {
  kr::reportDiagnostic(kr::printable(program) + ": " + kr::printable(reason));
  return 78;
}

}  // namespace

// The command line is checked before the bundle, and the bundle fully before the service exists,
// so nothing is read from the channel of a program that cannot be served.
extern "C" int KRExtensionMain(int argc, char** argv) {
  const char* program = argc > 0 && argv[0] ? argv[0] : "extension";
  int input = STDIN_FILENO, output = STDOUT_FILENO;
  for (int i = 1; i < argc; ++i) {
    // A "--channel-fd" with nothing after it fails the second test and falls through to the usage
    // message. When the option is repeated, the last one counts.
    if (std::strcmp(argv[i], "--channel-fd") == 0 && i + 1 < argc) {
      char* end = nullptr;
      long descriptor = std::strtol(argv[++i], &end, 10);
      // `end` must have reached the end of the text: "3x" stops at the x and is refused, as are
      // numbers outside 0 to 1024.
      if (!end || *end || descriptor < 0 || descriptor > 1024) {
        kr::reportDiagnostic(kr::printable(program) + ": --channel-fd takes a descriptor number");
        return 64;
      }
      // One descriptor serves both directions, so it has to be open for reading and writing, as a
      // socket is.
      input = output = static_cast<int>(descriptor);
      if (fcntl(input, F_GETFD) < 0) {
        kr::reportDiagnostic(kr::printable(program) + ": --channel-fd " + std::to_string(input) +
                             ": the descriptor is not open (" + std::strerror(errno) + ")");
        return 64;
      }
    } else {
      kr::reportDiagnostic("usage: " + kr::printable(program) + " [--channel-fd N]");
      return 64;
    }
  }
  std::signal(SIGPIPE, SIG_IGN);  // a host that has gone shows as a failed write

  // Declared before the service, so it is drained after the service has been destroyed.
  kr::AutoreleaseScope scope;
  const kr::Result<KRBundle*>& mainBundle = KRBundle::findMainBundle();
  if (!mainBundle) return refuse(program, "its property list is refused: " + mainBundle.error().message());
  KRBundle* bundle = *mainBundle;
  if (bundle->kind() != "extension")
    return refuse(program, bundle->path() + "/Info.json: \"kind\" is \"" + bundle->kind() + "\", not \"extension\"");
  if (kr::Result<void> valid = kr::validateHostEntries(bundle->hostEntries(), kr::kExtensionHostEntries); !valid)
    return refuse(program, valid.error().within(bundle->path() + "/Info.json").message());
  std::string className = bundle->propertyList().value("principalClass", std::string());
  kr::Result<KRClass*> principal = bundle->findPrincipalClass();
  if (!principal) return refuse(program, principal.error().message());
  KRClass* principalClass = *principal;
  // Stays null when the property list names no point, and the principal is then served without
  // set-up. A point that is named but not registered is a refusal.
  const kr::ExtensionPoint* point = nullptr;
  std::string pointName = bundle->hostEntries().value("extensionPoint", std::string());
  if (!pointName.empty()) {
    point = kr::findExtensionPoint(pointName);
    if (!point) return refuse(program, "no platform library serves the extension point \"" + pointName + "\"");
    if (point->acceptsPrincipalClass)
      if (kr::Result<void> accepted = point->acceptsPrincipalClass(principalClass); !accepted)
        return refuse(program, "the principal class " + className + " cannot serve \"" + pointName +
                                   "\": " + accepted.error().message());
  }
  // Without a "name" entry, the program goes by the name of its principal class.
  std::string name = bundle->propertyList().value("name", className);
  kr::ExtensionService service(principalClass, point, name);
  return kr::serveChannel(service, input, output);
}
