// WQDatabaseBackupNotificationPlugin as the account store meets it: loaded from its bundle,
// asking the shared backup activity to register for the change types 1 and 3 only.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "accounts/WQAccount.h"
#include "accounts/WQRAccountNotificationPlugin.h"
#include "accounts/WQRAccountStore.h"
#include "accounts/WQRDatabaseBackupActivity.h"
#include "base/KRBundle.h"
#include "runtime/Autorelease.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"

namespace {

kr::Strong<KRObject> makeObserver() {
  static KRClass* const cls = [] {
    kr::Result<kr::Strong<KRBundle>> bundle = KRBundle::open(KR_BACKUP_OBSERVER_BUNDLE);
    kr::AutoreleaseScope scope;
    kr::Result<KRClass*> principal = bundle ? (*bundle)->findPrincipalClass() : kr::Result<KRClass*>(bundle.error());
    if (!principal) ADD_FAILURE() << principal.error().message();
    return principal.value_or(nullptr);
  }();
  if (!cls) return nullptr;
  kr::Strong<KRObject> allocated = kr::send(cls, sel::alloc);
  return kr::Strong<KRObject>(kr::send(allocated, sel::init));
}

// Counts what the observer asks of the backup activity while it lives; the shared activity may
// be made to read as null.
struct ActivityRecord {
  int sharedActivityCalls = 0;
  int requests = 0;
  bool sharedIsNull = false;
  WQRDatabaseBackupActivity* realShared = nullptr;
};
ActivityRecord* gRecord = nullptr;

class RecordingActivity {
 public:
  RecordingActivity() { gRecord = &record; }
  ~RecordingActivity() { gRecord = nullptr; }
  // Made before the replacements, so that it holds the real shared activity.
  ActivityRecord record{0, 0, false, kr::send(WQRDatabaseBackupActivity::classObject(), sel::sharedActivity)};

 private:
  kr::ScopedMethodReplacement<WQRDatabaseBackupActivity*()> shared_{
      WQRDatabaseBackupActivity::classObject()->metaclass(), sel::sharedActivity,
      [](KRObject*) -> WQRDatabaseBackupActivity* {
        ++gRecord->sharedActivityCalls;
        return gRecord->sharedIsNull ? nullptr : gRecord->realShared;
      }};
  kr::ScopedMethodReplacement<void()> register_{WQRDatabaseBackupActivity::classObject(), sel::registerActivityIfNeeded,
                                                [](KRObject*) { ++gRecord->requests; }};
};

struct ChangeTypeCase {
  const char* name;
  WQRAccountChangeType changeType;
  bool qualifies;
};

void PrintTo(const ChangeTypeCase& c, std::ostream* out) { *out << c.name; }

class ChangeTypeTest : public testing::TestWithParam<ChangeTypeCase> {};

TEST_P(ChangeTypeTest, AsksTheSharedActivityOnlyForTypesOneAndThree) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRObject> observer = makeObserver();
  ASSERT_TRUE(observer);
  kr::Strong<WQAccount> account = WQAccount::make("A-1", "online");
  kr::Strong<WQRAccountStore> store = WQRAccountStore::make("test store");
  RecordingActivity activity;
  kr::send(observer, sel::account_didChangeWithType_inStore_oldAccount_, account.get(), GetParam().changeType, store.get(),
           account.get());
  EXPECT_EQ(activity.record.requests, GetParam().qualifies ? 1 : 0);
  EXPECT_EQ(activity.record.sharedActivityCalls, GetParam().qualifies ? 1 : 0) << "not even obtained otherwise";
}

INSTANTIATE_TEST_SUITE_P(
    ChangeTypes, ChangeTypeTest,
    testing::Values(ChangeTypeCase{"One", 1, true}, ChangeTypeCase{"Three", 3, true}, ChangeTypeCase{"Zero", 0, false},
                    ChangeTypeCase{"Two", 2, false}, ChangeTypeCase{"Four", 4, false}, ChangeTypeCase{"Five", 5, false},
                    ChangeTypeCase{"Seven", 7, false}, ChangeTypeCase{"MinusOne", -1, false},
                    ChangeTypeCase{"MinusThree", -3, false}, ChangeTypeCase{"Least", INT32_MIN, false},
                    ChangeTypeCase{"Greatest", INT32_MAX, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WQDatabaseBackupNotificationPlugin, AsksAgainAtEveryQualifyingChangeEvenWithNullArguments) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRObject> observer = makeObserver();
  ASSERT_TRUE(observer);
  RecordingActivity activity;
  kr::send(observer, sel::account_didChangeWithType_inStore_oldAccount_, nullptr, 1, nullptr, nullptr);
  kr::send(observer, sel::account_didChangeWithType_inStore_oldAccount_, nullptr, 3, nullptr, nullptr);
  EXPECT_EQ(activity.record.requests, 2);
}

TEST(WQDatabaseBackupNotificationPlugin, DoesNothingAndDoesNotFailWhenThereIsNoSharedActivity) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRObject> observer = makeObserver();
  ASSERT_TRUE(observer);
  RecordingActivity activity;
  activity.record.sharedIsNull = true;
  kr::send(observer, sel::account_didChangeWithType_inStore_oldAccount_, nullptr, 1, nullptr, nullptr);
  EXPECT_EQ(activity.record.sharedActivityCalls, 1);
  EXPECT_EQ(activity.record.requests, 0);
}

TEST(WQDatabaseBackupNotificationPlugin, TheRealActivityDecidesWhetherToRegister) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRObject> observer = makeObserver();
  ASSERT_TRUE(observer);
  WQRDatabaseBackupActivity* shared = kr::send(WQRDatabaseBackupActivity::classObject(), sel::sharedActivity);
  WQRDatabaseBackupActivity::Counts before = shared->counts();
  kr::send(observer, sel::account_didChangeWithType_inStore_oldAccount_, nullptr, 1, nullptr, nullptr);
  kr::send(observer, sel::account_didChangeWithType_inStore_oldAccount_, nullptr, 3, nullptr, nullptr);
  WQRDatabaseBackupActivity::Counts after = shared->counts();
  EXPECT_EQ(after.requests - before.requests, 2u);
  EXPECT_LE(after.registrations - before.registrations, 1u);
  EXPECT_TRUE(shared->isRegistered());
}

TEST(WQDatabaseBackupNotificationPlugin, AnswersOnlyTheDidChangeMethodOfTheProtocol) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRObject> observer = makeObserver();
  ASSERT_TRUE(observer);
  EXPECT_TRUE(kr::send(observer, sel::conformsToProtocol_, KR_PROTOCOL_OBJECT(WQRAccountNotificationPlugin)));
  const kr::MessageName* others[] = {&sel::canSaveAccount_inStore_, &sel::canRemoveAccount_inStore_,
                                     &sel::account_willChangeWithType_inStore_oldAccount_,
                                     &sel::account_willPerformActionsForDataclasses_,
                                     &sel::account_didPerformActionsForDataclasses_};
  for (const kr::MessageName* method : others)
    EXPECT_FALSE(kr::send(observer, sel::respondsToSelector_, method->selector())) << method->name();
}

}  // namespace
