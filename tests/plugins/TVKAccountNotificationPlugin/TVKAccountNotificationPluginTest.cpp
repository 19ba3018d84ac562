// TVKAccountNotificationPlugin as the account store meets it: loaded from its bundle, deciding
// from the two person identifiers alone whether to post the account-did-change notification.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "accountextension/WQAccountPersonID.h"
#include "accounts/WQAccount.h"
#include "accounts/WQRAccountNotificationPlugin.h"
#include "accounts/WQRAccountStore.h"
#include "base/KRBundle.h"
#include "notifycenter/ZBNotificationCenter.h"
#include "onlineaccounts/TVJNimbraAccountNotifications.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace {

kr::Strong<KRObject> makeObserver() {
  static KRClass* const cls = [] {
    kr::Result<kr::Strong<KRBundle>> bundle = KRBundle::open(KR_TVK_BUNDLE);
    kr::AutoreleaseScope scope;
    kr::Result<KRClass*> principal = bundle ? (*bundle)->findPrincipalClass() : kr::Result<KRClass*>(bundle.error());
    if (!principal) ADD_FAILURE() << principal.error().message();
    return principal.value_or(nullptr);
  }();
  if (!cls) return nullptr;
  kr::Strong<KRObject> allocated = kr::send(cls, sel::alloc);
  return kr::Strong<KRObject>(kr::send(allocated, sel::init));
}

// The posts that this process's notify center delivers while it lives.
class PostRecorder {
 public:
  PostRecorder() {
    token_ = kr::addNotifyObserver(ZBNotificationCenterGetOskelNotifyCenter(), nullptr,
                                   [this](const kr::PostedNotification& notification) {
                                     if (notification.fromAnotherProcess) return;
                                     std::lock_guard guard(lock_);
                                     posts_.push_back(notification);
                                   });
  }
  ~PostRecorder() { kr::removeNotifyObserver(ZBNotificationCenterGetOskelNotifyCenter(), token_); }
  std::vector<kr::PostedNotification> posts() {
    std::lock_guard guard(lock_);
    return posts_;
  }

 private:
  uint64_t token_;
  std::mutex lock_;
  std::vector<kr::PostedNotification> posts_;
};

// An account version: absent, present without a person identifier, or with one.
struct Version {
  bool present;
  std::optional<std::string> personID;
};
constexpr Version kNoAccount{false, std::nullopt};
constexpr Version kNoPerson{true, std::nullopt};
Version person(const char* id) { return {true, id}; }

kr::Strong<WQAccount> accountFor(const Version& version) {
  if (!version.present) return nullptr;
  kr::Strong<WQAccount> account = WQAccount::make("A-1", "online");
  if (version.personID) account->setAccountProperty(KRString::make(*version.personID).get(), kWQAccountPersonIDProperty);
  return account;
}

struct DecisionCase {
  const char* name;
  Version after;
  Version before;
  bool posts;
};

void PrintTo(const DecisionCase& c, std::ostream* out) { *out << c.name; }

class DecisionTest : public testing::TestWithParam<DecisionCase> {};

const DecisionCase kDecisions[] = {
    // The five rows of the table.
    {"NeitherIdentifier", kNoPerson, kNoPerson, false},
    {"OnlyTheOldIdentifier", kNoPerson, person("P-1"), true},
    {"OnlyTheNewIdentifier", person("P-1"), kNoPerson, true},
    {"EqualIdentifiers", person("P-1"), person("P-1"), false},
    {"DifferentIdentifiers", person("P-2"), person("P-1"), true},
    // Null accounts count as accounts without an identifier.
    {"NullAccountOldHasIdentifier", kNoAccount, person("P-1"), true},
    {"AccountHasIdentifierNullOld", person("P-1"), kNoAccount, true},
    {"TwoNullAccounts", kNoAccount, kNoAccount, false},
    // An empty identifier is an identifier like any other; letter case counts.
    {"EmptyAgainstNone", person(""), kNoPerson, true},
    {"TwoEmptyIdentifiers", person(""), person(""), false},
    {"DifferInLetterCaseOnly", person("p-1"), person("P-1"), true},
};

TEST_P(DecisionTest, PostsExactlyWhenThePersonIdentifiersDiffer) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRObject> observer = makeObserver();
  ASSERT_TRUE(observer);
  kr::Strong<WQAccount> account = accountFor(GetParam().after);
  kr::Strong<WQAccount> oldAccount = accountFor(GetParam().before);
  kr::Strong<WQRAccountStore> store = WQRAccountStore::make("test store");
  PostRecorder recorder;
  kr::send(observer, sel::account_didChangeWithType_inStore_oldAccount_, account.get(), 2, store.get(), oldAccount.get());
  std::vector<kr::PostedNotification> posts = recorder.posts();
  ASSERT_EQ(posts.size(), GetParam().posts ? 1u : 0u);
  if (!GetParam().posts) return;
  EXPECT_EQ(posts[0].name.get(), TVJNimbraAccountDidChangeOskelNotification);
  EXPECT_EQ(posts[0].object, nullptr);
  EXPECT_EQ(posts[0].userInfo, nullptr);
  EXPECT_TRUE(posts[0].deliverImmediately);
}

INSTANTIATE_TEST_SUITE_P(Identifiers, DecisionTest, testing::ValuesIn(kDecisions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TVKAccountNotificationPlugin, DistinctStringObjectsWithTheSameCharactersAreEqual) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRObject> observer = makeObserver();
  ASSERT_TRUE(observer);
  kr::Strong<WQAccount> account = accountFor(person("P-7"));
  kr::Strong<WQAccount> oldAccount = accountFor(person("P-7"));
  ASSERT_NE(kr::send(account, sel::qv_personID), kr::send(oldAccount, sel::qv_personID));
  PostRecorder recorder;
  kr::send(observer, sel::account_didChangeWithType_inStore_oldAccount_, account.get(), 1, nullptr, oldAccount.get());
  EXPECT_TRUE(recorder.posts().empty());
}

TEST(TVKAccountNotificationPlugin, DecidesAlikeForEveryChangeTypeAndStoreAndPostsEachTimeAsked) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRObject> observer = makeObserver();
  ASSERT_TRUE(observer);
  kr::Strong<WQAccount> changed = accountFor(person("P-2"));
  kr::Strong<WQAccount> same = accountFor(person("P-1"));
  kr::Strong<WQAccount> old = accountFor(person("P-1"));
  kr::Strong<WQRAccountStore> store = WQRAccountStore::make("test store");
  const WQRAccountChangeType types[] = {0, 1, 3, -1, INT32_MIN, INT32_MAX};
  PostRecorder recorder;
  for (WQRAccountChangeType type : types) {
    for (KRObject* anyStore : {static_cast<KRObject*>(store.get()), static_cast<KRObject*>(nullptr)}) {
      kr::send(observer, sel::account_didChangeWithType_inStore_oldAccount_, changed.get(), type, anyStore, old.get());
      kr::send(observer, sel::account_didChangeWithType_inStore_oldAccount_, same.get(), type, anyStore, old.get());
    }
  }
  EXPECT_EQ(recorder.posts().size(), std::size(types) * 2);
}

TEST(TVKAccountNotificationPlugin, AnswersOnlyTheDidChangeMethodOfTheProtocol) {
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
  EXPECT_TRUE(kr::send(observer, sel::respondsToSelector_, sel::account_didChangeWithType_inStore_oldAccount_.selector()));
}

TEST(TVKAccountNotificationPlugin, CarriesItsVersionDataUnderItsExportedNames) {
  ASSERT_TRUE(makeObserver());  // loads the bundle
  void* image = dlopen(KR_TVK_BUNDLE "/TVKAccountNotificationPlugin", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(image, nullptr) << dlerror();
  auto* text = static_cast<const char*>(dlsym(image, "TVJTVKAccountNotificationPluginVersionString"));
  auto* number = static_cast<const double*>(dlsym(image, "TVJTVKAccountNotificationPluginVersionNumber"));
  ASSERT_NE(text, nullptr);
  ASSERT_NE(number, nullptr);
  const char expected[] = "@(#)PROGRAM:TVKAccountNotificationPlugin  PROJECT:Kestrom-21.1\n";
  EXPECT_EQ(std::memcmp(text, expected, sizeof expected), 0) << text;
  EXPECT_EQ(*number, 21.1);
  dlclose(image);
}

}  // namespace
