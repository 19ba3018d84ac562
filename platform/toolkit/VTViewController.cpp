#include "toolkit/VTViewController.h"

#include <cstdio>

#include "system/Effect.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"
#include "system/RunLoop.h"

namespace {

nlohmann::json sizeDetails(KRSize size) { return {{"width", size.width}, {"height", size.height}}; }

}  // namespace

VTView* VTViewController::view() {
  if (!view_) {
    kr::send(this, sel::loadView);
    kr::postEffect("viewLoaded", [&] {
      return nlohmann::json{{"viewController", kr::objectReference(this)}, {"view", kr::objectReference(view_)}};
    });
    kr::send(this, sel::viewDidLoad);
  }
  return view_;
}

void VTViewController::loadView() { view_ = kr::create<VTView>(); }

void VTViewController::presentViewController(VTViewController* presented, bool animated,
                                             KRClosure<void()>* completion) {
  if (!presented) {
    std::fprintf(stderr, "presentViewController:animated:completion: on %s: nothing to present\n", isa()->name());
    return;
  }
  kr::Strong<VTViewController> incoming(presented);
  if (kr::Strong<VTViewController> earlier = std::move(presented_)) {
    earlier->presenting_ = nullptr;
    kr::postEffect("dismissal", [&] {
      return nlohmann::json{{"presenter", kr::objectReference(this)}, {"presented", kr::objectReference(earlier)}};
    });
  }
  presented_ = incoming;
  incoming->presenting_ = this;
  kr::send(incoming, sel::view);  // the presented view is loaded as it goes on screen

  nlohmann::json parties;
  if (kr::effectsObserved())
    parties = {{"presenter", kr::objectReference(this)}, {"presented", kr::objectReference(incoming)}};
  kr::postEffect("presentation", [&] {
    nlohmann::json details = parties;
    details["animated"] = animated;
    return details;
  });

  // The presentation completes later, as on screen: the main run loop keeps the completion until then.
  auto completed = kr::makeClosure<void()>(
      [completion = kr::Strong<KRClosure<void()>>(completion), parties = std::move(parties)] {
        kr::postEffect("presentationCompleted", [&] { return parties; });
        if (completion) (*completion)();
      });
  ZBRunLoopPerformClosure(ZBRunLoopGetMain(), kZBRunLoopDefaultMode, completed);
}

VTViewController* VTViewController::presentingViewController() const {
  return kr::autorelease(presenting_.load());
}

void VTViewController::setPreferredContentSize(KRSize size) {
  preferredContentSize_ = size;
  kr::postEffect("preferredContentSize", [&] {
    return nlohmann::json{{"viewController", kr::objectReference(this)}, {"size", sizeDetails(size)}};
  });
}

KR_CLASS(VTViewController, KRObject, kr::instanceMethod<&VTViewController::view>(sel::view),
         kr::instanceMethod<&VTViewController::setView>(sel::setView_),
         kr::instanceMethod<&VTViewController::isViewLoaded>(sel::isViewLoaded),
         kr::instanceMethod<&VTViewController::loadView>(sel::loadView),
         kr::instanceMethod<&VTViewController::viewDidLoad>(sel::viewDidLoad),
         kr::instanceMethod<&VTViewController::presentViewController>(sel::presentViewController_animated_completion_),
         kr::instanceMethod<&VTViewController::presentingViewController>(sel::presentingViewController),
         kr::instanceMethod<&VTViewController::presentedViewController>(sel::presentedViewController),
         kr::instanceMethod<&VTViewController::preferredContentSize>(sel::preferredContentSize),
         kr::instanceMethod<&VTViewController::setPreferredContentSize>(sel::setPreferredContentSize_))
