/*
 * Runs an extension program as a child process and exchanges JSON-RPC lines with it over a socket
 * pair. start spawns the child and wraps its process id and the host's end of the socket; the call
 * methods build a request with a fresh id, write it and wait. All reading goes through readOne,
 * which files effects in effects_ and fills in the awaited answer, so effects that arrive during a
 * call can still be found afterwards by waitForEffect. close ends the exchange, reaps the child
 * and remembers its status; later calls then fail at once with "programEnded".
 */
#include "extensions/ExtensionHost.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <thread>

#include "extensions/ChannelMessage.h"

extern char** environ;

namespace kr {

namespace {

constexpr int kChannelDescriptor = 3;

// Follows the shell's convention: exit code 2 gives 2, and death by SIGKILL, signal 9, gives 137.
int statusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

// Waits up to `timeout` for `process` to end; its status, or nullopt when it is still running.
std::optional<int> waitForExit(pid_t process, std::chrono::milliseconds timeout) {
  int status = 0;
  pid_t done = waitpid(process, &status, WNOHANG);
  if (done == process) return statusOf(status);
  // waitpid fails when there is no such child to wait for, for instance because it was already
  // reaped.
  if (done < 0) return -1;
  // A pidfd becomes readable when the process ends, so poll wakes at once. Where the call is not
  // available it returns -1, and the loop checks every millisecond instead.
  int descriptor = static_cast<int>(syscall(SYS_pidfd_open, process, 0));
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (descriptor >= 0) {
      pollfd wait{descriptor, POLLIN, 0};
      // The cast to milliseconds rounds down, so the last fraction would become 0 and make the
      // loop spin; hence at least 1.
      poll(&wait, 1, static_cast<int>(std::max<int64_t>(left.count(), 1)));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The result of poll is ignored: waitpid alone decides whether the child has ended, and it
    // also reaps it.
    done = waitpid(process, &status, WNOHANG);
    if (done == process || done < 0) {
      if (descriptor >= 0) ::close(descriptor);
      return done == process ? statusOf(status) : -1;
    }
  }
  if (descriptor >= 0) ::close(descriptor);
  // The child has not been reaped, so its process id stays valid and the caller may still kill it
  // and wait again.
  return std::nullopt;
}

// answered keeps its default of false, which tells a failure of the channel from an error the
// program answered with.
ExtensionAnswer failedAnswer(std::string code, std::string message) {
  ExtensionAnswer answer;
  answer.errorCode = std::move(code);
  answer.errorMessage = std::move(message);
  return answer;
}

}  // namespace

std::filesystem::path ExtensionHost::programInStaging(const std::filesystem::path& staging, std::string_view name) {
  return staging / "extensions" / (std::string(name) + ".extension") / std::string(name);
}

ExtensionHost::ExtensionHost(pid_t process, int channel, std::chrono::milliseconds timeout)
    : process_(process), channel_(channel), timeout_(timeout), reader_(channel, kMaximumMessageSize), writer_(channel) {}

Result<std::unique_ptr<ExtensionHost>> ExtensionHost::start(const std::filesystem::path& program,
                                                            const Options& options) {
  auto fail = [&](std::string why) -> Result<std::unique_ptr<ExtensionHost>> {
    return Failure{program.string(), std::move(why)};
  };
  if (access(program.c_str(), X_OK) != 0) return fail(std::string("cannot run it: ") + std::strerror(errno));
  int sockets[2];
  // Both ends are close-on-exec so that the child does not inherit the host's end. If it did, it
  // would hold its own channel open and never see it end.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
    return fail(std::string("socketpair: ") + std::strerror(errno));
  // dup2 onto the same number would leave close-on-exec set; move the child's end out of the way.
  if (sockets[1] == kChannelDescriptor) {
    // Takes the lowest free descriptor from 4 upwards and keeps close-on-exec set on it.
    int moved = fcntl(sockets[1], F_DUPFD_CLOEXEC, kChannelDescriptor + 1);
    ::close(sockets[1]);
    sockets[1] = moved;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!options.standardErrorFile.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.standardErrorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
  // The duplicate made by dup2 does not carry close-on-exec, so descriptor 3 is the one that
  // survives into the program.
  posix_spawn_file_actions_adddup2(&actions, sockets[1], kChannelDescriptor);

  std::string programText = program.string();
  std::string channelText = std::to_string(kChannelDescriptor);
  char* arguments[] = {programText.data(), const_cast<char*>("--channel-fd"), channelText.data(), nullptr};
  std::vector<char*> environment;
  for (char** entry = environ; entry && *entry; ++entry) environment.push_back(*entry);
  // posix_spawn wants pointers to mutable characters, so the const options are copied. The
  // pointers lead into these strings, which must stay alive and unchanged until the spawn is done.
  std::vector<std::string> extra = options.environment;
  for (std::string& entry : extra) environment.push_back(entry.data());
  environment.push_back(nullptr);

  pid_t process = 0;
  int spawned = posix_spawn(&process, programText.c_str(), &actions, nullptr, arguments, environment.data());
  // The host gives up its copy of the child's end whether or not the spawn worked. While that copy
  // stayed open, the end of the program would not show as the end of the channel.
  posix_spawn_file_actions_destroy(&actions);
  ::close(sockets[1]);
  if (spawned != 0) {
    ::close(sockets[0]);
    // posix_spawn returns the error number itself rather than setting errno.
    return fail(std::string("posix_spawn: ") + std::strerror(spawned));
  }
  return std::unique_ptr<ExtensionHost>(new ExtensionHost(process, sockets[0], options.timeout));
}

// May block for about three timeouts: draining the channel, waiting for the exit, and waiting
// again after a kill. It returns at once if close has already run.
ExtensionHost::~ExtensionHost() { close(); }

ExtensionAnswer ExtensionHost::call(std::string_view method, nlohmann::json arguments) {
  return request({{"jsonrpc", "2.0"}, {"id", nextId_++}, {"method", method}, {"params", std::move(arguments)}});
}

ExtensionAnswer ExtensionHost::callClassMethod(std::string_view method, nlohmann::json arguments) {
  return request({{"jsonrpc", "2.0"},
                  {"id", nextId_++},
                  {"method", std::string(kClassMethodPrefix) + std::string(method)},
                  {"params", std::move(arguments)}});
}

ExtensionAnswer ExtensionHost::callObject(const nlohmann::json& reference, std::string_view method,
                                          nlohmann::json arguments) {
  // A reference that is not an object, or has no id, is still sent, as "object/null/...".
  nlohmann::json id = reference.is_object() ? reference.value("id", nlohmann::json()) : nlohmann::json();
  return request({{"jsonrpc", "2.0"},
                  {"id", nextId_++},
                  {"method", std::string(kObjectMethodPrefix) + id.dump() + "/" + std::string(method)},
                  {"params", std::move(arguments)}});
}

ExtensionAnswer ExtensionHost::release(nlohmann::json references) {
  return request({{"jsonrpc", "2.0"}, {"id", nextId_++}, {"method", "$release"}, {"params", std::move(references)}});
}

ExtensionAnswer ExtensionHost::request(nlohmann::json message) {
  nlohmann::json id = message["id"];
  if (channel_ < 0 || !writer_.write(messageLine(message))) return failedAnswer("programEnded", "the channel is closed");
  return awaitAnswer(&id);
}

ExtensionAnswer ExtensionHost::sendLine(std::string_view line) {
  if (channel_ < 0 || !writer_.write(line)) return failedAnswer("programEnded", "the channel is closed");
  // No id is given because the line may be unreadable, and the answer to such a line carries a
  // null id. The first message with an id member is taken.
  return awaitAnswer(nullptr);
}

ExtensionAnswer ExtensionHost::awaitAnswer(const nlohmann::json* id) {
  // The deadline is fixed once, so a steady stream of effects cannot extend the wait.
  auto deadline = std::chrono::steady_clock::now() + timeout_;
  ExtensionAnswer answer;
  while (!answer.answered) {
    if (!readOne(deadline, &answer, id)) return answer;
  }
  return answer;
}

// True means that a message was consumed, not that it was the awaited answer; callers loop for
// that. False ends their loop, with the reason in `answer` if one was passed.
bool ExtensionHost::readOne(std::chrono::steady_clock::time_point deadline, ExtensionAnswer* answer,
                            const nlohmann::json* id) {
  auto report = [&](std::string code, std::string message) {
    if (answer) *answer = failedAnswer(std::move(code), std::move(message));
    return false;
  };
  if (channel_ < 0) return report("programEnded", "the channel is closed");
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  std::string line;
  bool timedOut = false;
  switch (reader_.next(line, std::max(left, std::chrono::milliseconds(0)), &timedOut)) {
    case LineReader::Event::Line:
      break;
    case LineReader::Event::TooLarge:
      return report("answerTooLarge", "the program sent a message larger than the channel carries");
    case LineReader::Event::End:
      return report("programEnded", "the program closed the channel");
    case LineReader::Event::Error:
      return report(timedOut ? "timeout" : "programEnded",
                    timedOut ? "no answer within " + std::to_string(timeout_.count()) + " ms" : "the channel failed");
  }
  // With exceptions turned off, bad JSON gives a discarded value, which the is_object test below
  // rejects.
  nlohmann::json message = nlohmann::json::parse(line, nullptr, false);
  if (!message.is_object() || message.value("jsonrpc", nlohmann::json()) != "2.0")
    return report("badAnswer", "the program sent a line that is not a JSON-RPC 2.0 message");
  if (!message.contains("id")) {
    // A notification: an effect, kept in the host's own form.
    auto method = message.find("method");
    auto params = message.find("params");
    if (method == message.end() || !method->is_string() || !method->get_ref<const std::string&>().starts_with(kEffectMethodPrefix) ||
        params == message.end() || !params->is_object())
      return report("badAnswer", "the program sent a notification that is not an effect");
    nlohmann::json effect = std::move(*params);
    // "effect/presentation" is stored as "presentation". Setting the member after taking the
    // params overwrites any "effect" the program put there itself.
    effect["effect"] = method->get_ref<const std::string&>().substr(kEffectMethodPrefix.size());
    effects_.push_back(std::move(effect));
    return true;
  }
  // Skips late answers: if call 4 timed out and call 5 is waiting, the answer with id 4 is
  // dropped. Without `answer`, as in waitForEffect, every answer is dropped.
  if (!answer || (id && message["id"] != *id)) return true;  // not the awaited answer
  answer->answered = true;
  answer->id = message["id"];
  if (auto failure = message.find("error"); failure != message.end() && failure->is_object()) {
    // The program is outside input too: members of the wrong type read as absent.
    auto text = [](const nlohmann::json& object, const char* key, std::string otherwise) {
      auto found = object.is_object() ? object.find(key) : object.end();
      return found != object.end() && found->is_string() ? found->get<std::string>() : otherwise;
    };
    auto code = failure->find("code");
    // The fallback must not be empty, because succeeded() takes an empty errorCode for success.
    answer->errorCode = text(failure->value("data", nlohmann::json()), "problem", "unknown");
    answer->errorMessage = text(*failure, "message", "");
    answer->jsonRpcCode = code != failure->end() && code->is_number_integer() ? code->get<int>() : 0;
  } else {
    answer->result = message.value("result", nlohmann::json());
  }
  return true;
}

std::vector<nlohmann::json> ExtensionHost::effectsOfKind(std::string_view kind) const {
  std::vector<nlohmann::json> matching;
  for (const nlohmann::json& effect : effects_)
    if (effect["effect"] == kind) matching.push_back(effect);
  return matching;
}

std::optional<nlohmann::json> ExtensionHost::waitForEffect(std::string_view kind,
                                                           const std::function<bool(const nlohmann::json&)>& matches) {
  auto deadline = std::chrono::steady_clock::now() + timeout_;
  // An index rather than an iterator, since readOne appends to effects_ and may move its storage.
  // Effects received earlier are searched first and stay in the list, so repeating the same wait
  // returns the same effect again.
  std::size_t checked = 0;
  while (true) {
    for (; checked < effects_.size(); ++checked) {
      const nlohmann::json& effect = effects_[checked];
      if (effect["effect"] == kind && (!matches || matches(effect))) return effect;
    }
    if (!readOne(deadline, nullptr, nullptr)) return std::nullopt;
  }
}

nlohmann::json ExtensionHost::closureArgument(std::string_view label) {
  return {{"$object", "closure"}, {"label", label}};
}

std::optional<nlohmann::json> ExtensionHost::waitForClosureCall(std::string_view label) {
  // Matching effects stay in effects_, so calls already returned are recognised by sequence
  // number. With calls 4 and 9 under one label, the first wait returns 4 and the second 9.
  auto taken = [&](const nlohmann::json& effect) {
    uint64_t sequence = effect.value("sequence", uint64_t{0});
    return std::find(closureCallsTaken_.begin(), closureCallsTaken_.end(), sequence) != closureCallsTaken_.end();
  };
  std::optional<nlohmann::json> call = waitForEffect(
      "closureCall", [&](const nlohmann::json& effect) { return effect.value("label", "") == label && !taken(effect); });
  if (!call) return std::nullopt;
  closureCallsTaken_.push_back(call->value("sequence", uint64_t{0}));
  return call->value("arguments", nlohmann::json::array());
}

int ExtensionHost::close() {
  // Once the child is reaped its process id may be reused, so a second close must neither wait for
  // it nor signal it.
  if (exitStatus_) return *exitStatus_;
  if (channel_ >= 0) {
    // Effects still on their way are kept; then the program sees the end of its channel.
    shutdown(channel_, SHUT_WR);
    // Passing an answer with no id lets leftover answers be read and discarded. The loop runs
    // until the channel ends, a message is bad or the deadline passes.
    ExtensionAnswer ignored;
    auto deadline = std::chrono::steady_clock::now() + timeout_;
    while (readOne(deadline, &ignored, nullptr)) {
    }
    ::close(channel_);
    channel_ = -1;
  }
  std::optional<int> status = waitForExit(process_, timeout_);
  if (!status) {
    // The first wait did not reap the child, so the id still refers to it. SIGKILL cannot be
    // caught, and the second wait normally collects 137.
    kill(process_, SIGKILL);
    status = waitForExit(process_, timeout_);
  }
  exitStatus_ = status.value_or(-1);
  return *exitStatus_;
}

}  // namespace kr
