// TBMessagesAppViewController: the base of a view controller that the messaging app shows
// inside itself, in one of three presentation styles.
//
// The app moves a controller to a style with requestPresentationStyle:. Every request is a
// transition, also to the style the controller already has: the controller is sent
// willTransitionToPresentationStyle: while presentationStyle still reads the old style, then
// takes on the new one, then is sent didTransitionToPresentationStyle:. Subclasses override
// the two announcements and call the base's; the base's do nothing. A new controller is in the
// compact style. Like every view controller it belongs to the main thread.
#pragma once

#include <cstdint>

#include "runtime/Message.h"
#include "toolkit/VTViewController.h"

enum : uint64_t {
  TBMessagesAppPresentationStyleCompact = 0,
  TBMessagesAppPresentationStyleExpanded = 1,
  TBMessagesAppPresentationStyleTranscript = 2,
};

KR_MESSAGE(presentationStyle, "presentationStyle", uint64_t());
KR_MESSAGE(requestPresentationStyle_, "requestPresentationStyle:", void(uint64_t));
KR_MESSAGE(willTransitionToPresentationStyle_, "willTransitionToPresentationStyle:", void(uint64_t));
KR_MESSAGE(didTransitionToPresentationStyle_, "didTransitionToPresentationStyle:", void(uint64_t));

class KR_EXPORT TBMessagesAppViewController : public VTViewController {
  KR_OBJECT(TBMessagesAppViewController);

 public:
  uint64_t presentationStyle() const { return presentationStyle_; }
  void requestPresentationStyle(uint64_t style);
  void willTransitionToPresentationStyle(uint64_t) {}
  void didTransitionToPresentationStyle(uint64_t) {}

 protected:
  TBMessagesAppViewController() = default;

 private:
  friend struct TBMessagesAppViewControllerMembers;
  uint64_t presentationStyle_ = TBMessagesAppPresentationStyleCompact;
};
