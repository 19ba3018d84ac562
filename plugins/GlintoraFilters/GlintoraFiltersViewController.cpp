#include "GlintoraFiltersViewController.h"

#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

uint64_t GlintoraFiltersViewController::layoutPresentationStyle() {
  return kr::send(this, sel::isExpanded) ? TBMessagesAppPresentationStyleExpanded
                                         : TBMessagesAppPresentationStyleCompact;
}

void GlintoraFiltersViewController::willTransitionToPresentationStyle(uint64_t style) {
  kr::sendSuper(this, GlintoraFiltersViewController::classObject(), sel::willTransitionToPresentationStyle_, style);
  kr::send(this, sel::setIsExpanded_, style == TBMessagesAppPresentationStyleExpanded);
  // Held for the call, so that the delegate stays alive while it handles the message.
  kr::Strong<KRObject> delegate = kr::send(this, sel::filterPickerPresentationDelegate);
  kr::send(delegate, sel::filterPickerPresentationModeDidChange);
}

KRObject* GlintoraFiltersViewController::filterPickerPresentationDelegate() const {
  return kr::autorelease(filterPickerPresentationDelegate_.load());
}

struct GlintoraFiltersViewControllerMembers {
  static constexpr auto isExpanded = &GlintoraFiltersViewController::isExpanded_;
  static constexpr auto filterPickerPresentationDelegate = &GlintoraFiltersViewController::filterPickerPresentationDelegate_;
};

KR_EXPORTED_CLASS(
    GlintoraFiltersViewController, TBMessagesAppViewController,
    kr::conformsTo(KR_PROTOCOL_GETTER(GlintoraFilterPickerHost)),
    kr::instanceVariable<GlintoraFiltersViewControllerMembers::isExpanded>("_isExpanded"),
    kr::instanceVariable<GlintoraFiltersViewControllerMembers::filterPickerPresentationDelegate>(
        "filterPickerPresentationDelegate"),
    kr::instanceMethod<&GlintoraFiltersViewController::isExpanded>(sel::isExpanded),
    kr::instanceMethod<&GlintoraFiltersViewController::setIsExpanded>(sel::setIsExpanded_),
    kr::instanceMethod<&GlintoraFiltersViewController::layoutPresentationStyle>(sel::layoutPresentationStyle),
    kr::instanceMethod<&GlintoraFiltersViewController::willTransitionToPresentationStyle>(
        sel::willTransitionToPresentationStyle_),
    kr::instanceMethod<&GlintoraFiltersViewController::filterPickerPresentationDelegate>(
        sel::filterPickerPresentationDelegate),
    kr::instanceMethod<&GlintoraFiltersViewController::setFilterPickerPresentationDelegate>(
        sel::setFilterPickerPresentationDelegate_),
    kr::declaredProperty(
        kr::property("isExpanded", sel::isExpanded, sel::setIsExpanded_).nonatomic().storedIn("_isExpanded")),
    kr::declaredProperty(kr::property("filterPickerPresentationDelegate", sel::filterPickerPresentationDelegate,
                                      sel::setFilterPickerPresentationDelegate_)
                             .weak()
                             .nonatomic()
                             .conformingTo(KR_PROTOCOL_GETTER(GlintFilterPickerPresentationDelegate))
                             .storedIn("filterPickerPresentationDelegate")),
    kr::declaredProperty(kr::readOnlyProperty("layoutPresentationStyle", sel::layoutPresentationStyle).nonatomic()))
