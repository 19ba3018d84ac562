/*
 * Implements and registers the classes that tests drive through the extension service, and lists
 * the selectors that a host may request of them. A request's selector leads through the class
 * table to a method of the principal, which returns a value, calls a closure or posts effects. Two
 * global counters record what the service creates and releases, so a test can compare them before
 * and after a call.
 */
#include "ServiceTestPrincipal.h"

#include "system/Effect.h"
#include "extensions/RequestMethod.h"
#include "extensions/ValueCodec.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "system/RunLoop.h"

// ServiceTestPrincipal::init raises this and nothing here lowers it, so it counts objects made,
// while othersAlive counts those that still exist.
int principalsMade = 0;
int othersAlive = 0;

namespace {

// Counts its instances, so that a test sees when the service lets go of one.
class ServiceTestOther : public ServiceTestPrincipal {
  KR_OBJECT(ServiceTestOther);

 public:
  // Hides the base init without calling it, so making one of these leaves principalsMade
  // unchanged.
  KRObject* init() {
    ++othersAlive;
    return this;
  }
  ~ServiceTestOther() override { --othersAlive; }
};

}  // namespace

// The autorelease scope holds the new object's last reference; a caller that needs it beyond that
// scope must retain it.
KRObject* ServiceTestPrincipal::makeAnother() { return kr::autorelease(kr::create<ServiceTestOther>()); }

void ServiceTestPrincipal::nowAndLater(KRString* text) {
  std::string said = text ? text->text() : "";
  kr::postEffect("testNow", [&] { return nlohmann::json{{"text", said}}; });
  // `said` is copied because this closure runs after nowAndLater has returned. The inner lambda
  // may capture by reference, since it refers to the closure's own copy.
  auto later = kr::makeClosure<void()>([said] {
    kr::postEffect("testLater", [&] { return nlohmann::json{{"text", said}}; });
  });
  ZBRunLoopPerformClosure(ZBRunLoopGetMain(), kZBRunLoopDefaultMode, later);
}

// serviceTestMissing and serviceTestRetyped stand in the request list below but have no method in
// this table.
KR_CLASS(ServiceTestPrincipal, KRObject, kr::instanceMethod<&ServiceTestPrincipal::init>(sel::init),
         kr::instanceMethod<&ServiceTestPrincipal::echo>(sel::serviceTestEcho_),
         kr::instanceMethod<&ServiceTestPrincipal::length>(sel::serviceTestLength_),
         kr::instanceMethod<&ServiceTestPrincipal::negate>(sel::serviceTestNegate_),
         kr::instanceMethod<&ServiceTestPrincipal::narrow>(sel::serviceTestNarrow_),
         kr::instanceMethod<&ServiceTestPrincipal::halve>(sel::serviceTestHalve_),
         kr::instanceMethod<&ServiceTestPrincipal::grow>(sel::serviceTestGrow_),
         kr::instanceMethod<&ServiceTestPrincipal::self>(sel::serviceTestSelf),
         kr::instanceMethod<&ServiceTestPrincipal::call>(sel::serviceTestCall_with_),
         kr::instanceMethod<&ServiceTestPrincipal::nowAndLater>(sel::serviceTestNowAndLater_),
         kr::instanceMethod<&ServiceTestPrincipal::makeAnother>(sel::serviceTestMakeAnother),
         kr::classMethod<&ServiceTestPrincipal::className>(sel::serviceTestClassName))
KR_CLASS(ServiceTestIntent, KRObject, kr::instanceMethod<&ServiceTestIntent::setLabel>(sel::setServiceTestLabel_))
KR_DESCRIBABLE_CLASS(ServiceTestIntent)
KR_CLASS(ServiceTestOther, ServiceTestPrincipal, kr::instanceMethod<&ServiceTestOther::init>(sel::init))
KR_CLASS(ServiceTestRefusing, KRObject, kr::instanceMethod<&ServiceTestRefusing::init>(sel::init))

KR_EXTENSION_REQUESTS(serviceTest, kr::objectRequest(sel::serviceTestEcho_), kr::objectRequest(sel::serviceTestLength_),
                      kr::objectRequest(sel::serviceTestNegate_), kr::objectRequest(sel::serviceTestNarrow_),
                      kr::objectRequest(sel::serviceTestHalve_), kr::objectRequest(sel::serviceTestGrow_),
                      kr::objectRequest(sel::serviceTestSelf), kr::objectRequest(sel::serviceTestCall_with_),
                      kr::objectRequest(sel::serviceTestMissing), kr::objectRequest(sel::serviceTestRetyped),
                      kr::objectRequest(sel::serviceTestNowAndLater_), kr::objectRequest(sel::serviceTestMakeAnother),
                      kr::classRequest(sel::serviceTestClassName))

