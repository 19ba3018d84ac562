// The notification objects on the extension channel, the content-extension protocol and its
// extension point.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/Describe.h"
#include "extensions/ExtensionPoint.h"
#include "MainRunLoop.h"
#include "extensions/ValueCodec.h"
#include "notifications/HQNotificationContentExtension.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

namespace {

using nlohmann::json;

// Reads notification objects from JSON descriptions, writes them back and reads them again, and
// checks that malformed descriptions are refused with the path of the offending member. Two
// parameterized suites draw these cases from tables. The remaining tests compare the
// content-extension protocol with a list of expected methods and offer three small principal
// classes to the "notification-content" extension point, which refuses two and takes one. The last
// test has the point build a host for an accepted principal.
struct NotificationShape {
  const char* name;
  const char* description;
  bool hasRequest, hasContent;
  const char* userInfo;  // kr::describe of the user-info dictionary
};
// GoogleTest finds this overload by argument-dependent lookup, so a failing case is shown by its
// row name instead of as raw bytes.
void PrintTo(const NotificationShape& value, std::ostream* out) { *out << value.name; }

// The rows take away one layer after another: user info, content, then the request itself. An
// explicit null for the content is accepted and reads as no content.
const NotificationShape kShapes[] = {
    {"Whole",
     R"({"$object":"notification","request":{"identifier":"n1","content":{"title":"T","body":"B","userInfo":{"weeklyReportData":{"pickups":52}}}}})",
     true, true, "{weeklyReportData = {pickups = 52}}"},
    {"NoUserInfo", R"({"$object":"notification","request":{"identifier":"n1","content":{"title":"T"}}})", true, true,
     "(null)"},
    {"NullContent", R"({"$object":"notification","request":{"content":null}})", true, false, "(null)"},
    {"NoRequest", R"({"$object":"notification"})", false, false, "(null)"},
};

class NotificationShapeTest : public ::testing::TestWithParam<NotificationShape> {};

TEST_P(NotificationShapeTest, ReadsEachPartAndMissingPartsAsNull) {
  kr::AutoreleaseScope scope;
  kr::ValueReader reader;
  kr::Strong<KRObject> object = reader.read(json::parse(GetParam().description));
  // Checked before the cast, so that a refused description fails with the reader's own message and
  // not just as a null object.
  ASSERT_FALSE(reader.failed()) << reader.error();
  auto* notification = kr::objectCast<HQNotification>(object.get());
  ASSERT_NE(notification, nullptr);
  HQNotificationRequest* request = kr::send(notification, sel::request);
  // In the "NoRequest" row the request is null, and sending to null gives null in turn. The chain
  // therefore needs no checks, and the description below comes out as "(null)".
  HQNotificationContent* content = kr::send(request, sel::content);
  EXPECT_EQ(request != nullptr, GetParam().hasRequest);
  EXPECT_EQ(content != nullptr, GetParam().hasContent);
  EXPECT_EQ(kr::describe(kr::send(content, sel::userInfo)), GetParam().userInfo);

  // Written back, it reads as the same notification.
  kr::ValueWriter writer;
  // A fresh reader, so its failed state and error speak of the written copy alone.
  kr::ValueReader again;
  kr::Strong<KRObject> copy = again.read(writer.write(notification));
  ASSERT_FALSE(again.failed()) << again.error();
  auto* copied = kr::objectCast<HQNotification>(copy.get());
  ASSERT_NE(copied, nullptr);
  // The round trip is judged by the user info, the deepest part, which survives only if the
  // request and content around it were written and read back as well.
  EXPECT_EQ(kr::describe(kr::send(kr::send(kr::send(copied, sel::request), sel::content), sel::userInfo)),
            GetParam().userInfo);
}

// The generator puts the row name into the test name, so names have to be unique within the table
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, NotificationShapeTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadNotification {
  const char* name;
  const char* description;
  // The path from the root "value" down to the member at fault, followed by the reason.
  const char* error;
};
void PrintTo(const BadNotification& value, std::ostream* out) { *out << value.name; }

const BadNotification kBadNotifications[] = {
    {"RequestNotAnObject", R"({"$object":"notification","request":5})", "value.request: expected an object or null"},
    {"MisspeltMember", R"({"$object":"notification","requets":{}})", "value.requets: unknown member"},
    {"UserInfoNotADictionary", R"({"$object":"notification","request":{"content":{"userInfo":[1]}}})",
     "value.request.content.userInfo: expected a KRDictionary, got a KRArray"},
    {"TitleNotAString", R"({"$object":"notification","request":{"content":{"title":1}}})",
     "value.request.content.title: expected a KRString"},
    {"ResponseWithAStringForNotification", R"({"$object":"notificationResponse","notification":"n"})",
     "value.notification: expected a HQNotification, got a KRString"},
};

class BadNotificationTest : public ::testing::TestWithParam<BadNotification> {};

TEST_P(BadNotificationTest, IsRefusedWithWhereAndWhy) {
  kr::AutoreleaseScope scope;
  kr::ValueReader reader;
  // A refused description gives null instead of a partly filled object, even when the fault lies
  // deep inside, as with a user info that is an array.
  EXPECT_EQ(reader.read(json::parse(GetParam().description)), nullptr);
  // Matched as a part of the message, so the reader may put other text around it.
  EXPECT_NE(reader.error().find(GetParam().error), std::string::npos) << reader.error();
}

INSTANTIATE_TEST_SUITE_P(Notifications, BadNotificationTest, ::testing::ValuesIn(kBadNotifications),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HQNotificationContentExtensionTest, DeclaresOneRequiredMethodAndSixOptionalOnes) {
  KRProtocol* protocol = KR_PROTOCOL_OBJECT(HQNotificationContentExtension);
  EXPECT_TRUE(protocol->refines(KR_PROTOCOL_OBJECT(KRObject)));
  struct Member {
    const char* name;
    const char* types;
    bool required;
  };
  // The type strings use the letters of the Objective-C type encoding: v for void, @ for an
  // object, @? for a block, Q for an unsigned 64-bit integer and d for a double. So "v@@?" returns
  // nothing and takes an object and a closure; the receiver and selector are left out.
  const Member expected[] = {
      {"didReceiveNotification:", "v@", true},
      {"didReceiveNotificationResponse:completionHandler:", "v@@?", false},
      {"mediaPlay", "v", false},
      {"mediaPause", "v", false},
      {"mediaPlayPauseButtonType", "Q", false},
      {"mediaPlayPauseButtonFrame", "{KRRect={KRPoint=dd}{KRSize=dd}}", false},
      {"mediaPlayPauseButtonTintColor", "@", false},
  };
  // Equal sizes, together with finding each of the seven different names below, rule out a method
  // that the list doesn't mention.
  ASSERT_EQ(protocol->methods().size(), std::size(expected));
  for (const Member& member : expected) {
    const kr::ProtocolMethodDescription* method = protocol->method(member.name, false);
    ASSERT_NE(method, nullptr) << member.name;
    EXPECT_EQ(method->types, member.types) << member.name;
    EXPECT_EQ(method->required, member.required) << member.name;
  }
}

// Principal classes that the extension point refuses or takes.
class NotAViewController : public KRObject {
  KR_OBJECT(NotAViewController);
};
// Passes the check on the base class and fails the one on the protocol.
class ViewControllerWithoutProtocol : public VTViewController {
  KR_OBJECT(ViewControllerWithoutProtocol);
};
class ContentViewController : public VTViewController {
  KR_OBJECT(ContentViewController);
};

}  // namespace

// Adoption is declared in the class definition through kr::conformsTo, not by C++ inheritance, so
// the third class differs from the second in that argument alone.
KR_CLASS(NotAViewController, KRObject)
KR_CLASS(ViewControllerWithoutProtocol, VTViewController)
KR_CLASS(ContentViewController, VTViewController, kr::conformsTo(KR_PROTOCOL_GETTER(HQNotificationContentExtension)))

namespace {

TEST(NotificationContentExtensionPointTest, TakesOnlyViewControllersThatAdoptTheProtocol) {
  const kr::ExtensionPoint* point = kr::findExtensionPoint("notification-content");
  ASSERT_NE(point, nullptr);
  kr::Result<void> notAViewController = point->acceptsPrincipalClass(NotAViewController::classObject());
  ASSERT_FALSE(notAViewController);
  // This class lacks the protocol as well, yet the message speaks of the base class, so that check
  // is reported first.
  EXPECT_EQ(notAViewController.error().message(), "it does not derive from VTViewController");
  kr::Result<void> withoutProtocol = point->acceptsPrincipalClass(ViewControllerWithoutProtocol::classObject());
  ASSERT_FALSE(withoutProtocol);
  EXPECT_EQ(withoutProtocol.error().message(), "it does not adopt HQNotificationContentExtension");
  EXPECT_TRUE(point->acceptsPrincipalClass(ContentViewController::classObject()));
}

TEST(NotificationContentExtensionPointTest, TheHostViewControllerPresentsThePrincipalWithoutAnimation) {
  kr::AutoreleaseScope scope;
  kr::Strong<ContentViewController> principal = kr::create<ContentViewController>();
  kr::Strong<KRObject> host = kr::findExtensionPoint("notification-content")->preparePrincipal(principal);
  // Lets work queued on the main loop run before the presentation is looked at.
  runMainLoopWork();
  auto* presenter = kr::objectCast<HQNotificationContentHostViewController>(host.get());
  ASSERT_NE(presenter, nullptr);
  // Checks the link from the principal's side: its presenter has to be the very host that
  // preparePrincipal returned.
  EXPECT_EQ(kr::send(principal, sel::presentingViewController), presenter);
  EXPECT_TRUE(kr::send(presenter, sel::isViewLoaded));
}

}  // namespace
