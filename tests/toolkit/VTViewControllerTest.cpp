// VTViewController: the lazily loaded view, presentations that complete later, and the
// preferred content size.
#include <gtest/gtest.h>

#include "system/Effect.h"
#include "MainRunLoop.h"
#include "runtime/Autorelease.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"
#include "runtime/Weak.h"
#include "toolkit/VTViewController.h"

namespace {

// Sends messages to view controllers and checks both their state and the effects they record. A
// presentation links the two controllers, loads the presented view and records itself at once,
// while its completion waits until runMainLoopWork() drains the main loop. Many tests therefore
// look once before draining and once after. The fixture supplies the recorder and the two
// controllers. This counter lives outside it because the replacement method that increments it
// captures nothing.
int viewDidLoadCalls = 0;

class VTViewControllerTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so a completion still waiting finds its
  // controllers and recorder alive and cannot spill into the next test.
  void TearDown() override { runMainLoopWork(); }

  // Declared first and so destroyed last: the controllers are released, then the recorder goes,
  // and the scope closes at the end.
  kr::AutoreleaseScope scope;
  kr::EffectRecorder effects;
  kr::Strong<VTViewController> presenter = kr::create<VTViewController>();
  kr::Strong<VTViewController> presented = kr::create<VTViewController>();
};

TEST_F(VTViewControllerTest, MakesItsViewOnFirstUseThenCallsViewDidLoadOnce) {
  // The counter outlives a single run, so a repeated run in the same process would otherwise start
  // from the old total.
  viewDidLoadCalls = 0;
  // Has to be in place before the first send of view, since that send is what triggers
  // viewDidLoad.
  kr::ScopedMethodReplacement count(VTViewController::classObject(), sel::viewDidLoad,
                                    [](KRObject*) { ++viewDidLoadCalls; });
  // Asked before view, because asking for the view creates it; the question itself must not.
  EXPECT_FALSE(kr::send(presenter, sel::isViewLoaded));
  VTView* view = kr::send(presenter, sel::view);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(kr::send(presenter, sel::view), view);
  EXPECT_EQ(viewDidLoadCalls, 1);
  std::vector<kr::Effect> loaded = effects.effectsOfKind("viewLoaded");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].details["view"], kr::objectReference(view));
}

// The parameter is the animated flag; both values must give the same order of events.
class PresentationTest : public VTViewControllerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PresentationTest, PresentsAtOnceAndCallsTheCompletionLaterOnce) {
  int calls = 0;
  auto completion = kr::makeClosure<void()>([&] { ++calls; });
  kr::send(presenter, sel::presentViewController_animated_completion_, presented.get(), GetParam(), completion.get());

  EXPECT_EQ(kr::send(presenter, sel::presentedViewController), presented.get());
  EXPECT_EQ(kr::send(presented, sel::presentingViewController), presenter.get());
  // Nobody asked the presented controller for its view, so presenting must have loaded it.
  EXPECT_TRUE(kr::send(presented, sel::isViewLoaded));
  std::vector<kr::Effect> presentations = effects.effectsOfKind("presentation");
  ASSERT_EQ(presentations.size(), 1u);
  EXPECT_EQ(presentations[0].details["animated"], GetParam());
  EXPECT_EQ(presentations[0].details["presenter"], kr::objectReference(presenter));
  // Still zero after the send has returned: the completion is queued, not called from inside the
  // presentation.
  EXPECT_EQ(calls, 0);

  runMainLoopWork();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(effects.effectsOfKind("presentationCompleted").size(), 1u);
  // A second drain would call the completion again if the first had left it in the queue.
  runMainLoopWork();
  EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(AnimatedOrNot, PresentationTest, ::testing::Bool());

TEST_F(VTViewControllerTest, KeepsTheCompletionUntilItHasRunAndLetsGoOfItThen) {
  kr::Weak<KRObject> captured;
  {
    kr::Strong<KRObject> object = kr::create<KRObject>();
    captured = object.get();
    // The closure copies the strong reference. Once this block ends, both locals are gone and only
    // the controller's hold on the completion keeps the object alive.
    auto completion = kr::makeClosure<void()>([object] {});
    kr::send(presenter, sel::presentViewController_animated_completion_, presented.get(), false, completion.get());
  }
  EXPECT_FALSE(captured.expired());
  runMainLoopWork();
  // Expires only if the closure itself was destroyed after running, not merely called.
  EXPECT_TRUE(captured.expired());
}

TEST_F(VTViewControllerTest, TheCompletionEffectComesBeforeWhatTheCompletionDoes) {
  // Setting the size records an effect of its own, which marks the moment the completion ran in
  // the ordered list below.
  auto completion = kr::makeClosure<void()>([this] { kr::send(presenter, sel::setPreferredContentSize_, KRSize{1, 2}); });
  kr::send(presenter, sel::presentViewController_animated_completion_, presented.get(), false, completion.get());
  runMainLoopWork();
  EXPECT_EQ(effects.kinds(), (std::vector<std::string>{"viewLoaded", "presentation", "presentationCompleted",
                                                       "preferredContentSize"}));
}

TEST_F(VTViewControllerTest, PresentingAgainDismissesTheEarlierController) {
  kr::Strong<VTViewController> second = kr::create<VTViewController>();
  kr::send(presenter, sel::presentViewController_animated_completion_, presented.get(), false, nullptr);
  kr::send(presenter, sel::presentViewController_animated_completion_, second.get(), false, nullptr);
  EXPECT_EQ(kr::send(presenter, sel::presentedViewController), second.get());
  // The back link of the replaced controller is cleared too, not just the presenter's forward
  // link.
  EXPECT_EQ(kr::send(presented, sel::presentingViewController), nullptr);
  EXPECT_EQ(effects.effectsOfKind("dismissal").size(), 1u);
  runMainLoopWork();
  // Two, although the first controller was already dismissed and neither call passed a completion:
  // the effect is recorded for each presentation regardless.
  EXPECT_EQ(effects.effectsOfKind("presentationCompleted").size(), 2u);
}

TEST_F(VTViewControllerTest, KnowsItsPresenterWeakly) {
  kr::send(presenter, sel::presentViewController_animated_completion_, presented.get(), false, nullptr);
  // Drained first so that no waiting work can hold a reference and blur who owns what.
  runMainLoopWork();
  kr::Weak<VTViewController> weakPresented(presented);
  presented.reset();
  EXPECT_FALSE(weakPresented.expired());  // the presenter holds what it presents
  // Dropping the presenter must free both. If the presented controller held its presenter
  // strongly, the two would form a cycle and the weak reference would never expire.
  presenter.reset();
  EXPECT_TRUE(weakPresented.expired());
}

TEST_F(VTViewControllerTest, ANewPreferredContentSizeIsPostedWithItsController) {
  kr::send(presented, sel::setPreferredContentSize_, KRSize{320, 248});
  EXPECT_EQ(kr::send(presented, sel::preferredContentSize), (KRSize{320, 248}));
  std::vector<kr::Effect> sizes = effects.effectsOfKind("preferredContentSize");
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].details["viewController"], kr::objectReference(presented));
  EXPECT_EQ(sizes[0].details["size"], (nlohmann::json{{"width", 320.0}, {"height", 248.0}}));
}

TEST_F(VTViewControllerTest, ALayoutRequestIsPostedWithItsView) {
  // Creating the view records a viewLoaded effect as well, which is why the effects are filtered
  // by kind below.
  VTView* view = kr::send(presenter, sel::view);
  kr::send(view, sel::setNeedsLayout);
  EXPECT_EQ(view->layoutRequests(), 1);
  std::vector<kr::Effect> requests = effects.effectsOfKind("layoutRequest");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].details["view"], kr::objectReference(view));
}

TEST_F(VTViewControllerTest, PresentingNothingIsRefusedWithADiagnostic) {
  testing::internal::CaptureStderr();
  kr::send(presenter, sel::presentViewController_animated_completion_, nullptr, false, nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("nothing to present"), std::string::npos);
  // The refusal leaves the presenter's state as it was, with no half-made link.
  EXPECT_EQ(kr::send(presenter, sel::presentedViewController), nullptr);
  EXPECT_EQ(runMainLoopWork(), 0u);  // nothing was left for later
}

}  // namespace
