// ShowPasswordAssistant as its host meets it: the class comes from the TavrelShared bundle in
// the staging tree, never from a link-time reference.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TavrelShared/ShowPasswordAssistant.h"
#include "base/Describe.h"
#include "base/KRBundle.h"
#include "base/KRMutableDictionary.h"
#include "base/KRNumber.h"
#include "passwordurl/KZTPasswordManagerURL.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"
#include "runtime/Weak.h"
#include "voicecommands/HJCommandFailed.h"
#include "voicecommands/HJCommandSucceeded.h"
#include "voicecommands/YPRecordingServiceHelper.h"

namespace {

// A subclass whose open step yields no result command. It is defined on the platform's
// command class and moved under ShowPasswordAssistant once the bundle is loaded.
KRObject* openStepYieldsNothing(KRObject*, KRURL*, KRObject*) { return nullptr; }

}  // namespace

KR_UNTYPED_CLASS(NullOpeningAssistant, "NullOpeningAssistant", hidden, &HJSettingShowPassword::classObject,
                 kr::instanceMethod<&openStepYieldsNothing>(sel::_openPasswordManagerURL_serviceHelper_))

namespace {

KRClass* showPasswordAssistantClass() {
  static KRClass* const cls = [] {
    kr::Result<kr::Strong<KRBundle>> bundle = KRBundle::open(KR_TAVREL_SHARED_BUNDLE);
    if (!bundle) {
      ADD_FAILURE() << bundle.error().message();
      return static_cast<KRClass*>(nullptr);
    }
    kr::AutoreleaseScope scope;
    kr::Result<KRClass*> principal = (*bundle)->findPrincipalClass();
    if (!principal) {
      ADD_FAILURE() << "no principal class: " << principal.error().message();
      return static_cast<KRClass*>(nullptr);
    }
    kr::setSuperclass(KR_CLASS_GETTER(NullOpeningAssistant)(), *principal);
    return *principal;
  }();
  return cls;
}

struct Values {
  Values(const char* spoken = nullptr, const char* name = nullptr, const char* bundleId = nullptr,
         std::optional<bool> shouldPrompt = std::nullopt)
      : spokenAppOrWebsiteName(spoken), appOrWebsiteName(name), appBundleId(bundleId),
        shouldPromptForAuthentication(shouldPrompt) {}
  const char* spokenAppOrWebsiteName;
  const char* appOrWebsiteName;
  const char* appBundleId;
  std::optional<bool> shouldPromptForAuthentication;
};

kr::Strong<KRObject> makeCommand(KRClass* cls, const Values& values = {}) {
  kr::Strong<KRObject> object = kr::send(cls, sel::alloc);
  kr::Strong<KRObject> command = kr::send(object, sel::init);
  auto text = [](const char* value) { return value ? KRString::make(value) : nullptr; };
  kr::send(command, sel::setSpokenAppOrWebsiteName_, text(values.spokenAppOrWebsiteName).get());
  kr::send(command, sel::setAppOrWebsiteName_, text(values.appOrWebsiteName).get());
  kr::send(command, sel::setAppBundleId_, text(values.appBundleId).get());
  if (values.shouldPromptForAuthentication)
    kr::send(command, sel::setShouldPromptForAuthentication_,
             KRNumber::make(*values.shouldPromptForAuthentication).get());
  return command;
}

class ShowPasswordAssistantTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(showPasswordAssistantClass(), nullptr); }
  kr::AutoreleaseScope scope_;
};

// What a call of performWithCompletion:serviceHelper: delivered to its completion.
struct Delivery {
  int calls = 0;
  bool allBeforeReturn = true;
  bool allOnCallingThread = true;
  kr::Strong<KRDictionary> result;
};

Delivery perform(KRObject* command, KRObject* serviceHelper) {
  auto delivery = std::make_shared<Delivery>();
  auto returned = std::make_shared<bool>(false);
  std::thread::id caller = std::this_thread::get_id();
  kr::Strong<kr::ServiceCompletion> completion =
      kr::makeClosure<void(KRDictionary*)>([delivery, returned, caller](KRDictionary* result) {
        ++delivery->calls;
        if (*returned) delivery->allBeforeReturn = false;
        if (std::this_thread::get_id() != caller) delivery->allOnCallingThread = false;
        delivery->result = result;
      });
  kr::send(command, sel::performWithCompletion_serviceHelper_, completion.get(), serviceHelper);
  *returned = true;
  return *delivery;
}

kr::Strong<KRDictionary> succeededForm() { return KRDictionary::make({{KR_STR("class"), KR_STR("HJCommandSucceeded")}}); }
kr::Strong<KRDictionary> failedForm(const char* reason) {
  return KRDictionary::make({{KR_STR("class"), KR_STR("HJCommandFailed")}, {KR_STR("reason"), KRString::make(reason).get()}});
}

// ---- The request dictionary -------------------------------------------------------------

using Entries = std::vector<std::pair<std::string, std::string>>;

// A string's text; anything else shows as its class, so that a number never passes for a string.
std::string textOf(KRObject* object) {
  auto* string = kr::objectCast<KRString>(object);
  return string ? string->text() : std::string("<") + (object ? object->isa()->name() : "null") + ">";
}

// Watches what the command hands the URL builder, and lets the builder answer as usual.
class RequestWatch {
 public:
  RequestWatch()
      : builder_(KZTPasswordManagerURL::classObject()->metaclass(), sel::passwordManagerURLWithDictionary_, &watch),
        appOrWebsiteName_(HJSettingShowPassword::classObject(), sel::appOrWebsiteName, &countNameRead) {
    current = this;
  }
  ~RequestWatch() { current = nullptr; }

  int requests = 0;
  int appOrWebsiteNameReads = 0;
  bool handedAMutableDictionary = false;
  Entries entries;
  std::vector<KRObject*> values;  // borrowed: the command keeps them alive

 private:
  static KRURL* watch(KRObject* self, KRDictionary* request) {
    ++current->requests;
    current->handedAMutableDictionary = kr::isKindOf(request, KRMutableDictionary::classObject());
    for (const KRDictionary::Entry& entry : request->entries()) {
      current->entries.emplace_back(textOf(entry.key), textOf(entry.value));
      current->values.push_back(entry.value);
    }
    return current->builder_.original(self, request);
  }
  static KRString* countNameRead(KRObject* self) {
    ++current->appOrWebsiteNameReads;
    return current->appOrWebsiteName_.original(self);
  }

  static inline RequestWatch* current = nullptr;
  kr::ScopedMethodReplacement<KRURL*(KRDictionary*)> builder_;
  kr::ScopedMethodReplacement<KRString*()> appOrWebsiteName_;
};

struct RequestCase {
  const char* name;
  Values values;
  Entries entries;
  int appOrWebsiteNameReads;
};

const RequestCase kRequestCases[] = {
    {"BothNames", {"Mail", "Mail app"}, {{"sender", "Vonna"}, {"query", "Mail"}}, 0},
    {"SpokenNameOnly", {"Mail"}, {{"sender", "Vonna"}, {"query", "Mail"}}, 0},
    {"NameOnly", {nullptr, "Mail app"}, {{"sender", "Vonna"}, {"query", "Mail app"}}, 1},
    {"NoValuesAtAll", {}, {{"sender", "Vonna"}}, 1},
    {"BundleIdentifierWithoutName",
     {nullptr, nullptr, "com.quorvane.mail"},
     {{"sender", "Vonna"}, {"bundleIdentifier", "com.quorvane.mail"}},
     1},
    {"EmptyStringsAreStoredUnchanged",
     {"", "Mail app", ""},
     {{"sender", "Vonna"}, {"query", ""}, {"bundleIdentifier", ""}},
     0},
    {"ShouldPromptTrue", {nullptr, nullptr, nullptr, true}, {{"sender", "Vonna"}}, 1},
    {"ShouldPromptFalse", {nullptr, nullptr, nullptr, false}, {{"sender", "Vonna"}, {"didAuthenticate", "true"}}, 1},
    {"EveryValue",
     {"Bank", "Bank app", "com.bank.app", false},
     {{"sender", "Vonna"}, {"query", "Bank"}, {"bundleIdentifier", "com.bank.app"}, {"didAuthenticate", "true"}},
     0},
};

void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

class RequestDictionaryTest : public ShowPasswordAssistantTest, public testing::WithParamInterface<RequestCase> {};

TEST_P(RequestDictionaryTest, HoldsTheCommandValuesInOrder) {
  const RequestCase& c = GetParam();
  kr::Strong<KRObject> command = makeCommand(showPasswordAssistantClass(), c.values);
  kr::Strong<YPRecordingServiceHelper> helper = kr::create<YPRecordingServiceHelper>();
  RequestWatch watch;

  Delivery delivery = perform(command, helper);

  ASSERT_EQ(watch.requests, 1);
  EXPECT_TRUE(watch.handedAMutableDictionary) << "the command hands over its own request dictionary, not a copy";
  EXPECT_EQ(watch.entries, c.entries);
  EXPECT_EQ(watch.appOrWebsiteNameReads, c.appOrWebsiteNameReads);
  // Values are passed on as the very objects the command holds.
  if (c.entries.size() > 1 && c.entries[1].first == "query") {
    KRObject* spoken = kr::send(command, sel::spokenAppOrWebsiteName);
    EXPECT_EQ(watch.values[1], spoken ? spoken : kr::send(command, sel::appOrWebsiteName));
  }
  // The URL is requested whatever the values.
  EXPECT_EQ(helper->requestedURLs().size(), 1u);
  ASSERT_TRUE(delivery.result);
  EXPECT_TRUE(delivery.result->isEqualToDictionary(succeededForm().get())) << kr::describe(delivery.result);
}

INSTANTIATE_TEST_SUITE_P(CommandValues, RequestDictionaryTest, testing::ValuesIn(kRequestCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowPasswordAssistantTest, OpensTheURLBuiltFromTheRequest) {
  kr::Strong<KRObject> command = makeCommand(showPasswordAssistantClass(), {"Mail & Calendar", nullptr, "com.mail", false});
  kr::Strong<YPRecordingServiceHelper> helper = kr::create<YPRecordingServiceHelper>();
  perform(command, helper);
  ASSERT_EQ(helper->requestedURLs().size(), 1u);
  EXPECT_EQ(helper->requestedURLs()[0],
            "passwords://list?sender=Vonna&query=Mail%20%26%20Calendar&bundleIdentifier=com.mail&didAuthenticate=true");
}

// ---- Result paths -------------------------------------------------------------------------

enum class Path {
  HelperOpens,
  HelperRefuses,
  NoHelper,
  NoURL,
  OpenStepYieldsNothing,
  SucceededCommandIsNull,
  NoURLAndFailedCommandIsNull,
};

struct PathCase {
  const char* name;
  Path path;
  const char* reason;  // null: the succeeded command
  std::size_t urlsRequested;
  bool resultIsNull = false;
};

const PathCase kPathCases[] = {
    {"HelperOpensTheURL", Path::HelperOpens, nullptr, 1},
    {"HelperRefuses", Path::HelperRefuses, "Failed to open password list sensitive URL.", 1},
    {"NoServiceHelper", Path::NoHelper, "Failed to open password list sensitive URL.", 0},
    {"BuilderMakesNoURL", Path::NoURL, "Failed to construct password manager URL.", 0},
    {"OpenStepOverriddenToYieldNothing", Path::OpenStepYieldsNothing, "Unknown result trying to open password manager.",
     0},
    {"SucceededCommandMakesNull", Path::SucceededCommandIsNull, "Unknown result trying to open password manager.", 1},
    {"FailedCommandMakesNull", Path::NoURLAndFailedCommandIsNull, nullptr, 0, true},
};

// Sets a path up: the command, the helper and the platform's answers, for the test's length.
class PathSetup {
 public:
  explicit PathSetup(Path path) {
    command = makeCommand(path == Path::OpenStepYieldsNothing ? KR_CLASS_GETTER(NullOpeningAssistant)()
                                                              : showPasswordAssistantClass(),
                          {"Mail"});
    if (path != Path::NoHelper) {
      helper = kr::create<YPRecordingServiceHelper>();
      helper->setRefusesToOpen(path == Path::HelperRefuses);
    }
    builder_.emplace(KZTPasswordManagerURL::classObject()->metaclass(), sel::passwordManagerURLWithDictionary_,
                     &watchRequest);
    makesNoURL = path == Path::NoURL || path == Path::NoURLAndFailedCommandIsNull;
    current = this;
    if (path == Path::SucceededCommandIsNull)
      succeeded_.emplace(HJCommandSucceeded::classObject()->metaclass(), sel::commandSucceeded,
                         [](KRObject*) -> HJCommandSucceeded* { return nullptr; });
    if (path == Path::NoURLAndFailedCommandIsNull)
      failed_.emplace(HJCommandFailed::classObject()->metaclass(), sel::commandFailedWithReason_,
                      [](KRObject*, KRString*) -> HJCommandFailed* { return nullptr; });
  }
  ~PathSetup() { current = nullptr; }

  kr::Strong<KRObject> command;
  kr::Strong<YPRecordingServiceHelper> helper;
  bool makesNoURL = false;
  kr::Weak<KRDictionary> lastRequest;

 private:
  static KRURL* watchRequest(KRObject* self, KRDictionary* request) {
    current->lastRequest = request;
    return current->makesNoURL ? nullptr : current->builder_->original(self, request);
  }

  static inline PathSetup* current = nullptr;
  std::optional<kr::ScopedMethodReplacement<KRURL*(KRDictionary*)>> builder_;
  std::optional<kr::ScopedMethodReplacement<HJCommandSucceeded*()>> succeeded_;
  std::optional<kr::ScopedMethodReplacement<HJCommandFailed*(KRString*)>> failed_;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class ResultPathTest : public ShowPasswordAssistantTest, public testing::WithParamInterface<PathCase> {};

TEST_P(ResultPathTest, DeliversTheResultInDictionaryForm) {
  const PathCase& c = GetParam();
  PathSetup setup(c.path);
  Delivery delivery = perform(setup.command, setup.helper);
  ASSERT_EQ(delivery.calls, 1);
  if (c.resultIsNull) {
    EXPECT_EQ(delivery.result, nullptr);
  } else {
    kr::Strong<KRDictionary> expected = c.reason ? failedForm(c.reason) : succeededForm();
    ASSERT_TRUE(delivery.result);
    EXPECT_TRUE(delivery.result->isEqualToDictionary(expected)) << kr::describe(delivery.result);
  }
  if (setup.helper) {
    EXPECT_EQ(setup.helper->requestedURLs().size(), c.urlsRequested);
  }
}

TEST_P(ResultPathTest, CompletionRunsOnceOnTheCallingThreadBeforeReturning) {
  PathSetup setup(GetParam().path);
  Delivery delivery = perform(setup.command, setup.helper);
  EXPECT_EQ(delivery.calls, 1);
  EXPECT_TRUE(delivery.allBeforeReturn);
  EXPECT_TRUE(delivery.allOnCallingThread);
}

TEST_P(ResultPathTest, NothingTheCallMadeOutlivesIt) {
  PathSetup setup(GetParam().path);
  kr::Weak<kr::ServiceCompletion> completionHeld;
  kr::Weak<KRURL> url;
  auto result = std::make_shared<kr::Weak<KRDictionary>>();
  uint32_t helperCount = setup.helper ? kr::strongCount(setup.helper) : 0;
  {
    kr::AutoreleaseScope scope;
    kr::Strong<kr::ServiceCompletion> completion =
        kr::makeClosure<void(KRDictionary*)>([result](KRDictionary* form) { *result = form; });
    completionHeld = completion.get();
    kr::send(setup.command, sel::performWithCompletion_serviceHelper_, completion.get(), setup.helper.get());
    if (!setup.makesNoURL) url = KZTPasswordManagerURL::lastURLMade().get();
  }
  EXPECT_FALSE(completionHeld.load()) << "the completion closure is kept";
  EXPECT_FALSE(setup.lastRequest.load()) << "the request dictionary is kept";
  EXPECT_FALSE(url.load()) << "the URL is kept";
  EXPECT_FALSE(result->load()) << "the result dictionary is kept";
  if (setup.helper) {
    EXPECT_EQ(kr::strongCount(setup.helper), helperCount) << "the service helper is kept";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, ResultPathTest, testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowPasswordAssistantTest, RepeatedCallsOnOneCommandBehaveAlike) {
  kr::Strong<KRObject> command = makeCommand(showPasswordAssistantClass(), {"Mail", nullptr, nullptr, false});
  kr::Strong<YPRecordingServiceHelper> helper = kr::create<YPRecordingServiceHelper>();
  Delivery first = perform(command, helper);
  Delivery second = perform(command, helper);
  ASSERT_EQ(helper->requestedURLs().size(), 2u);
  EXPECT_EQ(helper->requestedURLs()[0], helper->requestedURLs()[1]);
  ASSERT_TRUE(first.result && second.result);
  EXPECT_TRUE(first.result->isEqualToDictionary(second.result));
}

// ---- What the class is --------------------------------------------------------------------

TEST_F(ShowPasswordAssistantTest, IsAShowPasswordCommandThatInheritsTheRestFromItsBase) {
  KRClass* cls = showPasswordAssistantClass();
  EXPECT_EQ(cls->superclass(), HJSettingShowPassword::classObject());
  EXPECT_TRUE(kr::classConformsTo(cls, KR_PROTOCOL_OBJECT(YPServiceCommand)));
  std::vector<std::string> own;
  for (const kr::MethodDescription& method : kr::ownMethods(cls)) own.push_back(method.selector->name);
  EXPECT_EQ(own, (std::vector<std::string>{"performWithCompletion:serviceHelper:",
                                           "_openPasswordManagerURL:serviceHelper:"}));
  EXPECT_TRUE(kr::ownMethods(cls->metaclass()).empty());
  EXPECT_TRUE(kr::ownInstanceVariables(cls).empty());
}

// performWithCompletion: and initWithDictionary: come from the base class.
TEST_F(ShowPasswordAssistantTest, PerformWithoutHelperIsPerformWithANullHelper) {
  kr::Strong<KRObject> command = makeCommand(showPasswordAssistantClass(), {"Mail"});
  auto result = std::make_shared<kr::Strong<KRDictionary>>();
  kr::Strong<kr::ServiceCompletion> completion =
      kr::makeClosure<void(KRDictionary*)>([result](KRDictionary* form) { *result = form; });
  kr::send(command, sel::performWithCompletion_, completion.get());
  ASSERT_TRUE(*result);
  EXPECT_TRUE((*result)->isEqualToDictionary(failedForm("Failed to open password list sensitive URL.").get()))
      << kr::describe(*result);
}

TEST_F(ShowPasswordAssistantTest, MadeFromItsDictionaryFormThroughTheBase) {
  kr::Strong<KRDictionary> form =
      KRDictionary::make({{KR_STR("spokenAppOrWebsiteName"), KR_STR("Notes")},
                          {KR_STR("shouldPromptForAuthentication"), KRNumber::make(false).get()}});
  kr::Strong<KRObject> object = kr::send(showPasswordAssistantClass(), sel::alloc);
  kr::Strong<KRObject> command = kr::send(object, sel::initWithDictionary_, form.get());
  ASSERT_TRUE(command);
  kr::Strong<YPRecordingServiceHelper> helper = kr::create<YPRecordingServiceHelper>();
  perform(command, helper);
  ASSERT_EQ(helper->requestedURLs().size(), 1u);
  EXPECT_EQ(helper->requestedURLs()[0], "passwords://list?sender=Vonna&query=Notes&didAuthenticate=true");
}

}  // namespace
