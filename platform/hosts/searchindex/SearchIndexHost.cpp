/*
 * Plays one session with the re-index program and then searches what it left behind. The program
 * learns the pass folder and the index file from its environment; two requests go to it through
 * SearchableIndex, each followed by a wait for its acknowledgement and a count of the index. The
 * searches read the index file directly, without the program. A failed request or search is
 * remembered in `ok` and the session goes on; only a missing temporary folder or a program that
 * does not start ends it early.
 */
#include "hosts/searchindex/SearchIndexHost.h"

#include "extensions/ExtensionHost.h"
#include "hosts/plugins/HostProgram.h"
#include "passes/PassIndex.h"
#include "passes/StoredPass.h"
#include "searchindex/SearchableIndex.h"

namespace kr::searchindex {

namespace {

// The last sample holds quotation marks and an operator, so the run shows how such text fares as
// search words.
const std::vector<std::string> kSampleQueries = {"Lisbon", "seat", "coffee free", "\"quartet\" OR 1=1"};

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + inQuotes(item);
  return text;
}

// A request has two stages: the program's direct answer and the later acknowledgement. A refused
// request returns at once, without waiting for the second.
bool acknowledge(SearchableIndex& index, const SearchableIndex::Request& request,
                 const std::function<void(std::string_view)>& say) {
  if (!request.answer.succeeded()) {
    say("  the program refused the request: " + request.answer.errorCode + ", " + request.answer.errorMessage);
    return false;
  }
  say("  the program answered at once; the pass library works on a global queue");
  if (!index.waitForAcknowledgement(request)) {
    say("  no acknowledgement came (" + request.label + ")");
    return false;
  }
  say("  the acknowledgement handler (" + request.label + ") was called: the request has been dealt with");
  return true;
}

// An index that cannot be read is reported but leaves the run's result as it is.
void reportIndexSize(const std::filesystem::path& index, const std::function<void(std::string_view)>& say) {
  Result<long long> count = passes::countIndexedPasses(index);
  if (count)
    say("  the index now holds " + std::to_string(*count) + (*count == 1 ? " pass" : " passes"));
  else
    say("  the index cannot be read: " + count.error().message());
}

}  // namespace

int runSearchIndexHost(const HostOptions& options, const std::function<void(std::string_view)>& say) {
  std::filesystem::path passFolder = options.passes.empty() ? options.staging / "data" / "passes" : options.passes;
  // Declared before the host and so destroyed after it: the folder outlives the channel and the
  // searches.
  hosts::TemporaryFolder temporary("kr-search-index");
  std::filesystem::path indexPath = options.index;
  if (indexPath.empty()) {
    if (temporary.path().empty()) {
      say("cannot make a temporary folder for the index");
      return 1;
    }
    indexPath = temporary.path() / "pass-index.sqlite";
  }

  std::filesystem::path program = ExtensionHost::programInStaging(options.staging, "JevrinLumeskIndexExtension");
  say("The search index starts " + program.string() + " through the extension runtime,");
  say("with the pass folder " + passFolder.string() + " and the index " + indexPath.string() + ".");
  ExtensionHost::Options hostOptions;
  hostOptions.timeout = std::chrono::seconds(30);
  // These must be the same paths that the counts and searches below use, or they would look at
  // another index than the program writes.
  hostOptions.environment = {"KR_PASS_FOLDER=" + passFolder.string(), "KR_PASS_INDEX=" + indexPath.string()};
  Result<std::unique_ptr<ExtensionHost>> started = ExtensionHost::start(program, hostOptions);
  if (!started) {
    say("the program could not be started: " + started.error().message());
    return 1;
  }
  std::unique_ptr<ExtensionHost> host = std::move(*started);
  SearchableIndex index("passes", *host);
  bool ok = true;

  say("Re-index every pass:");
  // acknowledge stands to the left of &&, so it runs even when `ok` is already false. The order
  // matters for the second request, which must be sent although the first one failed.
  ok = acknowledge(index, index.reindexAllSearchableItems(), say) && ok;
  reportIndexSize(indexPath, say);

  std::vector<std::string> identifiers;
  // At most two stored identifiers are taken: a folder of five passes gives three names with the
  // unknown one. If the folder cannot be read, the unknown name is sent alone.
  if (Result<passes::PassFolderContents> stored = passes::readPassFolder(passFolder)) {
    for (const passes::StoredPass& pass : stored->passes)
      if (identifiers.size() < 2) identifiers.push_back(pass.uniqueID);
  }
  identifiers.push_back("no-such-pass");
  say("Re-index the passes " + listed(identifiers) + " (the last is no stored pass's):");
  ok = acknowledge(index, index.reindexSearchableItems(identifiers), say) && ok;
  reportIndexSize(indexPath, say);

  const std::vector<std::string>& queries = options.queries.empty() ? kSampleQueries : options.queries;
  for (const std::string& words : queries) {
    Result<std::vector<passes::PassHit>> hits = passes::searchPassIndex(indexPath, words);
    // Only a search that cannot run counts against the result; one with no hits is a success.
    if (!hits) {
      say("Search " + inQuotes(words) + ": the index cannot be searched: " + hits.error().message());
      ok = false;
      continue;
    }
    say("Search " + inQuotes(words) + ": " + std::to_string(hits->size()) + (hits->size() == 1 ? " hit" : " hits"));
    for (const passes::PassHit& hit : *hits)
      say("  " + inQuotes(hit.uniqueID) + ": " + inQuotes(hit.organizationName) + ", " + inQuotes(hit.description));
  }

  int status = host->close();
  say("The search index closes the channel; the program ends with status " + std::to_string(status) + ".");
  // Both must hold: a program that ends with status 3 makes the answer 1 even when every request
  // and search went well.
  return ok && status == 0 ? 0 : 1;
}

}  // namespace kr::searchindex
