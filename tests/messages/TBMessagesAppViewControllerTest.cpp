// The messaging-app controller base announces each transition around its change of style.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/TBMessagesAppViewController.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

namespace {

// Records what a controller subclass is told while its presentation style changes, then checks the
// order. The two note functions serve as the subclass's will and did methods; they add a line with
// the announced style and the style the controller reports at that moment to one shared list. The
// test empties the list, sends three requests and compares the whole list.
std::vector<std::string>& announcements() {
  static std::vector<std::string> all;
  return all;
}

// In "will 1 from 0" the getter still answers 0 while 1 is announced, which shows that the call
// came before the change.
void noteWill(KRObject* self, uint64_t style) {
  announcements().push_back("will " + std::to_string(style) + " from " +
                            std::to_string(kr::send(self, sel::presentationStyle)));
}
void noteDid(KRObject* self, uint64_t style) {
  announcements().push_back("did " + std::to_string(style) + " at " +
                            std::to_string(kr::send(self, sel::presentationStyle)));
}

}  // namespace

KR_UNTYPED_CLASS(AnnouncedMessagesController, "AnnouncedMessagesController", hidden,
                 &TBMessagesAppViewController::classObject,
                 kr::instanceMethod<&noteWill>(sel::willTransitionToPresentationStyle_),
                 kr::instanceMethod<&noteDid>(sel::didTransitionToPresentationStyle_))

namespace {

TEST(MessagesAppViewController, AnnouncesEveryTransitionBeforeAndAfterItTakesOnTheStyle) {
  kr::AutoreleaseScope scope;
  // The list is static and outlives a test, so a repeated run would otherwise find old lines.
  announcements().clear();
  kr::Strong<KRObject> object = kr::send(KR_CLASS_GETTER(AnnouncedMessagesController)(), sel::alloc);
  kr::Strong<KRObject> controller = kr::send(object, sel::init);
  EXPECT_EQ(kr::send(controller, sel::presentationStyle), TBMessagesAppPresentationStyleCompact);
  kr::send(controller, sel::requestPresentationStyle_, TBMessagesAppPresentationStyleExpanded);
  // Asking for the style already in force is announced too, as "will 1 from 1" and "did 1 at 1".
  kr::send(controller, sel::requestPresentationStyle_, TBMessagesAppPresentationStyleExpanded);
  kr::send(controller, sel::requestPresentationStyle_, TBMessagesAppPresentationStyleTranscript);
  EXPECT_EQ(announcements(), (std::vector<std::string>{"will 1 from 0", "did 1 at 1", "will 1 from 1", "did 1 at 1",
                                                       "will 2 from 1", "did 2 at 2"}));
}

}  // namespace
