// BLXCardService as the card host meets it: loaded from the SuggestionRelay bundle, handing
// every card call to its inner service unchanged.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <thread>

#include "RelayFixture.h"
#include "base/KRKeyedArchiver.h"
#include "base/KRKeyedUnarchiver.h"
#include "cards/KOWCard.h"
#include "cards/KOWCardRequest.h"
#include "runtime/Weak.h"
#include "system/GlobalQueue.h"

namespace {

using relay_test::heldInnerService;
using relay_test::makeRelay;
using relay_test::RecordingInnerService;
using relay_test::relayClass;

class RelayTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(relayClass(), nullptr) << "the SuggestionRelay bundle did not load"; }
  kr::AutoreleaseScope scope_;
};

TEST_F(RelayTest, IsTheBundlesExportedCardServiceThatSupportsSecureCoding) {
  EXPECT_STREQ(relayClass()->name(), "BLXCardService");
  EXPECT_TRUE(kr::classConformsTo(relayClass(), KR_PROTOCOL_OBJECT(VLQCardServing)));
  EXPECT_TRUE(kr::send(relayClass(), sel::supportsSecureCoding));
}

struct AnswerCase {
  const char* name;
  bool canSatisfy;
  uint64_t priority;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class ForwardedAnswerTest : public RelayTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ForwardedAnswerTest, ComeBackUnchangedFromTheInnerServiceWithTheSameRequest) {
  RecordingInnerService inner;
  inner.record.canSatisfy = GetParam().canSatisfy;
  inner.record.priority = GetParam().priority;
  kr::Strong<KRObject> relay = makeRelay();
  kr::Strong<KOWCardRequest> request = KOWCardRequest::make("weather");
  EXPECT_EQ(kr::send(relay, sel::canSatisfyCardRequest_, request.get()), GetParam().canSatisfy);
  EXPECT_EQ(kr::send(relay, sel::servicePriorityForRequest_, request.get()), GetParam().priority);
  ASSERT_EQ(inner.record.calls.size(), 2u);
  for (const auto& call : inner.record.calls) {
    EXPECT_EQ(call.request, request.get()) << call.method;
    EXPECT_EQ(call.receiver, heldInnerService(relay)) << call.method;
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ForwardedAnswerTest,
                         testing::Values(AnswerCase{"FalseAndZero", false, 0}, AnswerCase{"TrueAndOne", true, 1},
                                         AnswerCase{"TrueAndGreatest", true, std::numeric_limits<uint64_t>::max()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RelayTest, HandsTheVeryReplyClosureOnAndNeverCallsItItself) {
  RecordingInnerService inner;
  inner.record.canSatisfy = false;  // the card request still goes through
  kr::Strong<KRObject> relay = makeRelay();
  kr::Strong<KOWCardRequest> request = KOWCardRequest::make("stock prices");
  int replies = 0;
  kr::Strong<kr::CardReply> reply = kr::makeClosure<void(KRObject*, KRError*)>([&](KRObject*, KRError*) { ++replies; });
  EXPECT_FALSE(kr::send(relay, sel::canSatisfyCardRequest_, request.get()));
  kr::send(relay, sel::requestCard_reply_, request.get(), reply.get());
  ASSERT_EQ(inner.record.calls.size(), 2u);
  EXPECT_EQ(inner.record.calls[1].method, "requestCard:reply:");
  EXPECT_EQ(inner.record.calls[1].request, request.get());
  EXPECT_EQ(inner.record.calls[1].reply, reply.get());
  EXPECT_EQ(replies, 0);
}

TEST_F(RelayTest, NullArgumentsReachTheInnerServiceUnchanged) {
  RecordingInnerService inner;
  kr::Strong<KRObject> relay = makeRelay();
  kr::send(relay, sel::requestCard_reply_, nullptr, nullptr);
  ASSERT_EQ(inner.record.calls.size(), 1u);
  EXPECT_EQ(inner.record.calls[0].request, nullptr);
  EXPECT_EQ(inner.record.calls[0].reply, nullptr);
}

TEST_F(RelayTest, MakesOneInnerServiceAtTheFirstCardCallAndKeepsUsingIt) {
  RecordingInnerService inner;
  kr::Strong<KRObject> relay = makeRelay();
  EXPECT_EQ(heldInnerService(relay), nullptr);
  EXPECT_EQ(inner.record.creations, 0);
  kr::Strong<KOWCardRequest> request = KOWCardRequest::make("calendar");
  kr::send(relay, sel::requestCard_reply_, request.get(), nullptr);
  kr::send(relay, sel::canSatisfyCardRequest_, request.get());
  kr::send(relay, sel::servicePriorityForRequest_, request.get());
  EXPECT_EQ(inner.record.creations, 1);
  KRObject* held = heldInnerService(relay);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->isa(), KOWCardService::classObject());
  for (const auto& call : inner.record.calls) EXPECT_EQ(call.receiver, held) << call.method;
  EXPECT_EQ(kr::send(relay, sel::_internalCardService), held);
  EXPECT_EQ(kr::send(relay, sel::_internalCardService), held);
  EXPECT_EQ(inner.record.creations, 1);
}

TEST_F(RelayTest, WithoutAnInnerServiceAnswersFalseAndZeroNeverRepliesAndTriesAgainLater) {
  RecordingInnerService inner;
  inner.record.nullCreationsLeft = 3;
  inner.record.canSatisfy = true;
  inner.record.priority = 7;
  kr::Strong<KRObject> relay = makeRelay();
  kr::Strong<KOWCardRequest> request = KOWCardRequest::make("weather");
  int replies = 0;
  kr::Strong<kr::CardReply> reply = kr::makeClosure<void(KRObject*, KRError*)>([&](KRObject*, KRError*) { ++replies; });
  EXPECT_FALSE(kr::send(relay, sel::canSatisfyCardRequest_, request.get()));
  EXPECT_EQ(kr::send(relay, sel::servicePriorityForRequest_, request.get()), 0u);
  kr::send(relay, sel::requestCard_reply_, request.get(), reply.get());
  EXPECT_EQ(replies, 0);
  EXPECT_TRUE(inner.record.calls.empty());
  EXPECT_EQ(heldInnerService(relay), nullptr);
  EXPECT_EQ(inner.record.creations, 3) << "each call tries the creation again";

  EXPECT_TRUE(kr::send(relay, sel::canSatisfyCardRequest_, request.get()));
  EXPECT_EQ(kr::send(relay, sel::servicePriorityForRequest_, request.get()), 7u);
  EXPECT_EQ(inner.record.creations, 4);
  EXPECT_NE(heldInnerService(relay), nullptr);
}

TEST_F(RelayTest, ReleasesItsInnerServiceWithItselfAndMakesNoneWithoutACardCall) {
  RecordingInnerService inner;
  makeRelay().reset();
  EXPECT_EQ(inner.record.creations, 0);

  kr::Weak<KRObject> innerService;
  {
    kr::Strong<KRObject> relay = makeRelay();
    innerService = kr::Weak<KRObject>(kr::send(relay, sel::_internalCardService));
    ASSERT_TRUE(innerService.load());
  }
  EXPECT_FALSE(innerService.load());
}

TEST_F(RelayTest, ArchivesNothingAndIsRestoredWithoutAnInnerService) {
  RecordingInnerService inner;
  kr::Strong<KRObject> relay = makeRelay();
  kr::send(relay, sel::_internalCardService);
  ASSERT_NE(heldInnerService(relay), nullptr);
  kr::Result<std::string> archived = KRKeyedArchiver::archivedDataWithRootObject(relay);
  ASSERT_TRUE(archived) << archived.error().message();
  EXPECT_NE(archived->find(R"("root":{"class":"BLXCardService","values":{}})"), std::string::npos) << *archived;

  // Whatever the archive holds, the relay reads none of it.
  std::string withValues = R"({"archive":"KRKeyedArchive","version":1,"root":{"class":"BLXCardService",)"
                           R"("values":{"__internalService":{"string":"x"},"count":{"int":3}}}})";
  KRClass* allowed[] = {relayClass()};
  for (const std::string& data : {*archived, withValues}) {
    kr::Result<kr::Strong<KRObject>> restored = KRKeyedUnarchiver::unarchivedObjectOfClasses(allowed, data);
    ASSERT_TRUE(restored) << restored.error().message();
    KRObject* relayBack = restored->get();
    EXPECT_EQ(relayBack->isa(), relayClass());
    EXPECT_EQ(heldInnerService(relayBack), nullptr);
    kr::send(relayBack, sel::canSatisfyCardRequest_, nullptr);
    EXPECT_NE(heldInnerService(relayBack), nullptr);
  }
}

// The real inner service, through the relay: answers, and replies later on a global queue.
struct Reply {
  std::mutex lock;
  std::condition_variable arrived;
  int count = 0;
  kr::Strong<KRObject> card;
  kr::Strong<KRError> error;
  bool onAGlobalQueue = false;
  std::thread::id thread;
};

struct CardCase {
  const char* query;
  bool canSatisfy;
  uint64_t priority;
  const char* title;  // null: no card, an error
};

void PrintTo(const CardCase& c, std::ostream* out) { *out << c.query; }

class ThroughTheRealServiceTest : public RelayTest, public testing::WithParamInterface<CardCase> {};

TEST_P(ThroughTheRealServiceTest, RepliesOnceLaterOnAGlobalQueue) {
  const CardCase& c = GetParam();
  kr::Strong<KRObject> relay = makeRelay();
  kr::Strong<KOWCardRequest> request = KOWCardRequest::make(c.query);
  EXPECT_EQ(kr::send(relay, sel::canSatisfyCardRequest_, request.get()), c.canSatisfy);
  EXPECT_EQ(kr::send(relay, sel::servicePriorityForRequest_, request.get()), c.priority);
  auto reply = std::make_shared<Reply>();
  kr::Strong<kr::CardReply> closure = kr::makeClosure<void(KRObject*, KRError*)>([reply](KRObject* card, KRError* error) {
    std::lock_guard guard(reply->lock);
    ++reply->count;
    reply->card = card;
    reply->error = error;
    reply->onAGlobalQueue = kr::currentQueue() != nullptr;
    reply->thread = std::this_thread::get_id();
    reply->arrived.notify_all();
  });
  kr::send(relay, sel::requestCard_reply_, request.get(), closure.get());
  std::unique_lock guard(reply->lock);
  ASSERT_TRUE(reply->arrived.wait_for(guard, std::chrono::seconds(30), [&] { return reply->count > 0; }));
  EXPECT_EQ(reply->count, 1);
  EXPECT_TRUE(reply->onAGlobalQueue);
  EXPECT_NE(reply->thread, std::this_thread::get_id());
  if (c.title) {
    ASSERT_TRUE(reply->card);
    EXPECT_EQ(kr::send(reply->card, sel::cardTitle)->text(), c.title);
    EXPECT_FALSE(reply->error);
  } else {
    EXPECT_FALSE(reply->card);
    ASSERT_TRUE(reply->error);
    EXPECT_EQ(reply->error->domain(), KOWCardServiceErrorDomain);
    EXPECT_EQ(reply->error->code(), KOWCardServiceErrorNoCard);
  }
}

INSTANTIATE_TEST_SUITE_P(Queries, ThroughTheRealServiceTest,
                         testing::Values(CardCase{"Weather in Lyon", true, 10, "Weather"},
                                         CardCase{"package", true, 10, "Package"},
                                         CardCase{"stock prices", false, 0, nullptr},
                                         CardCase{"", false, 0, nullptr}),
                         [](const auto& info) {
                           std::string name;
                           for (char ch : std::string(info.param.query)) name += std::isalnum(ch) ? ch : '_';
                           return name.empty() ? std::string("EmptyQuery") : name;
                         });

}  // namespace
