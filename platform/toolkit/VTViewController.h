// VTViewController: manages one view and presents other view controllers over itself.
//
// The view is made on first use of `view` (loadView, then viewDidLoad, which subclasses
// override). presentViewController:animated:completion: shows the presented controller at
// once (it holds the presented controller strongly; the presented one knows its presenter
// weakly) and calls the completion closure later, when the presentation has completed: the
// closure is performed on the main thread's run loop (system/RunLoop.h), which keeps it until it
// has run and lets go of it right after. Presenting while a controller is already presented replaces it:
// the earlier one is dismissed first. Presentations, their completions, view loads and changes
// of the preferred content size are posted as effects (system/Effect.h).
//
// View controllers belong to the main thread; they are not shared between threads.
#pragma once

#include "runtime/Closure.h"
#include "runtime/KRObject.h"
#include "runtime/Message.h"
#include "runtime/Strong.h"
#include "runtime/Weak.h"
#include "base/Geometry.h"
#include "toolkit/VTView.h"

class VTViewController;

KR_MESSAGE(view, "view", VTView*());
KR_MESSAGE(setView_, "setView:", void(VTView*));
KR_MESSAGE(isViewLoaded, "isViewLoaded", bool());
KR_MESSAGE(loadView, "loadView", void());
KR_MESSAGE(viewDidLoad, "viewDidLoad", void());
KR_MESSAGE(presentViewController_animated_completion_, "presentViewController:animated:completion:",
           void(VTViewController*, bool, KRClosure<void()>*));
KR_MESSAGE(presentingViewController, "presentingViewController", VTViewController*());
KR_MESSAGE(presentedViewController, "presentedViewController", VTViewController*());
KR_MESSAGE(preferredContentSize, "preferredContentSize", KRSize());
KR_MESSAGE(setPreferredContentSize_, "setPreferredContentSize:", void(KRSize));

class KR_EXPORT VTViewController : public KRObject {
  KR_OBJECT(VTViewController);

 public:
  // Loads the view first when needed; the controller holds it.
  VTView* view();
  void setView(VTView* view) { view_ = view; }
  bool isViewLoaded() const { return view_ != nullptr; }
  // Makes a plain VTView; subclasses that want another view override it and call setView:.
  void loadView();
  // Called once the view has been loaded; the base does nothing.
  void viewDidLoad() {}

  void presentViewController(VTViewController* presented, bool animated, KRClosure<void()>* completion);
  // The controller that presents this one, handed back autoreleased; null when none does.
  VTViewController* presentingViewController() const;
  // The controller that this one presents (borrowed: this one holds it), or null.
  VTViewController* presentedViewController() const { return presented_; }

  KRSize preferredContentSize() const { return preferredContentSize_; }
  void setPreferredContentSize(KRSize size);

 protected:
  VTViewController() = default;

 private:
  kr::Strong<VTView> view_;
  kr::Strong<VTViewController> presented_;
  kr::Weak<VTViewController> presenting_;
  KRSize preferredContentSize_;
};
