// A pass folder and an index of their own for each test, and a completion that can be waited for.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/KRError.h"
#include "passes/JVPassLibrary.h"
#include "passes/PassIndex.h"
#include "runtime/Autorelease.h"
#include "runtime/Send.h"
#include "support/ThreadSafety.h"
#include "system/GlobalQueue.h"

namespace pass_tests {

// Records the calls of one completion closure, from whichever thread they come.
class CompletionProbe {
 public:
  // The closure keeps a plain pointer to the probe, so the probe has to outlive the last call.
  kr::Strong<KRClosure<void(KRError*)>> closure() {
    return kr::makeClosure<void(KRError*)>([this](KRError* error) {
      kr::MutexLock guard(lock_);
      ++calls_;
      error_ = error;
      // Noted inside the call, because the current queue is a property of the thread that is
      // running the closure.
      ranOnQueue_ = kr::currentQueue() != nullptr;
      changed_.notify_all();
    });
  }
  // Waits (at most 30 seconds) until the closure has been called `count` times.
  bool waitForCalls(int count = 1) {
    kr::MutexLock guard(lock_);
    // One deadline is fixed before the loop, so wake-ups that don't complete the count can't
    // stretch the wait beyond 30 seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (calls_ < count && changed_.wait_until(guard, deadline) != std::cv_status::timeout) {
    }
    // Decided by the counter and not by how the wait ended, so a call that lands right at the
    // deadline still counts.
    return calls_ >= count;
  }
  int calls() {
    kr::MutexLock guard(lock_);
    return calls_;
  }
  kr::Strong<KRError> error() {
    kr::MutexLock guard(lock_);
    return error_;
  }
  bool ranOnQueue() {
    kr::MutexLock guard(lock_);
    return ranOnQueue_;
  }

 private:
  kr::Mutex lock_;
  // The _any variant can wait on the project's own lock guard, where std::condition_variable takes
  // nothing but a std::unique_lock<std::mutex>.
  std::condition_variable_any changed_;
  int calls_ KR_GUARDED_BY(lock_) = 0;
  kr::Strong<KRError> error_ KR_GUARDED_BY(lock_);
  bool ranOnQueue_ KR_GUARDED_BY(lock_) = false;
};

// Accepts null so that failure messages can print the outcome either way.
inline std::string errorText(KRError* error) {
  return error ? error->localizedDescription()->text() : std::string("no error");
}

class PassLibraryTest : public ::testing::Test {
 public:  // the cases of a table arrange through it too
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kr-pass-tests-XXXXXX").string();
    // mkdtemp writes the chosen name over the XXXXXX in place, which is why the root is taken from
    // the pattern afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    folder = root / "passes";
    index = root / "index" / "passes.sqlite";
    // Creates the pass folder but not the folder of the index; the first re-index has to cope with
    // that one missing.
    std::filesystem::create_directories(folder);
    library = kr::send(JVPassLibrary::classObject(), sel::sharedPassLibrary);
    // The library is one shared object, so its locations are kept here and put back in TearDown,
    // and a test's folders don't leak into the next.
    saved = library->locations();
    library->setLocations({folder, index});
  }
  void TearDown() override {
    library->setLocations(saved);
    std::error_code ignored;
    // The overload with an error code doesn't throw, so a folder that a test already removed or
    // replaced can't disturb the teardown.
    std::filesystem::remove_all(root, ignored);
  }

  void writePass(const std::string& file, const std::string& uniqueID, const std::string& description,
                 const std::string& organization = "Northwind Air") {
    writeFile(file, "{\"uniqueID\": " + quoted(uniqueID) + ", \"organizationName\": " + quoted(organization) +
                             ", \"description\": " + quoted(description) + "}");
  }
  // The temporary stream is closed at the end of the statement, so the text is in the file before
  // a re-index starts. An existing file is replaced.
  void writeFile(const std::string& file, const std::string& text) { std::ofstream(folder / file) << text; }
  // Escapes quotes and backslashes and nothing else, so the text must not hold control characters
  // such as line breaks, which JSON forbids inside a string.
  static std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
  }

  // Runs one re-index and waits for its completion; the error it reported.
  kr::Strong<KRError> reindexAll() {
    CompletionProbe probe;
    kr::send(library, sel::lumeskReindexAllPassesWithCompletion_, probe.closure().get());
    EXPECT_TRUE(probe.waitForCalls());
    return probe.error();
  }
  kr::Strong<KRError> reindex(KRArray* identifiers) {
    CompletionProbe probe;
    kr::send(library, sel::lumeskReindexPassesWithUniqueIDs_completion_, identifiers, probe.closure().get());
    EXPECT_TRUE(probe.waitForCalls());
    return probe.error();
  }

  // The unique identifiers that a search for `words` finds, sorted.
  std::vector<std::string> search(const std::string& words) {
    // Reads the index file directly instead of asking the library, so it shows what a finished run
    // has left on disk.
    kr::Result<std::vector<kr::passes::PassHit>> hits = kr::passes::searchPassIndex(index, words);
    EXPECT_TRUE(hits) << (hits ? "" : hits.error().message());
    std::vector<std::string> found;
    for (const auto& hit : hits.value_or(std::vector<kr::passes::PassHit>{})) found.push_back(hit.uniqueID);
    // Sorted so that expectations don't depend on the order of the hits.
    std::sort(found.begin(), found.end());
    return found;
  }
  long long indexedCount() {
    kr::Result<long long> count = kr::passes::countIndexedPasses(index);
    EXPECT_TRUE(count) << (count ? "" : count.error().message());
    // No real count is -1, so a failed read can't pass for an expected number.
    return count.value_or(-1);
  }

  // As the first member it is constructed before the others and destroyed after them, so the
  // autorelease scope covers their whole life.
  kr::AutoreleaseScope scope;
  std::filesystem::path root, folder, index;
  JVPassLibrary* library = nullptr;
  kr::passes::PassLocations saved;
};

}  // namespace pass_tests
