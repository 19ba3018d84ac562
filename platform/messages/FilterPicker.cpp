#include "messages/FilterPicker.h"

#include "runtime/RootMessages.h"

KR_PROTOCOL(GlintFilterPickerPresentationDelegate, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)),
            kr::requiredInstanceMethod(sel::filterPickerPresentationModeDidChange))

KR_PROTOCOL(GlintoraFilterPickerHost, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)),
            kr::requiredInstanceMethod(sel::filterPickerPresentationDelegate),
            kr::requiredInstanceMethod(sel::setFilterPickerPresentationDelegate_),
            kr::requiredInstanceMethod(sel::layoutPresentationStyle),
            kr::protocolProperty(kr::property("filterPickerPresentationDelegate", sel::filterPickerPresentationDelegate,
                                              sel::setFilterPickerPresentationDelegate_)
                                     .weak()
                                     .nonatomic()
                                     .conformingTo(KR_PROTOCOL_GETTER(GlintFilterPickerPresentationDelegate))),
            kr::protocolProperty(kr::readOnlyProperty("layoutPresentationStyle", sel::layoutPresentationStyle).nonatomic()))
