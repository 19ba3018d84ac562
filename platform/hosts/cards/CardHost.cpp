/*
 * Puts each loaded card service through a round of concurrent requests, then through archiving and
 * restoring, and writes the outcome of each step as text. driveCardServices makes the objects and
 * fills the report; driveService starts the threads and gathers the answers. Replies may come on
 * the service's own threads, even late, so they meet the waiting thread in a record that has its
 * own lock. A service that cannot be made, archived or restored gets a line saying so, and the
 * loop goes on with the next.
 */
#include "hosts/cards/CardHost.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/Describe.h"
#include "hosts/plugins/PluginHost.h"
#include "base/KRKeyedArchiver.h"
#include "base/KRKeyedUnarchiver.h"
#include "cards/KOWCardRequest.h"
#include "cards/VLQCardServing.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"
#include "support/ThreadSafety.h"

namespace kr::cards {

namespace {

// One deadline covers all queries of a service: three silent queries cost 10 seconds together, not
// 30.
constexpr auto kReplyWait = std::chrono::seconds(10);

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// What the replies of one service brought, filled on the threads the service replies on.
struct Replies {
  kr::Mutex lock;
  std::condition_variable_any arrived;
  std::vector<std::string> lines KR_GUARDED_BY(lock);  // in the order of the queries
  // Replies received per query, at the same index as its line; more than one means that the
  // service repeated itself.
  std::vector<int> counts KR_GUARDED_BY(lock);
  // Queries still without a first reply; the wait ends when this reaches zero.
  size_t outstanding KR_GUARDED_BY(lock) = 0;
};

// The object in the service's instance variable `name`, described, or "none".
std::string heldInstanceVariable(KRObject* service, const char* name) {
  auto variable = kr::findInstanceVariable(service->isa(), name);
  // "not found" means that the class has no such variable or it cannot be read; "none" means that
  // it is there but holds null.
  if (!variable || !variable->read) return "not found";
  kr::AutoreleaseScope scope;
  KRObject* held = variable->read(service);
  return held ? std::string("a ") + held->isa()->name() : "none";
}

// Asks `service` about every query, one thread per query; true when every reply came.
bool driveService(KRObject* service, const std::vector<std::string>& queries, std::vector<std::string>& lines) {
  // Shared with the reply closures, because a reply can come after the wait has timed out and this
  // function has returned; it then still finds the record alive.
  auto replies = std::make_shared<Replies>();
  {
    kr::MutexLock lock(replies->lock);
    replies->lines.assign(queries.size(), "");
    replies->counts.assign(queries.size(), 0);
    replies->outstanding = queries.size();
  }
  // Each thread writes only its own element and the vector is never resized, so this needs no
  // lock; it is read after the joins.
  std::vector<std::string> answers(queries.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < queries.size(); ++i) {
    // The index is copied because the loop goes on changing it; the other locals are taken by
    // reference, which holds only because the threads are joined before this function returns.
    threads.emplace_back([&, i] {
      kr::AutoreleaseScope scope;
      kr::Strong<KOWCardRequest> request = KOWCardRequest::make(queries[i]);
      bool satisfiable = kr::send(service, sel::canSatisfyCardRequest_, request.get());
      uint64_t priority = kr::send(service, sel::servicePriorityForRequest_, request.get());
      kr::Strong<kr::CardReply> reply = kr::makeClosure<void(KRObject*, KRError*)>(
          [replies, i](KRObject* card, KRError* error) {
            std::string line = card ? "card " + kr::describe(card)
                                    : "no card, error " + kr::describe(kr::send(error, sel::localizedDescription));
            kr::MutexLock lock(replies->lock);
            // Only a first reply is kept and counted down. If one of three queries is answered
            // twice, its count becomes 2 while outstanding still goes 3, 2, 1, 0; counting the
            // repeat too could end the wait early or wrap the unsigned number.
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
  // The joins show that the requests were sent, not that they were answered; replies may still be
  // on their way.
  for (std::thread& thread : threads) thread.join();
  for (size_t i = 0; i < queries.size(); ++i)
    lines.push_back("Request " + quoted(queries[i]) + ": " + answers[i]);

  kr::MutexLock lock(replies->lock);
  auto deadline = std::chrono::steady_clock::now() + kReplyWait;
  // Waiting releases the lock so that replies can get in, and the loop goes back to waiting after
  // a wake-up that leaves some outstanding. With no queries there is nothing to wait for.
  while (replies->outstanding != 0 && replies->arrived.wait_until(lock, deadline) != std::cv_status::timeout) {
  }
  // Looked at again under the lock, so a last reply that came just as the deadline passed still
  // counts.
  bool complete = replies->outstanding == 0;
  for (size_t i = 0; i < queries.size(); ++i) {
    std::string query = quoted(queries[i]);
    if (replies->counts[i] == 0)
      lines.push_back("Reply for " + query + ": none within " + std::to_string(kReplyWait.count()) + " seconds");
    else
      lines.push_back("Reply for " + query + ": " + replies->lines[i] +
                      (replies->counts[i] > 1 ? " (and more replies after it)" : ""));
  }
  return complete;
}

}  // namespace

std::vector<std::string> defaultQueries() { return {"weather in Lyon", "Calendar", "stock prices"}; }

CardHostReport driveCardServices(const std::filesystem::path& plugins, const std::vector<std::string>& queries) {
  CardHostReport report;
  std::vector<std::string>& lines = report.lines;
  kr::AutoreleaseScope scope;
  kr::hosts::PluginHost host({.baseClass = nullptr, .protocol = KR_PROTOCOL_OBJECT(VLQCardServing)});
  host.loadBundles(plugins);
  for (const kr::hosts::RefusedBundle& refused : host.refusedBundles()) lines.push_back("Refused bundle " + refused.reason);
  for (const kr::hosts::LoadedPlugin& plugin : host.loadedPlugins())
    lines.push_back("Loaded " + plugin.bundle->path() + ": principal class " + plugin.principalClass->name());

  for (const kr::hosts::LoadedPlugin& plugin : host.loadedPlugins()) {
    std::string name = plugin.principalClass->name();
    kr::Result<kr::Strong<KRObject>> made = kr::hosts::makePrincipalObject(plugin.principalClass);
    if (!made) {
      lines.push_back("Could not make a " + name + ": " + made.error().message());
      continue;
    }
    lines.push_back("Made a " + name + "; its inner service: " + heldInstanceVariable((*made), "__internalService"));
    bool replied = driveService((*made), queries, lines);
    lines.push_back("After the calls, its inner service: " + heldInstanceVariable((*made), "__internalService"));

    kr::Result<std::string> archived = KRKeyedArchiver::archivedDataWithRootObject((*made));
    if (!archived) {
      lines.push_back("Archiving the " + name + " failed: " + archived.error().message());
      continue;
    }
    lines.push_back("Archived the " + name + ": " + *archived);
    // The archive may be restored only as the class that was archived.
    KRClass* allowed[] = {plugin.principalClass};
    kr::Result<kr::Strong<KRObject>> restoredResult = KRKeyedUnarchiver::unarchivedObjectOfClasses(allowed, *archived);
    if (!restoredResult) {
      lines.push_back("Restoring the " + name + " failed: " + restoredResult.error().message());
      continue;
    }
    KRObject* restored = restoredResult->get();
    lines.push_back(std::string("Restored a ") + restored->isa()->name() +
                    "; its inner service: " + heldInstanceVariable(restored, "__internalService"));
    // The caller may pass no queries; the restored service is then asked about an empty one.
    kr::Strong<KOWCardRequest> request = KOWCardRequest::make(queries.empty() ? "" : queries.front());
    bool satisfiable = kr::send(restored, sel::canSatisfyCardRequest_, request.get());
    lines.push_back("The restored " + name + " answers canSatisfyCardRequest: " + (satisfiable ? "true" : "false") +
                    "; its inner service: " + heldInstanceVariable(restored, "__internalService"));
    // Reached only when archiving and restoring worked too, so a service that replied to
    // everything but failed there is not counted.
    if (replied) ++report.driven;
  }
  return report;
}

}  // namespace kr::cards
