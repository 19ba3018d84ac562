// The account store's libraries: the person identifier that the extension library adds to
// WQAccount, and the backup activity that decides itself whether to register.
#include <gtest/gtest.h>

#include <string>

#include "accountextension/WQAccountPersonID.h"
#include "accounts/WQAccount.h"
#include "accounts/WQRDatabaseBackupActivity.h"
#include "base/KRNumber.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"
#include "system/LogCapture.h"

namespace {

TEST(AccountExtension, InstallsThePersonIdentifierOntoTheAccountClassFromItsOwnLibrary) {
  auto method = kr::findMethod(WQAccount::classObject(), sel::qv_personID.selector());
  ASSERT_TRUE(method);
  EXPECT_EQ(method->owner, WQAccount::classObject());
  EXPECT_NE(kr::imagePathOfClass(WQAccount::classObject()).find("libKRAccounts"), std::string::npos);
}

struct PersonCase {
  const char* name;
  KRObject* (*value)();
  const char* expected;  // null: reads as null
};

void PrintTo(const PersonCase& c, std::ostream* out) { *out << c.name; }

class PersonIDTest : public testing::TestWithParam<PersonCase> {};

TEST_P(PersonIDTest, ReadsTheStringPropertyAndNothingElse) {
  kr::AutoreleaseScope scope;
  kr::Strong<WQAccount> account = WQAccount::make("A-1", "online");
  account->setAccountProperty(GetParam().value(), kWQAccountPersonIDProperty);
  KRString* person = kr::send(account, sel::qv_personID);
  if (!GetParam().expected) {
    EXPECT_EQ(person, nullptr);
  } else {
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->text(), GetParam().expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Properties, PersonIDTest,
    testing::Values(PersonCase{"AString", [] { return static_cast<KRObject*>(KR_STR("P-1")); }, "P-1"},
                    PersonCase{"AnEmptyString", [] { return static_cast<KRObject*>(KR_STR("")); }, ""},
                    PersonCase{"NoProperty", [] { return static_cast<KRObject*>(nullptr); }, nullptr},
                    PersonCase{"ANumber", [] { return static_cast<KRObject*>(kr::autorelease(KRNumber::make(int64_t{7}))); },
                               nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccountExtension, AMessageToANullAccountYieldsNull) { EXPECT_EQ(kr::send(static_cast<WQAccount*>(nullptr), sel::qv_personID), nullptr); }

TEST(DatabaseBackupActivity, RegistersWhenNeededOnlyAndSaysWhatItDidInTheLog) {
  kr::AutoreleaseScope scope;
  WQRDatabaseBackupActivity* activity = kr::send(WQRDatabaseBackupActivity::classObject(), sel::sharedActivity);
  ASSERT_NE(activity, nullptr);
  EXPECT_EQ(activity, kr::send(WQRDatabaseBackupActivity::classObject(), sel::sharedActivity));
  activity->activityDidRun();
  WQRDatabaseBackupActivity::Counts before = activity->counts();
  kr::LogCapture capture;
  kr::send(activity, sel::registerActivityIfNeeded);
  kr::send(activity, sel::registerActivityIfNeeded);
  activity->activityDidRun();
  kr::send(activity, sel::registerActivityIfNeeded);
  WQRDatabaseBackupActivity::Counts after = activity->counts();
  EXPECT_EQ(after.requests - before.requests, 3u);
  EXPECT_EQ(after.registrations - before.registrations, 2u);
  std::vector<std::string> texts = capture.texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_TRUE(texts[0].starts_with("Registered the account database backup activity")) << texts[0];
  EXPECT_EQ(texts[1], "The account database backup activity is already registered; nothing to do");
  EXPECT_TRUE(texts[2].starts_with("Registered the account database backup activity")) << texts[2];
}

}  // namespace
