// First card calls made on several threads at once: each relay makes, keeps and uses exactly one
// inner service, also when a creation yields null first.
#include <gtest/gtest.h>

#include <set>

#include "../../runtime/ThreadSupport.h"
#include "RelayFixture.h"
#include "cards/KOWCardRequest.h"

namespace {

using relay_test::heldInnerService;
using relay_test::makeRelay;
using relay_test::RecordingInnerService;

constexpr int kThreads = 8;
constexpr int kRelays = 50;

struct FirstCallCase {
  const char* name;
  int nullCreationsFirst;
};

class ConcurrentFirstCallTest : public testing::TestWithParam<FirstCallCase> {};

TEST_P(ConcurrentFirstCallTest, MakeExactlyOneInnerServicePerRelay) {
  ASSERT_NE(relay_test::relayClass(), nullptr);
  kr::AutoreleaseScope scope;
  kr::Strong<KOWCardRequest> request = KOWCardRequest::make("weather");
  for (int round = 0; round < kRelays; ++round) {
    RecordingInnerService inner;
    inner.record.nullCreationsLeft = GetParam().nullCreationsFirst;
    kr::Strong<KRObject> relay = makeRelay();
    test_support::runConcurrently(kThreads, [&](int index) {
      kr::AutoreleaseScope threadScope;
      if (index % 3 == 0) kr::send(relay, sel::canSatisfyCardRequest_, request.get());
      if (index % 3 == 1) kr::send(relay, sel::servicePriorityForRequest_, request.get());
      if (index % 3 == 2) kr::send(relay, sel::requestCard_reply_, request.get(), nullptr);
    });
    KRObject* held = heldInnerService(relay);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(inner.record.creations, GetParam().nullCreationsFirst + 1);
    std::set<KRObject*> receivers;
    for (const auto& call : inner.record.calls) receivers.insert(call.receiver);
    EXPECT_EQ(receivers, std::set<KRObject*>{held});
    EXPECT_EQ(inner.record.calls.size(), static_cast<size_t>(kThreads - GetParam().nullCreationsFirst));
  }
}

INSTANTIATE_TEST_SUITE_P(Creations, ConcurrentFirstCallTest,
                         testing::Values(FirstCallCase{"CreationSucceeds", 0}, FirstCallCase{"FirstCreationYieldsNull", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
