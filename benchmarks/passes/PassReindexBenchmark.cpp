// Re-indexing 10,000 stored passes through the pass library (reading and checking every pass
// file, then rebuilding the index in one transaction), against the limit: a plain SQLite
// insert of the same rows, already in memory, into the same kind of table in one transaction.
// Prints both medians, the passes per second and the ratio of the two.
//
//   build/default/bin/pass_reindex_benchmarks --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/KRError.h"
#include "passes/JVPassLibrary.h"
#include "passes/StoredPass.h"
#include "runtime/Autorelease.h"
#include "runtime/Send.h"

namespace {

constexpr int kPasses = 10000;

// Keeps the pass files on disk and the same passes parsed in memory, so both benchmarks work from
// identical rows. The constructor writes the files and then reads them back; the destructor
// removes the folder together with the two index databases that the benchmarks place under root.
struct Corpus {
  Corpus() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kr-pass-benchmark-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX inside the string's own buffer, so pattern names the
    // real folder only once the call has succeeded.
    if (::mkdtemp(pattern.data())) root = pattern;
    std::filesystem::create_directories(root / "passes");
    for (int i = 0; i < kPasses; ++i) {
      std::string id = "pass-" + std::to_string(i);
      // The temporary stream is destroyed at the end of the statement, which flushes and closes
      // the file before readPassFolder runs. The moduli vary the text: pass 100 gets Airline 26,
      // city 100, gate B20 and seat 10C.
      std::ofstream(root / "passes" / (id + ".json"))
          << "{\"uniqueID\": \"" << id << "\", \"kind\": \"boardingPass\", \"organizationName\": \"Airline "
          << i % 37 << "\", \"description\": \"Boarding pass, flight " << i << " to city " << i % 101
          << "\", \"fields\": {\"Gate\": \"B" << i % 40 << "\", \"Seat\": \"" << i % 30 << "C\"}}";
    }
    kr::Result<kr::passes::PassFolderContents> contents = kr::passes::readPassFolder(root / "passes");
    if (contents) passes = std::move(contents->passes);
  }
  ~Corpus() {
    // With an error_code, remove_all reports a file system failure here instead of throwing; an
    // exception leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::filesystem::path root;
  std::vector<kr::passes::StoredPass> passes;
};
// Built on the first call. Both benchmarks call this before their timed loops, so writing and
// parsing the files counts in neither figure.
Corpus& corpus() {
  static Corpus made;
  return made;
}

void BM_PassLibraryReindexAll(benchmark::State& state) {
  kr::AutoreleaseScope scope;
  JVPassLibrary* library = kr::send(JVPassLibrary::classObject(), sel::sharedPassLibrary);
  library->setLocations({corpus().root / "passes", corpus().root / "library-index.sqlite"});
  for (auto _ : state) {
    // Fresh for each iteration, so that finished cannot carry over from the one before and end the
    // wait early.
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    bool failed = false;
    auto started = std::chrono::steady_clock::now();
    // finished is set under the lock and tested by the wait's predicate, so a completion that
    // arrives before the wait begins is not lost. The lock is taken only after the send, so a
    // completion called during the send can take it too.
    kr::Strong<KRClosure<void(KRError*)>> completion = kr::makeClosure<void(KRError*)>([&](KRError* error) {
      std::lock_guard guard(lock);
      finished = true;
      failed = error != nullptr;
      done.notify_all();
    });
    kr::send(library, sel::lumeskReindexAllPassesWithCompletion_, completion.get());
    std::unique_lock guard(lock);
    // wait_for returns the predicate's value: false means two minutes passed without a completion.
    // It returns with the lock held, so failed is read under the same lock that guarded its write.
    if (!done.wait_for(guard, std::chrono::minutes(2), [&] { return finished; }) || failed) {
      state.SkipWithError("the pass library did not re-index the passes");
      return;
    }
    // The span runs from just before the send until this thread has woken, in seconds;
    // UseManualTime makes it the iteration's time.
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
  state.counters["passes"] = kPasses;
}

// The limit: the same rows, already read, inserted with one prepared statement in one transaction.
void BM_PlainSQLiteInsert(benchmark::State& state) {
  const std::vector<kr::passes::StoredPass>& passes = corpus().passes;
  std::string path = (corpus().root / "plain-index.sqlite").string();
  sqlite3* database = nullptr;
  sqlite3_open(path.c_str(), &database);
  sqlite3_exec(database, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  // The file outlives one call of this function, so a further repetition finds the table already
  // there; IF NOT EXISTS lets it carry on.
  sqlite3_exec(database,
               "CREATE VIRTUAL TABLE IF NOT EXISTS pass_entries USING fts5("
               "unique_id UNINDEXED, file UNINDEXED, kind, organization, description, fields)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(database, "INSERT INTO pass_entries VALUES (?1, ?2, ?3, ?4, ?5, ?6)", -1, &insert, nullptr);
  for (auto _ : state) {
    auto started = std::chrono::steady_clock::now();
    // One transaction around all rows means one commit for the lot; without it each insert would
    // commit by itself and the figure would mostly measure commits.
    sqlite3_exec(database, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Clears the rows of the previous iteration, so each one ends with the same table. The
    // deletion is part of the timed span.
    sqlite3_exec(database, "DELETE FROM pass_entries", nullptr, nullptr, nullptr);
    for (const kr::passes::StoredPass& pass : passes) {
      // The order must match the columns of CREATE VIRTUAL TABLE, since the INSERT names none.
      // SQLite numbers parameters from 1, hence i + 1 below.
      const std::string* columns[] = {&pass.uniqueID,         &pass.file,        &pass.kind,
                                      &pass.organizationName, &pass.description, &pass.fields};
      for (int i = 0; i < 6; ++i)
        sqlite3_bind_text(insert, i + 1, columns[i]->data(), static_cast<int>(columns[i]->size()), SQLITE_STATIC);
      sqlite3_step(insert);
      // A stepped statement must be reset before it is bound again for the next row.
      sqlite3_reset(insert);
    }
    sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
  sqlite3_finalize(insert);
  sqlite3_close(database);
  state.counters["passes"] = static_cast<double>(passes.size());
}

// The fixed count of three keeps the benchmark library from choosing its own number of iterations.
BENCHMARK(BM_PassLibraryReindexAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainSQLiteInsert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions the median aggregate is taken; a run without them reports no aggregates,
      // so its single result is used instead.
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      bool only = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (run.error_occurred || (!median && !only)) continue;
      std::string name = run.run_name.str();
      // The library appends settings to the name, as in
      // "BM_PlainSQLiteInsert/iterations:3/manual_time"; cutting at the first slash leaves the key
      // that Finalize looks up.
      medians_[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();  // milliseconds
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // A benchmark that was filtered out or failed has no entry, and operator[] then yields 0; the
    // checks below print 0 rather than divide by it.
    double library = medians_["BM_PassLibraryReindexAll"], plain = medians_["BM_PlainSQLiteInsert"];
    std::printf("\nRe-indexing %d stored passes (median):\n", kPasses);
    // The division by 1000 turns milliseconds into seconds: 250 ms gives 10000 / 0.25 = 40000
    // passes per second.
    std::printf("  pass library, from the files:    %9.1f ms  %9.0f passes per second\n", library,
                library > 0 ? kPasses / (library / 1000) : 0);
    std::printf("  limit, plain SQLite insert:      %9.1f ms  %9.0f passes per second\n", plain,
                plain > 0 ? kPasses / (plain / 1000) : 0);
    std::printf("  the pass library takes x%.2f the limit's time\n", plain > 0 ? library / plain : 0);
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the flags it knows from argv, so whatever remains is reported
  // as unrecognized.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
