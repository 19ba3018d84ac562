// The built program, started from the staging tree and driven by the search index
// (kr::SearchableIndex) over the extension runtime, with a pass folder and index of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "hosts/searchindex/SearchIndexHost.h"
#include "passes/PassIndex.h"
#include "searchindex/SearchableIndex.h"
#include "support/ProgramFile.h"

namespace {

using nlohmann::json;

class IndexProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
    // and not a constant.
    std::string pattern = (std::filesystem::temp_directory_path() / "kr-index-program-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    std::filesystem::create_directories(root / "passes");
    // Two valid passes with different identifiers make up the starting state, which is why a full
    // re-index is expected to count 2.
    writePass("a.json", R"({"uniqueID": "boarding-117", "description": "Boarding pass to Lisbon"})");
    writePass("b.json", R"({"uniqueID": "ticket-9", "description": "Concert ticket", "fields": {"Row": "F"}})");
    kr::ExtensionHost::Options options;
    options.timeout = std::chrono::seconds(30);
    // Points the program at this test's own folder and index file. The fixture reads the same
    // index path directly, so results are checked without asking the program.
    options.environment = {"KR_PASS_FOLDER=" + (root / "passes").string(), "KR_PASS_INDEX=" + index().string()};
    auto started = kr::ExtensionHost::start(
        kr::ExtensionHost::programInStaging(KR_STAGING_DIR, "JevrinLumeskIndexExtension"), options);
    // A fatal failure in SetUp keeps the test body from running, so tests may use the host without
    // checking it for null.
    ASSERT_TRUE(started) << started.error().message();
    host = std::move(*started);
    // Works on the host by reference. It is declared after the host, so it is destroyed before it.
    searchable = std::make_unique<kr::SearchableIndex>("passes", *host);
  }
  void TearDown() override {
    // The host is null when SetUp stopped early. Otherwise the program must end with status 0,
    // also after tests that sent it bad requests or a corrupt pass.
    if (host) {
      EXPECT_EQ(host->close(), 0);
    }
    // The overload with an error code does not report a failed removal by throwing, so leftover
    // files do not fail a test.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  // The temporary stream is closed at the end of the statement, so the text is in the file before
  // the next request is sent. An existing file of that name is overwritten.
  void writePass(const std::string& name, const std::string& text) { std::ofstream(root / "passes" / name) << text; }
  std::filesystem::path index() const { return root / "index.sqlite"; }
  long long indexed() {
    // A count that cannot be read becomes -1, which equals no expected number and so shows up as
    // an ordinary mismatch.
    return kr::passes::countIndexedPasses(index()).value_or(-1);
  }

  std::filesystem::path root;
  std::unique_ptr<kr::ExtensionHost> host;
  std::unique_ptr<kr::SearchableIndex> searchable;
};

TEST_F(IndexProgramTest, ReindexesEveryPassAndThenThoseNamedAcknowledgingEachOnceTheIndexHoldsThem) {
  kr::SearchableIndex::Request all = searchable->reindexAllSearchableItems();
  ASSERT_TRUE(all.answer.succeeded()) << all.answer.errorCode << ": " << all.answer.errorMessage;
  // The answer to the call carries no result; completion is reported separately through the
  // acknowledgement, so the index may be read only after the wait below.
  EXPECT_TRUE(all.answer.result.is_null());
  ASSERT_TRUE(searchable->waitForAcknowledgement(all));
  EXPECT_EQ(indexed(), 2);

  // Removes the file behind ticket-9 but still names that pass in the next request: its entry must
  // go, taking the count from 2 to 1. The other pass gets a new description, which the search for
  // Porto must find.
  std::filesystem::remove(root / "passes" / "b.json");
  writePass("a.json", R"({"uniqueID": "boarding-117", "description": "Boarding pass to Porto"})");
  kr::SearchableIndex::Request some = searchable->reindexSearchableItems(json::array({"boarding-117", "ticket-9"}));
  ASSERT_TRUE(searchable->waitForAcknowledgement(some));
  EXPECT_EQ(indexed(), 1);
  kr::Result<std::vector<kr::passes::PassHit>> hits = kr::passes::searchPassIndex(index(), "Porto");
  ASSERT_TRUE(hits) << hits.error().message();
  ASSERT_EQ(hits->size(), 1u);
  EXPECT_EQ((*hits)[0].uniqueID, "boarding-117");
}

TEST_F(IndexProgramTest, RequestsInFlightAreEachAcknowledgedOnceAndAFailingRunStillIsAcknowledged) {
  // Makes the re-index meet a file that is not valid JSON; the acknowledgement has to come all the
  // same.
  writePass("corrupt.json", "{ not json");
  kr::SearchableIndex::Request first = searchable->reindexAllSearchableItems();
  kr::SearchableIndex::Request second = searchable->reindexSearchableItems(nullptr);
  kr::SearchableIndex::Request third = searchable->reindexSearchableItems(json::array());
  // Waits in another order than the requests were sent, so a wait must also succeed for an
  // acknowledgement that arrived during an earlier one.
  ASSERT_TRUE(searchable->waitForAcknowledgement(third));
  ASSERT_TRUE(searchable->waitForAcknowledgement(first));
  ASSERT_TRUE(searchable->waitForAcknowledgement(second));
  kr::SearchableIndex::Request last = searchable->reindexAllSearchableItems();
  ASSERT_TRUE(searchable->waitForAcknowledgement(last));
  for (const kr::SearchableIndex::Request* request : {&first, &second, &third, &last}) {
    int calls = 0;
    // The comparison adds 1 for each closure call with this request's label. Counting after the
    // last request was acknowledged also catches a repeated call that arrived in the meantime.
    for (const json& effect : host->effectsOfKind("closureCall")) calls += effect["label"] == request->label;
    EXPECT_EQ(calls, 1) << request->label;
  }
  // Only the two valid files count; the corrupt one adds no entry.
  EXPECT_EQ(indexed(), 2);
}

// ---- bad requests on the channel: refused with a reason, and the program goes on serving ----

struct BadRequest {
  const char* name;
  const char* method;
  // Arguments by position, with the index first and the acknowledgement handler last. The
  // params[n] in the expected messages counts from 0 in this list.
  json arguments;
  const char* code;
  const char* message;  // a part of the error message
};
void PrintTo(const BadRequest& value, std::ostream* out) { *out << value.name; }

// Each colon stands for one argument, so this method takes two and the next one three. A single
// null sent to the latter is therefore refused as 1 of 3.
const char* const kAll = "searchableIndex:reindexAllSearchableItemsWithAcknowledgementHandler:";
const char* const kSome = "searchableIndex:reindexSearchableItemsWithIdentifiers:acknowledgementHandler:";

const BadRequest kBadRequests[] = {
    {"NoAcknowledgementHandler", kAll, json::array({nullptr, nullptr}), "wrongArgumentKind",
     "params[1]: the acknowledgement handler is required"},
    {"NoAcknowledgementHandlerForIdentifiers", kSome, json::array({nullptr, json::array({"a"}), nullptr}),
     "wrongArgumentKind", "params[2]: the acknowledgement handler is required"},
    {"IdentifiersThatAreNoList", kSome,
     json::array({nullptr, "boarding-117", kr::ExtensionHost::closureArgument("bad")}), "wrongArgumentKind",
     "params[1]: expected a KRArray, got a KRString"},
    {"HandlerThatIsNoClosure", kAll, json::array({nullptr, "call me"}), "wrongArgumentKind", "expected a closure"},
    {"TooFewArguments", kSome, json::array({nullptr}), "wrongArgumentCount", "takes 3 arguments, got 1"},
};

class BadRequestTest : public IndexProgramTest, public ::testing::WithParamInterface<BadRequest> {};

TEST_P(BadRequestTest, IsRefusedWithTheReasonAndTheProgramGoesOnServing) {
  kr::ExtensionAnswer answer = host->call(GetParam().method, GetParam().arguments);
  EXPECT_EQ(answer.errorCode, GetParam().code) << answer.errorMessage;
  EXPECT_NE(answer.errorMessage.find(GetParam().message), std::string::npos) << answer.errorMessage;
  kr::SearchableIndex::Request next = searchable->reindexAllSearchableItems();
  EXPECT_TRUE(searchable->waitForAcknowledgement(next));
  // Exactly one closure call in total, the one for the valid request. A refused request must not
  // call its handler, not even the row that passes a proper closure beside a wrong identifier
  // list.
  EXPECT_EQ(host->effectsOfKind("closureCall").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Channel, BadRequestTest, ::testing::ValuesIn(kBadRequests),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the search-index host ----

TEST(SearchIndexHost, StartsTheStagedProgramReindexesTheSamplePassesAndFindsThem) {
  std::string output;
  kr::searchindex::HostOptions options;
  options.staging = KR_STAGING_DIR;
  options.queries = {"Lisbon", "no-such-word"};
  // Collects the lines with their breaks restored, so that one search below can span the hit count
  // and the hit printed under it.
  int status = kr::searchindex::runSearchIndexHost(options, [&](std::string_view line) {
    output += line;
    output += '\n';
  });
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("(acknowledgement-1) was called"), std::string::npos) << output;
  EXPECT_NE(output.find("(acknowledgement-2) was called"), std::string::npos) << output;
  EXPECT_NE(output.find("\"no-such-pass\""), std::string::npos) << output;
  EXPECT_NE(output.find("Search \"Lisbon\": 1 hit\n  \"boarding-117\""), std::string::npos) << output;
  EXPECT_NE(output.find("Search \"no-such-word\": 0 hits"), std::string::npos) << output;
}

// ---- the program file ----

TEST(IndexProgramFile, ExportsItsClassPairAndNothingElseAndCarriesNoVersionData) {
  std::string file = kr::ExtensionHost::programInStaging(KR_STAGING_DIR, "JevrinLumeskIndexExtension").string();
  std::string symbols = program_file::dynamicSymbols(KR_NM, file);
  EXPECT_NE(symbols.find("KRClass_IndexRequestHandler"), std::string::npos) << symbols;
  EXPECT_NE(symbols.find("KRMetaclass_IndexRequestHandler"), std::string::npos) << symbols;
  // The exported names must contain no version symbols, and the bytes must lack the marker that
  // opens a version string.
  EXPECT_EQ(symbols.find("Version"), std::string::npos) << symbols;
  EXPECT_EQ(program_file::bytesOf(file).find("@(#)PROGRAM:"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(file).parent_path() /
                                       "JevrinLumeskIndexExtension.rights.json"));
}

}  // namespace
