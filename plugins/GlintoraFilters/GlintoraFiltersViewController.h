// GlintoraFiltersViewController: the messaging-app controller that hosts the camera-filter
// picker. It records whether its latest presentation style is the expanded one, reports that as
// the picker's layout style, and tells the picker's presentation delegate at every transition.
//
// Everything else (creation, display, the transitions themselves) is TBMessagesAppViewController's.
// The delegate is held weakly. Like every view controller it belongs to the main thread.
#pragma once

#include <cstdint>

#include "messages/FilterPicker.h"
#include "messages/TBMessagesAppViewController.h"
#include "runtime/Message.h"
#include "runtime/Weak.h"

KR_MESSAGE(isExpanded, "isExpanded", bool());
KR_MESSAGE(setIsExpanded_, "setIsExpanded:", void(bool));

class GlintoraFiltersViewController : public TBMessagesAppViewController {
  KR_OBJECT(GlintoraFiltersViewController);

 public:
  bool isExpanded() const { return isExpanded_; }
  void setIsExpanded(bool expanded) { isExpanded_ = expanded; }
  uint64_t layoutPresentationStyle();
  void willTransitionToPresentationStyle(uint64_t style);
  // The delegate, or null; borrowed, as a weak read hands it back autoreleased.
  KRObject* filterPickerPresentationDelegate() const;
  void setFilterPickerPresentationDelegate(KRObject* delegate) { filterPickerPresentationDelegate_ = delegate; }

 protected:
  GlintoraFiltersViewController() = default;

 private:
  friend struct GlintoraFiltersViewControllerMembers;
  bool isExpanded_ = false;
  kr::Weak<KRObject> filterPickerPresentationDelegate_;
};
