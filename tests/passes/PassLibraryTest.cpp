// The pass library: re-indexing stored passes into the SQLite full-text index, and what it does
// with pass files, folders and identifiers that are not what they should be.
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "PassLibraryFixture.h"
#include "base/KRArray.h"
#include "base/KRNumber.h"
#include "base/KRString.h"
#include "runtime/RootMessages.h"

namespace pass_tests {
namespace {

using Ids = std::vector<std::string>;

// Tests re-indexing and searching by writing pass files, running the library and then looking at
// the index through searches and counts. A table of bad inputs shares one test body: it starts
// from the same two indexed passes, disturbs one thing, runs again and checks the reported error
// along with what the index still holds. Re-indexing is asynchronous, so the tests wait for its
// completion before they read. Some also open the SQLite file themselves, to read its journal mode
// or to hold its write lock.
kr::Strong<KRArray> identifiers(const Ids& ids) {
  std::vector<kr::Strong<KRObject>> items;
  for (const std::string& id : ids) items.push_back(KRString::make(id));
  return KRArray::make(items);
}

TEST_F(PassLibraryTest, ReindexingEverythingIndexesEveryStoredPassAndDropsPassesNoLongerStored) {
  writePass("a.json", "boarding-117", "Boarding pass to Lisbon");
  writePass("b.json", "ticket-9", "Concert ticket", "Harbour Hall");
  writePass("c.json", "card-1", "Library card", "City Library");
  EXPECT_EQ(reindexAll(), nullptr);
  EXPECT_EQ(indexedCount(), 3);
  EXPECT_EQ(search("Lisbon"), Ids{"boarding-117"});
  // The two words match in any letter case and order, and across fields: "Concert" is in the
  // description, "Harbour" in the organization.
  EXPECT_EQ(search("harbour concert"), Ids{"ticket-9"});

  std::filesystem::remove(folder / "c.json");
  EXPECT_EQ(reindexAll(), nullptr);
  // A full run makes the index mirror the folder, so with c.json gone the count falls from 3 to 2.
  EXPECT_EQ(indexedCount(), 2);
  EXPECT_TRUE(search("library").empty());
}

TEST_F(PassLibraryTest, ReindexingByIdentifierRebuildsThosePassesDropsUnknownOnesAndLeavesTheRest) {
  writePass("a.json", "boarding-117", "Boarding pass to Lisbon");
  writePass("b.json", "ticket-9", "Concert ticket");
  writePass("c.json", "card-1", "Library card");
  ASSERT_EQ(reindexAll(), nullptr);

  writePass("a.json", "boarding-117", "Boarding pass to Porto");  // changed
  writePass("b.json", "ticket-9", "Theatre ticket");              // changed, but not asked for
  std::filesystem::remove(folder / "c.json");                     // gone
  // One identifier of a changed pass, one whose file is gone and one that was never stored. The
  // last two are not errors: there is simply no entry for them afterwards.
  EXPECT_EQ(reindex(identifiers({"boarding-117", "card-1", "never-stored"}).get()), nullptr);
  EXPECT_EQ(search("Porto"), Ids{"boarding-117"});
  EXPECT_TRUE(search("Lisbon").empty());
  EXPECT_EQ(search("concert"), Ids{"ticket-9"});  // its old entry stands
  EXPECT_TRUE(search("library").empty());
  // Leaves boarding-117, rebuilt, and ticket-9, untouched; card-1 was dropped.
  EXPECT_EQ(indexedCount(), 2);
}

TEST_F(PassLibraryTest, NullOrEmptyIdentifiersChangeNothingAndStillComplete) {
  writePass("a.json", "boarding-117", "Boarding pass to Lisbon");
  ASSERT_EQ(reindexAll(), nullptr);
  // The file now differs from its entry, so a run that took null or an empty list to mean
  // everything would show by losing "Lisbon".
  writePass("a.json", "boarding-117", "Boarding pass to Porto");
  EXPECT_EQ(reindex(nullptr), nullptr);
  EXPECT_EQ(reindex(kr::emptyArray()), nullptr);
  EXPECT_EQ(search("Lisbon"), Ids{"boarding-117"});
}

TEST_F(PassLibraryTest, TheCompletionRunsOnceOnAGlobalQueueAfterTheChangeIsCommitted) {
  writePass("a.json", "boarding-117", "Boarding pass to Lisbon");
  CompletionProbe probe;
  long long countWhenCalled = -1;
  kr::Strong<KRClosure<void(KRError*)>> inner = probe.closure();
  // Captures `inner` by value, which keeps the probe's closure alive as long as this one. The
  // count is taken before `inner` is called, because that call wakes the test, which then reads
  // countWhenCalled.
  kr::Strong<KRClosure<void(KRError*)>> completion = kr::makeClosure<void(KRError*)>([&, inner](KRError* error) {
    // Counts from inside the completion: finding 1 here means the change could already be read
    // from the index file when the library called back.
    countWhenCalled = kr::passes::countIndexedPasses(index).value_or(-1);
    (*inner)(error);
  });
  kr::send(library, sel::lumeskReindexAllPassesWithCompletion_, completion.get());
  ASSERT_TRUE(probe.waitForCalls());
  EXPECT_TRUE(probe.ranOnQueue());
  EXPECT_EQ(countWhenCalled, 1);
  kr::send(library, sel::lumeskReindexAllPassesWithCompletion_, nullptr);  // no completion: still fine
  // Another full run is awaited before the calls are counted, which gives a wrongly repeated
  // completion time to show up.
  ASSERT_EQ(reindexAll(), nullptr);
  EXPECT_EQ(probe.calls(), 1);
}

TEST_F(PassLibraryTest, TheIndexIsAnSQLiteDatabaseInWriteAheadLogMode) {
  writePass("a.json", "boarding-117", "Boarding pass to Lisbon");
  ASSERT_EQ(reindexAll(), nullptr);
  sqlite3* database = nullptr;
  // Opened read-only, so looking can neither create nor convert the file. Write-ahead logging is
  // recorded in the database itself, so a new connection sees it.
  ASSERT_EQ(sqlite3_open_v2(index.c_str(), &database, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(database, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
  // The statement has to go first, since sqlite3_close refuses to close a connection with an
  // unfinalized statement.
  sqlite3_finalize(statement);
  sqlite3_close(database);
}

// ---- bad input: every run completes once, names what it skipped and loses nothing else ----

struct BadInput {
  const char* name;
  // Null stands for the case in which the test body itself locks the index.
  std::function<void(PassLibraryTest&)> arrange;  // after a first run that indexed "good-1" and "good-2"
  std::function<kr::Strong<KRArray>()> identifiers;  // null: re-index everything
  int64_t code;                                      // 0: no error
  // Looked for only when an error is expected; rows with code 0 don't use it.
  const char* mentioned;                             // a part of the error's description
  Ids lisbon;                                        // what a search for "Lisbon" finds afterwards
  long long count;                                   // passes in the index afterwards
};
void PrintTo(const BadInput& value, std::ostream* out) { *out << value.name; }

// Begins with a stored identifier and goes on with a quote and a statement of its own. Pasted into
// SQL text it would end the string and drop a table; handled as a value it is just an identifier
// that no pass has, so both entries remain.
const std::string kInjection = "good-1'); DROP TABLE pass_entries; --";

// The searches and counts show that a skipped file costs nothing else. A stored file that turns
// unreadable keeps its earlier entry, so the count stays 2, whereas a file that is gone would lose
// it. With two files of one identifier, the entry from good-1.json stays and z.json is the one
// reported.
const BadInput kBadInputs[] = {
    {"CorruptPassFile",
     [](PassLibraryTest& t) {
       // The file breaks off in the middle of an object. The good file written beside it is still
       // indexed, so the count rises from 2 to 3.
       t.writeFile("broken.json", "{\"uniqueID\": \"broken\", ");
       t.writePass("new.json", "new-1", "Ferry to Lisbon");
     },
     nullptr, JVPassesSkippedError, "broken.json is not JSON", {"good-1", "new-1"}, 3},
    {"PassFileThatBecameCorruptKeepsItsEarlierEntry",
     [](PassLibraryTest& t) { t.writeFile("good-1.json", "[not a pass"); }, nullptr, JVPassesSkippedError,
     "good-1.json is not JSON", {"good-1"}, 2},
    {"PassWithoutUniqueID", [](PassLibraryTest& t) { t.writeFile("x.json", R"({"description": "Lisbon"})"); },
     nullptr, JVPassesSkippedError, "x.json needs \"uniqueID\"", {"good-1"}, 2},
    {"PassWithAFieldThatIsNotText",
     [](PassLibraryTest& t) { t.writeFile("x.json", R"({"uniqueID": "x", "description": "Lisbon", "fields": {"Gate": 12}})"); },
     nullptr, JVPassesSkippedError, "the field \"Gate\" is not a string", {"good-1"}, 2},
    {"TwoPassesWithOneUniqueID", [](PassLibraryTest& t) { t.writePass("z.json", "good-1", "Lisbon again"); },
     nullptr, JVPassesSkippedError, "z.json repeats the uniqueID", {"good-1"}, 2},
    {"PipeAmongThePasses",
     [](PassLibraryTest& t) { ASSERT_EQ(::mkfifo((t.folder / "pipe.json").c_str(), 0600), 0); }, nullptr,
     JVPassesSkippedError, "pipe.json is a FIFO, not a regular file", {"good-1"}, 2},
    {"MissingPassFolder", [](PassLibraryTest& t) { std::filesystem::remove_all(t.folder); }, nullptr,
     JVPassIndexFailedError, "cannot be read", {"good-1"}, 2},
    {"FileInPlaceOfThePassFolder",
     [](PassLibraryTest& t) {
       // The folder has to go first, because a file can't be created at a path that a folder
       // occupies. This row asks by identifier, which shows that such a run doesn't mistake an
       // unreadable folder for a pass that is gone and drop good-1.
       std::filesystem::remove_all(t.folder);
       std::ofstream(t.folder) << "not a folder";
     },
     [] { return identifiers({"good-1"}); }, JVPassIndexFailedError, "cannot be read", {"good-1"}, 2},
    {"IndexFileThatIsNoDatabase",
     [](PassLibraryTest& t) {
       std::ofstream(t.root / "other.sqlite") << "this is not a database, but it is long enough to be looked at";
       // Points the library at the wrong file for this run alone. The test body sets the usual
       // locations again before it searches, so the results are those of the untouched index.
       t.library->setLocations({t.folder, t.root / "other.sqlite"});
     },
     nullptr, JVPassIndexFailedError, "other.sqlite", {"good-1"}, 2},
    {"IdentifierWithSQLInIt", [](PassLibraryTest&) {}, [] { return identifiers({kInjection}); }, 0, "no error",
     {"good-1"}, 2},
    {"IdentifierWithQuotesOfAStoredPass",
     [](PassLibraryTest& t) { t.writePass("q.json", "it's \"quoted\"", "Tram to Lisbon"); },
     [] { return identifiers({"it's \"quoted\""}); }, 0, "no error", {"good-1", "it's \"quoted\""}, 3},
    {"IdentifierThatIsNotText",
     [](PassLibraryTest& t) { t.writePass("good-2.json", "good-2", "Bus to Lisbon"); },
     [] { return KRArray::make({KRNumber::make(int64_t{7}).get(), KR_STR("good-2")}); }, JVPassesSkippedError,
     "the identifier at 0 is of the class KRNumber", {"good-1", "good-2"}, 2},
    {"IndexLockedByAnotherWriter", nullptr, nullptr, JVPassIndexFailedError, "left as it was", {"good-1"}, 2},
};

// WithParamInterface adds GetParam to a fixture that already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class PassLibraryBadInputTest : public PassLibraryTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(PassLibraryBadInputTest, IsReportedOnceAndLosesNothingElse) {
  const BadInput& bad = GetParam();
  // Of the two starting passes this one mentions Lisbon and the other doesn't, so the later search
  // shows changed entries while the count shows lost ones.
  writePass("good-1.json", "good-1", "Boarding pass to Lisbon");
  writePass("good-2.json", "good-2", "Concert ticket");
  ASSERT_EQ(reindexAll(), nullptr);

  sqlite3* locker = nullptr;
  if (bad.arrange) {
    bad.arrange(*this);
  } else {  // another connection holds the write lock for the whole run
    ASSERT_EQ(sqlite3_open(index.c_str(), &locker), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so the
    // library finds the index locked from the start of its run.
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Gives the blocked run something to add: if it changed the index after all, new-1 would turn
    // up in the search and the count would be 3.
    writePass("new.json", "new-1", "Ferry to Lisbon");
  }
  CompletionProbe probe;
  kr::Strong<KRArray> ids = bad.identifiers ? bad.identifiers() : nullptr;
  // Decided by whether the row has a function, not by the array, so a row without one asks for a
  // full run.
  if (bad.identifiers)
    kr::send(library, sel::lumeskReindexPassesWithUniqueIDs_completion_, ids.get(), probe.closure().get());
  else
    kr::send(library, sel::lumeskReindexAllPassesWithCompletion_, probe.closure().get());
  ASSERT_TRUE(probe.waitForCalls());
  // The lock is let go only after the completion has come, so the run can't succeed by outwaiting
  // it.
  if (locker) {
    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
  }
  // Undoes the row that switched to another index file; for the other rows it changes nothing.
  library->setLocations({folder, index});

  kr::Strong<KRError> error = probe.error();
  if (bad.code == 0) {
    EXPECT_EQ(error, nullptr) << errorText(error);
  } else {
    ASSERT_NE(error, nullptr);
    // Compares the domain by value through isEqual:, not by pointer.
    EXPECT_TRUE(kr::send(error->domain(), sel::isEqual_, JVPassLibraryErrorDomain));
    EXPECT_EQ(error->code(), bad.code) << errorText(error);
    EXPECT_NE(errorText(error).find(bad.mentioned), std::string::npos) << errorText(error);
  }
  Ids lisbon = bad.lisbon;
  // The fixture's search returns its hits sorted, so the expected list has to be sorted the same
  // way.
  std::sort(lisbon.begin(), lisbon.end());
  EXPECT_EQ(search("Lisbon"), lisbon);
  EXPECT_EQ(indexedCount(), bad.count);
  // Checked last, after the searches, so a second call made in the meantime would be counted.
  EXPECT_EQ(probe.calls(), 1);
}

INSTANTIATE_TEST_SUITE_P(PassLibrary, PassLibraryBadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PassLibraryTest, UnreadablePassFilesAreNamedInTheErrorDetails) {
  writePass("good.json", "good", "Boarding pass");
  writeFile("one.json", "nope");
  // Well-formed JSON, but an array and not an object, so it is listed as unreadable just like the
  // text that doesn't parse.
  writeFile("two.json", "[]");
  kr::Strong<KRError> error = reindexAll();
  ASSERT_NE(error, nullptr);
  auto* files = kr::objectCast<KRArray>(error->userInfo()->objectForKey(JVUnreadablePassFilesKey));
  ASSERT_NE(files, nullptr);
  // Asserted before the elements are read by position. The good pass is not on the list.
  ASSERT_EQ(files->count(), 2u);
  EXPECT_EQ(kr::objectCast<KRString>(files->objectAtIndex(0))->text(), "one.json");
  EXPECT_EQ(kr::objectCast<KRString>(files->objectAtIndex(1))->text(), "two.json");
  EXPECT_EQ(indexedCount(), 1);
}

// ---- searching ----

TEST_F(PassLibraryTest, SearchWordsAreWordsNeverQuerySyntax) {
  // No pass holds both "Lisbon" and "ticket", so the first two cases below find nothing. If OR
  // worked as an operator, the first of them would find both passes.
  writePass("a.json", "boarding-117", "Boarding pass to Lisbon");
  writePass("b.json", "ticket-9", "Concert ticket");
  ASSERT_EQ(reindexAll(), nullptr);
  const std::pair<const char*, Ids> cases[] = {
      {"Lisbon OR ticket", {}},                // "OR" is one more word that must match
      {"NEAR(Lisbon ticket)", {}},             // both words, in one pass
      {"\"Lisbon", {"boarding-117"}},          // a quote is punctuation around the word
      {"description:*", {}},                   // no column filter, no prefix search
      {"'; --", {}},
      {"  boarding   lisbon ", {"boarding-117"}},
      {"", {}},
  };
  // The search helper also expects success, so words that consist of punctuation, or none at all,
  // have to give an empty result and not an error.
  for (const auto& [words, expected] : cases) EXPECT_EQ(search(words), expected) << words;
}

TEST_F(PassLibraryTest, SearchingAnIndexThatDoesNotExistIsAnError) {
  kr::Result<std::vector<kr::passes::PassHit>> hits = kr::passes::searchPassIndex(root / "none.sqlite", "Lisbon");
  ASSERT_FALSE(hits);
  EXPECT_EQ(hits.error().subject, (root / "none.sqlite").string());
  // SQLite creates a missing file when opened in its default mode, so this makes sure that a
  // search leaves nothing behind.
  EXPECT_FALSE(std::filesystem::exists(root / "none.sqlite"));
}

}  // namespace
}  // namespace pass_tests
