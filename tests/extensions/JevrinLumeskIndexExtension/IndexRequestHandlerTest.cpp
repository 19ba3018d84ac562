// IndexRequestHandler in the test's own process, with the pass library's two re-index methods
// replaced by ones that keep each request, so that a test decides when and how each completes.
#include <gtest/gtest.h>

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "IndexRequestHandler.h"
#include "base/KRArray.h"
#include "base/KRString.h"
#include "passes/JVPassLibrary.h"
#include "runtime/Autorelease.h"
#include "runtime/MethodReplacement.h"
#include "runtime/Weak.h"
#include "runtime/RootMessages.h"
#include "searchindex/MVSearchableIndex.h"

namespace {

// What the replaced pass library was handed, request by request.
struct HandedRequest {
  // The object the replaced method was called on, so a test can check that requests go to the
  // shared library and not to another instance.
  JVPassLibrary* library;
  bool everything;
  // A plain pointer that keeps nothing alive, used to compare identity. The test must hold the
  // array itself; it is null for a request to re-index everything.
  KRArray* identifiers;
  // Held strongly because the request method has returned by the time a test calls the completion.
  // Dropping the entry gives up this hold.
  kr::Strong<KRClosure<void(KRError*)>> completion;
};
// The replacement functions capture nothing, so they reach this list at namespace scope. Tests
// that run in one process share it, which is why the fixture clears it on both sides of each test.
std::vector<HandedRequest> handed;

class IndexRequestHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { handed.clear(); }
  // Kept completions lead to acknowledgement closures that point at the fixture. Clearing here
  // lets go of them while the fixture still exists.
  void TearDown() override { handed.clear(); }

  // A handler that records, by name, each call it gets.
  kr::Strong<KRClosure<void()>> acknowledgement(std::string name) {
    // Captures the fixture by plain pointer and the name by copy, so the closure may be called
    // only while the fixture is alive.
    return kr::makeClosure<void()>([this, name] { acknowledged.push_back(name); });
  }

  // Declared first and therefore destroyed last, after the handler and both replacements are gone.
  kr::AutoreleaseScope scope;
  // Both replacements are in place before the handler is created and outlive it. Neither calls the
  // completion it is given, so an acknowledgement seen before a test calls one would come from the
  // handler itself.
  kr::ScopedMethodReplacement<void(KRClosure<void(KRError*)>*)> all{
      JVPassLibrary::classObject(), sel::lumeskReindexAllPassesWithCompletion_,
      [](KRObject* self, KRClosure<void(KRError*)>* completion) {
        handed.push_back({static_cast<JVPassLibrary*>(self), true, nullptr, completion});
      }};
  kr::ScopedMethodReplacement<void(KRArray*, KRClosure<void(KRError*)>*)> some{
      JVPassLibrary::classObject(), sel::lumeskReindexPassesWithUniqueIDs_completion_,
      [](KRObject* self, KRArray* identifiers, KRClosure<void(KRError*)>* completion) {
        handed.push_back({static_cast<JVPassLibrary*>(self), false, identifiers, completion});
      }};
  kr::Strong<IndexRequestHandler> handler = kr::create<IndexRequestHandler>();
  std::vector<std::string> acknowledged;
};

enum class Request { All, ByIdentifiers };

struct AcknowledgementCase {
  const char* name;
  Request request;
  // A function and not an object, so the index is made while the test runs and not when the static
  // table is initialised.
  kr::Strong<KRObject> (*searchableIndex)();
  bool libraryReportsError;
};
void PrintTo(const AcknowledgementCase& value, std::ostream* out) { *out << value.name; }

kr::Strong<KRObject> noIndex() { return nullptr; }
kr::Strong<KRObject> passesIndex() { return MVSearchableIndex::make(KR_STR("passes")); }
// A string where an index is expected: the row shows that the request goes through without regard
// to what this argument is.
kr::Strong<KRObject> anyObject() { return KRString::make("not an index at all"); }

const AcknowledgementCase kAcknowledgementCases[] = {
    {"AllWithoutError", Request::All, passesIndex, false},
    {"AllWithError", Request::All, passesIndex, true},
    {"AllForANullIndex", Request::All, noIndex, true},
    {"ByIdentifiersWithoutError", Request::ByIdentifiers, passesIndex, false},
    {"ByIdentifiersWithError", Request::ByIdentifiers, passesIndex, true},
    {"ByIdentifiersForAnyObjectAsIndex", Request::ByIdentifiers, anyObject, false},
};

class AcknowledgementTest : public IndexRequestHandlerTest, public ::testing::WithParamInterface<AcknowledgementCase> {};

// The request goes through the handler into the replaced library method, which only stores it. The
// test then plays the library's part by calling the stored completion, with or without an error.
TEST_P(AcknowledgementTest, ComesOnceWhenThePassLibraryCompletesWhateverItReports) {
  const AcknowledgementCase& test = GetParam();
  kr::Strong<KRObject> index = test.searchableIndex();
  kr::Strong<KRArray> identifiers = KRArray::make({KR_STR("boarding-117")});
  // The trailing underscore keeps this local from hiding the fixture's handler member, which
  // receives the message below.
  kr::Strong<KRClosure<void()>> handler_ = acknowledgement("request");
  if (test.request == Request::All)
    kr::send(handler, sel::searchableIndex_reindexAllSearchableItemsWithAcknowledgementHandler_, index.get(),
             handler_.get());
  else
    kr::send(handler, sel::searchableIndex_reindexSearchableItemsWithIdentifiers_acknowledgementHandler_, index.get(),
             identifiers.get(), handler_.get());

  // Fatal on mismatch, because the lines below index the first entry.
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].everything, test.request == Request::All);
  EXPECT_EQ(handed[0].library, kr::send(JVPassLibrary::classObject(), sel::sharedPassLibrary));
  EXPECT_TRUE(acknowledged.empty()) << "the request method itself must not acknowledge";

  // Null stands for success. The strong reference keeps the error alive while the completion runs.
  kr::Strong<KRError> error =
      test.libraryReportsError ? KRError::make(JVPassLibraryErrorDomain, JVPassIndexFailedError) : nullptr;
  (*handed[0].completion)(error.get());
  // The expectation is the same with and without an error: the acknowledgement closure takes no
  // argument, so it cannot pass the outcome on.
  EXPECT_EQ(acknowledged, std::vector<std::string>{"request"});
  (*handed[0].completion)(nullptr);  // each call of the completion acknowledges once more
  EXPECT_EQ(acknowledged.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(IndexRequestHandler, AcknowledgementTest, ::testing::ValuesIn(kAcknowledgementCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct IdentifiersCase {
  const char* name;
  kr::Strong<KRArray> (*make)();
};
void PrintTo(const IdentifiersCase& value, std::ostream* out) { *out << value.name; }

// Null and empty are separate rows because they must stay distinct on the way through. The last
// row repeats an identifier, so removing duplicates into a new array would be noticed.
const IdentifiersCase kIdentifiersCases[] = {
    {"Null", [] { return kr::Strong<KRArray>(); }},
    {"Empty", [] { return kr::Strong<KRArray>(kr::emptyArray()); }},
    {"Several", [] { return KRArray::make({KR_STR("boarding-117"), KR_STR("ticket-9"), KR_STR("boarding-117")}); }},
};

class IdentifiersTest : public IndexRequestHandlerTest, public ::testing::WithParamInterface<IdentifiersCase> {};

TEST_P(IdentifiersTest, ReachThePassLibraryAsTheSameObject) {
  kr::Strong<KRArray> identifiers = GetParam().make();
  kr::Strong<KRClosure<void()>> handler_ = acknowledgement("request");
  kr::send(handler, sel::searchableIndex_reindexSearchableItemsWithIdentifiers_acknowledgementHandler_,
           static_cast<KRObject*>(nullptr), identifiers.get(), handler_.get());
  ASSERT_EQ(handed.size(), 1u);
  // Compares pointers, not contents: a copy with equal elements would fail, and for the null row
  // both sides must be null.
  EXPECT_EQ(handed[0].identifiers, identifiers.get());
  EXPECT_TRUE(acknowledged.empty());
  (*handed[0].completion)(nullptr);
  EXPECT_EQ(acknowledged.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(IndexRequestHandler, IdentifiersTest, ::testing::ValuesIn(kIdentifiersCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Entries 0, 1 and 2 belong to first, second and third. Completing them as 1, 2, 0 must give
// second, third, first, which a handler that remembered only the latest closure could not do.
TEST_F(IndexRequestHandlerTest, RequestsInFlightAreAcknowledgedEachByItsOwnHandlerInTheOrderTheyComplete) {
  kr::Strong<KRClosure<void()>> first = acknowledgement("first"), second = acknowledgement("second"),
                                third = acknowledgement("third");
  kr::send(handler, sel::searchableIndex_reindexAllSearchableItemsWithAcknowledgementHandler_,
           static_cast<KRObject*>(nullptr), first.get());
  kr::send(handler, sel::searchableIndex_reindexSearchableItemsWithIdentifiers_acknowledgementHandler_,
           static_cast<KRObject*>(nullptr), kr::emptyArray(), second.get());
  kr::send(handler, sel::searchableIndex_reindexAllSearchableItemsWithAcknowledgementHandler_,
           static_cast<KRObject*>(nullptr), third.get());
  ASSERT_EQ(handed.size(), 3u);
  (*handed[1].completion)(nullptr);
  (*handed[2].completion)(nullptr);
  (*handed[0].completion)(nullptr);
  // The extra parentheses keep the commas inside the braces from being read as separators of macro
  // arguments.
  EXPECT_EQ(acknowledged, (std::vector<std::string>{"second", "third", "first"}));
}

TEST_F(IndexRequestHandlerTest, TheHandlerLivesOnlyInTheCompletionThatThePassLibraryKeeps) {
  // A weak reference observes the closure without prolonging its life.
  kr::Weak<KRClosure<void()>> watched;
  {
    kr::Strong<KRClosure<void()>> handler_ = acknowledgement("request");
    watched = handler_.get();
    kr::send(handler, sel::searchableIndex_reindexAllSearchableItemsWithAcknowledgementHandler_,
             static_cast<KRObject*>(nullptr), handler_.get());
  }
  // The local strong reference ended with the block, so what still holds the closure is the
  // completion stored in the list.
  EXPECT_TRUE(watched.load());
  handed.clear();  // the pass library lets go of the completion
  EXPECT_FALSE(watched.load());
}

}  // namespace
