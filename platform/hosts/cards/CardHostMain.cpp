// kr-card-host: the card host. It loads the card services in its plug-ins folder and, for each,
// makes one service, asks it from several threads at once whether it can satisfy each request,
// with what priority, and for the card, waits for the replies, then archives the service and
// restores it, showing what the restored service holds. It prints what each call did.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/CommandLine.h"
#include "base/Describe.h"
#include "base/PrintableText.h"
#include "base/KRKeyedArchiver.h"
#include "base/KRKeyedUnarchiver.h"
#include "cards/KOWCardRequest.h"
#include "cards/VLQCardServing.h"
#include "hosts/plugins/HostProgram.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

namespace {

constexpr auto kReplyWait = std::chrono::seconds(10);

constexpr std::string_view kHelp =
    "usage: kr-card-host [--plugins FOLDER] [QUERY...]\n"
    "Loads the card services of the card host and asks each for a card for every query (by default\n"
    "\"weather in Lyon\", \"Calendar\" and \"stock prices\"), from one thread per query, then archives\n"
    "and restores the service. The plug-ins folder defaults to the staging tree's plugins/card-services.\n";

std::string quoted(const std::string& text) { return "\"" + kr::printable(text) + "\""; }

// What the replies of one service brought, filled on the threads the service replies on.
struct Replies {
  std::mutex lock;
  std::condition_variable arrived;
  std::vector<std::string> lines;  // in the order of the queries
  std::vector<int> counts;
  size_t outstanding = 0;
};

// The object in the service's instance variable `name`, described, or "none".
std::string heldInstanceVariable(KRObject* service, const char* name) {
  auto variable = kr::findInstanceVariable(service->isa(), name);
  if (!variable || !variable->read) return "not found";
  kr::AutoreleaseScope scope;
  KRObject* held = variable->read(service);
  return held ? std::string("a ") + held->isa()->name() : "none";
}

// Asks `service` about every query, one thread per query; true when every reply came.
bool driveService(KRObject* service, const std::vector<std::string>& queries) {
  auto replies = std::make_shared<Replies>();
  replies->lines.assign(queries.size(), "");
  replies->counts.assign(queries.size(), 0);
  replies->outstanding = queries.size();
  std::vector<std::string> answers(queries.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < queries.size(); ++i) {
    threads.emplace_back([&, i] {
      kr::AutoreleaseScope scope;
      kr::Strong<KOWCardRequest> request = KOWCardRequest::make(queries[i]);
      bool satisfiable = kr::send(service, sel::canSatisfyCardRequest_, request.get());
      uint64_t priority = kr::send(service, sel::servicePriorityForRequest_, request.get());
      kr::Strong<kr::CardReply> reply = kr::makeClosure<void(KRObject*, KRError*)>(
          [replies, i](KRObject* card, KRError* error) {
            std::string line = card ? "card " + kr::describe(card)
                                    : "no card, error " + kr::describe(kr::send(error, sel::localizedDescription));
            std::lock_guard<std::mutex> lock(replies->lock);
            if (++replies->counts[i] == 1) {
              replies->lines[i] = line;
              --replies->outstanding;
            }
            replies->arrived.notify_all();
          });
      kr::send(service, sel::requestCard_reply_, request.get(), reply.get());
      answers[i] = std::string("canSatisfyCardRequest: ") + (satisfiable ? "true" : "false") +
                   ", servicePriorityForRequest: " + std::to_string(priority) + ", requestCard:reply: sent";
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t i = 0; i < queries.size(); ++i)
    std::printf("Request %s: %s\n", quoted(queries[i]).c_str(), answers[i].c_str());

  std::unique_lock<std::mutex> lock(replies->lock);
  bool complete = replies->arrived.wait_for(lock, kReplyWait, [&] { return replies->outstanding == 0; });
  for (size_t i = 0; i < queries.size(); ++i) {
    std::string query = quoted(queries[i]);
    if (replies->counts[i] == 0)
      std::printf("Reply for %s: none within %lld seconds\n", query.c_str(), static_cast<long long>(kReplyWait.count()));
    else
      std::printf("Reply for %s: %s%s\n", query.c_str(), kr::printable(replies->lines[i]).c_str(),
                  replies->counts[i] > 1 ? " (and more replies after it)" : "");
  }
  return complete;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path plugins = kr::hosts::pluginsFolder(kr::hosts::stagingRootOfProgram(argv[0]), "card-services");
  std::vector<std::string> queries;
  const kr::CommandLineOption options[] = {{"--plugins", "FOLDER", kr::takeExistingFolder("--plugins", plugins)}};
  if (std::optional<int> exitStatus = kr::readCommandLine(argc, argv, options, kHelp, &queries)) return *exitStatus;
  if (queries.empty()) queries = {"weather in Lyon", "Calendar", "stock prices"};

  kr::AutoreleaseScope scope;
  kr::hosts::PluginHost host({.baseClass = nullptr, .protocol = KR_PROTOCOL_OBJECT(VLQCardServing)});
  host.loadBundles(plugins);
  kr::hosts::printLoadReport(host, stdout);

  int driven = 0;
  for (const kr::hosts::LoadedPlugin& plugin : host.loadedPlugins()) {
    const char* name = plugin.principalClass->name();
    kr::hosts::PrincipalObject made = kr::hosts::makePrincipalObject(plugin.principalClass);
    if (!made.object) {
      std::printf("Could not make a %s: %s\n", name, kr::printable(made.error).c_str());
      continue;
    }
    std::printf("Made a %s; its inner service: %s\n", name, heldInstanceVariable(made.object, "__internalService").c_str());
    bool replied = driveService(made.object, queries);
    std::printf("After the calls, its inner service: %s\n", heldInstanceVariable(made.object, "__internalService").c_str());

    kr::ArchivedData archived = KRKeyedArchiver::archivedDataWithRootObject(made.object);
    if (!archived.error.empty()) {
      std::printf("Archiving the %s failed: %s\n", name, kr::printable(archived.error).c_str());
      continue;
    }
    std::printf("Archived the %s: %s\n", name, kr::printable(archived.data).c_str());
    KRClass* allowed[] = {plugin.principalClass};
    kr::UnarchivedObject restored = KRKeyedUnarchiver::unarchivedObjectOfClasses(allowed, archived.data);
    if (!restored.object) {
      std::printf("Restoring the %s failed: %s\n", name, kr::printable(restored.error).c_str());
      continue;
    }
    std::printf("Restored a %s; its inner service: %s\n", restored.object->isa()->name(),
                heldInstanceVariable(restored.object, "__internalService").c_str());
    kr::Strong<KOWCardRequest> request = KOWCardRequest::make(queries.front());
    bool satisfiable = kr::send(restored.object, sel::canSatisfyCardRequest_, request.get());
    std::printf("The restored %s answers canSatisfyCardRequest: %s; its inner service: %s\n", name,
                satisfiable ? "true" : "false", heldInstanceVariable(restored.object, "__internalService").c_str());
    if (replied) ++driven;
  }
  if (driven == 0) {
    std::fprintf(stderr, "%s: no card service could be driven\n", argv[0]);
    return 1;
  }
  return 0;
}
