// The voice-assistant command library: result commands and their dictionary forms, the
// show-password command's values, what the library itself does when asked to perform a
// command, and the recording service helper.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Describe.h"
#include "base/KRMutableDictionary.h"
#include "base/KRNumber.h"
#include "base/KRURL.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"
#include "runtime/Weak.h"
#include "voicecommands/HJCommandFailed.h"
#include "voicecommands/HJCommandSucceeded.h"
#include "voicecommands/HJSettingShowPassword.h"
#include "voicecommands/YPRecordingServiceHelper.h"
#include "voicecommands/YPServiceCommand.h"

namespace {

// A show-password command whose serviced perform only notes the helper it was given.
struct HelperSeen {
  // Lets the test tell one call from none or several.
  int calls = 0;
  // Starts as a non-null marker that is never dereferenced. Finding null afterwards proves that
  // the method ran and was given null, rather than that nothing was written.
  KRObject* helper = reinterpret_cast<KRObject*>(1);
};
// The method below is a plain function with nowhere to keep state, so it reaches the running
// test's record through this pointer. It must be set before the command is performed.
HelperSeen* helperSeen = nullptr;

// Replaces the real serviced perform and still calls the completion once, because the test also
// counts results. The first parameter is the receiver, which is not needed here.
void noteHelper(KRObject*, kr::ServiceCompletion* completion, KRObject* serviceHelper) {
  ++helperSeen->calls;
  helperSeen->helper = serviceHelper;
  (*completion)(kr::emptyDictionary());
}

}  // namespace

// Overrides the serviced perform alone. The perform without a helper is inherited, so a call that
// arrives in noteHelper must have been forwarded by the inherited method.
KR_UNTYPED_CLASS(HelperNotingShowPassword, "HelperNotingShowPassword", hidden, &HJSettingShowPassword::classObject,
                 kr::instanceMethod<&noteHelper>(sel::performWithCompletion_serviceHelper_))

namespace {

kr::Strong<KRDictionary> formOf(std::initializer_list<std::pair<KRObject*, KRObject*>> entries) {
  return KRDictionary::make(entries);
}

// Runs `perform` with a completion and gives back what the completion received.
template <class Perform>
std::vector<kr::Strong<KRDictionary>> collectResults(Perform perform) {
  // Shared with the closure, so a completion that outlives this function would still write to live
  // storage.
  auto results = std::make_shared<std::vector<kr::Strong<KRDictionary>>>();
  // Each form is stored as a strong reference and so stays valid after the completion returns. A
  // null form is stored too, which is why callers check an element before using it.
  kr::Strong<kr::ServiceCompletion> completion =
      kr::makeClosure<void(KRDictionary*)>([results](KRDictionary* form) { results->push_back(form); });
  perform(completion.get());
  // Copies what has arrived by now; a result delivered after perform returns would not be in it.
  return *results;
}

TEST(ResultCommands, AnswerWithTheirDictionaryForm) {
  kr::AutoreleaseScope scope;
  // The third case shows that a null reason leaves the key out of the form instead of storing an
  // empty value.
  struct Case {
    // A raw pointer is enough because the commands are autoreleased into the scope above, which
    // outlasts the loop.
    KRObject* command;
    kr::Strong<KRDictionary> form;
  } cases[] = {
      {kr::send(HJCommandSucceeded::classObject(), sel::commandSucceeded),
       formOf({{KR_STR("class"), KR_STR("HJCommandSucceeded")}})},
      {kr::send(HJCommandFailed::classObject(), sel::commandFailedWithReason_, KR_STR("No such app.")),
       formOf({{KR_STR("class"), KR_STR("HJCommandFailed")}, {KR_STR("reason"), KR_STR("No such app.")}})},
      {kr::send(HJCommandFailed::classObject(), sel::commandFailedWithReason_, nullptr),
       formOf({{KR_STR("class"), KR_STR("HJCommandFailed")}})},
  };
  for (const Case& c : cases) {
    KRDictionary* form = kr::send(c.command, sel::dictionary);
    // Stops here on null, since the next line calls through the pointer.
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isEqualToDictionary(c.form)) << kr::describe(form);
    // Equality looks at contents only and would not reveal a mutable dictionary, so the class is
    // checked separately.
    EXPECT_FALSE(kr::isKindOf(form, KRMutableDictionary::classObject())) << "a dictionary form must not change";
  }
}

TEST(ResultCommands, AreHandedBackAutoreleased) {
  // Weak references declared outside the inner scope, so they can be asked again after it closes
  // without having kept anything alive.
  kr::Weak<KRObject> succeeded, failed, form;
  {
    kr::AutoreleaseScope scope;
    succeeded = kr::send(HJCommandSucceeded::classObject(), sel::commandSucceeded);
    HJCommandFailed* failedCommand =
        kr::send(HJCommandFailed::classObject(), sel::commandFailedWithReason_, KR_STR("Locked."));
    failed = failedCommand;
    form = kr::send(failedCommand, sel::dictionary);
    // The strong references that load() gives are temporaries that end with this statement, so the
    // check itself does not prolong any lifetime.
    EXPECT_TRUE(succeeded.load() && failed.load() && form.load()) << "gone before the scope closed";
  }
  // With the scope closed nothing else owns the objects; a command or form returned with an extra
  // retain would still be found here.
  EXPECT_FALSE(succeeded.load());
  EXPECT_FALSE(failed.load());
  EXPECT_FALSE(form.load());
}

// ---- HJSettingShowPassword ----------------------------------------------------------------

TEST(ShowPasswordCommand, DictionaryFormHoldsThePresentValuesOnly) {
  kr::AutoreleaseScope scope;
  kr::Strong<HJSettingShowPassword> command = kr::create<HJSettingShowPassword>();
  EXPECT_TRUE(kr::send(command, sel::dictionary)->isEqualToDictionary(
      formOf({{KR_STR("class"), KR_STR("HJSettingShowPassword")}}).get()));

  // An empty string and a false number are values like any other. Only a property that was never
  // set is missing from the form, so testing for emptiness or truth instead of null would drop
  // both.
  kr::send(command, sel::setAppOrWebsiteName_, KR_STR(""));
  kr::send(command, sel::setShouldPromptForAuthentication_, kr::falseNumber());
  EXPECT_TRUE(kr::send(command, sel::dictionary)
                  ->isEqualToDictionary(formOf({{KR_STR("class"), KR_STR("HJSettingShowPassword")},
                                                {KR_STR("appOrWebsiteName"), KR_STR("")},
                                                {KR_STR("shouldPromptForAuthentication"), kr::falseNumber()}}).get()));
}

TEST(ShowPasswordCommand, IsMadeBackFromItsDictionaryForm) {
  kr::AutoreleaseScope scope;
  kr::Strong<HJSettingShowPassword> original = kr::create<HJSettingShowPassword>();
  kr::send(original, sel::setSpokenAppOrWebsiteName_, KR_STR("Bank"));
  kr::send(original, sel::setAppOrWebsiteName_, KR_STR("Bank app"));
  kr::send(original, sel::setAppBundleId_, KR_STR("com.bank.app"));
  kr::send(original, sel::setShouldPromptForAuthentication_, kr::trueNumber());

  KRDictionary* form = kr::send(original, sel::dictionary);
  kr::Strong<HJSettingShowPassword> copy = kr::create<HJSettingShowPassword>(sel::initWithDictionary_, form);
  ASSERT_TRUE(copy);
  // Comparing the two forms covers all four properties at once; the accessors below then confirm
  // that the values reached the object's own properties.
  EXPECT_TRUE(kr::send(copy, sel::dictionary)->isEqualToDictionary(form));
  EXPECT_EQ(copy->spokenAppOrWebsiteName()->text(), "Bank");
  // Compares pointers, so the number must come back as the same shared object and not as an equal
  // one.
  EXPECT_EQ(copy->shouldPromptForAuthentication(), kr::trueNumber());

  // A null form is accepted and gives a command with nothing set, unlike a form with a value of
  // the wrong class, which gives no command at all.
  kr::Strong<HJSettingShowPassword> empty = kr::create<HJSettingShowPassword>(sel::initWithDictionary_, nullptr);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->spokenAppOrWebsiteName(), nullptr);
  EXPECT_EQ(empty->shouldPromptForAuthentication(), nullptr);
}

// The parameter is the key whose value gets the wrong class.
class ShowPasswordFormWithWrongValue : public testing::TestWithParam<const char*> {};

TEST_P(ShowPasswordFormWithWrongValue, MakesNoCommandAndSaysWhy) {
  kr::AutoreleaseScope scope;
  // Made a std::string so that the comparison below looks at the text and not at the address of
  // the literal.
  std::string key = GetParam();
  // Strings where a number belongs, and a number where a string belongs.
  KRObject* wrong = key == "shouldPromptForAuthentication" ? static_cast<KRObject*>(KR_STR("no"))
                                                           : static_cast<KRObject*>(kr::trueNumber());
  // The bad entry is the only one, so the refusal and its diagnostic can only be about this key.
  kr::Strong<KRDictionary> form = formOf({{kr::constantString(key), wrong}});
  testing::internal::CaptureStderr();
  kr::Strong<HJSettingShowPassword> command = kr::create<HJSettingShowPassword>(sel::initWithDictionary_, form.get());
  std::string diagnostic = testing::internal::GetCapturedStderr();
  // The initializer answers null, so creation yields an empty reference rather than a partly
  // filled command.
  EXPECT_FALSE(command);
  EXPECT_NE(diagnostic.find("\"" + key + "\""), std::string::npos) << diagnostic;
  // The diagnostic names the class the value really has, next to the quoted key checked above.
  EXPECT_NE(diagnostic.find(wrong->isa()->name()), std::string::npos) << diagnostic;
}

INSTANTIATE_TEST_SUITE_P(EachValue, ShowPasswordFormWithWrongValue,
                         testing::Values("spokenAppOrWebsiteName", "appOrWebsiteName", "appBundleId",
                                         "shouldPromptForAuthentication"));

TEST(ShowPasswordCommand, WithoutAPlugInReportsThatNothingHandlesIt) {
  kr::AutoreleaseScope scope;
  kr::Strong<HJSettingShowPassword> command = kr::create<HJSettingShowPassword>();
  // Passed only to show that it is left alone: the failure must be reported without asking the
  // helper to open anything.
  kr::Strong<YPRecordingServiceHelper> helper = kr::create<YPRecordingServiceHelper>();
  auto results = collectResults([&](kr::ServiceCompletion* completion) {
    kr::send(command, sel::performWithCompletion_serviceHelper_, completion, helper.get());
  });
  // Exactly one result, so the completion was neither dropped nor called twice; this also guards
  // the indexing that follows.
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0]);
  EXPECT_EQ(kr::describe(results[0]->objectForKey(KR_STR("class"))), "HJCommandFailed");
  // Only the presence of a reason is checked, which leaves its wording free to change.
  EXPECT_NE(results[0]->objectForKey(KR_STR("reason")), nullptr);
  EXPECT_TRUE(helper->requestedURLs().empty());
}

TEST(ShowPasswordCommand, PerformWithCompletionIsTheServicedPerformWithoutAHelper) {
  kr::AutoreleaseScope scope;
  HelperSeen seen;
  helperSeen = &seen;
  // The class is known here only through its getter, so alloc and init are sent one after the
  // other instead of going through kr::create with a C++ type.
  kr::Strong<KRObject> object = kr::send(KR_CLASS_GETTER(HelperNotingShowPassword)(), sel::alloc);
  kr::Strong<KRObject> command = kr::send(object, sel::init);
  auto results = collectResults(
      [&](kr::ServiceCompletion* completion) { kr::send(command, sel::performWithCompletion_, completion); });
  // Cleared before the local record goes out of scope, so the pointer never dangles. The record
  // itself can still be read below.
  helperSeen = nullptr;
  EXPECT_EQ(seen.calls, 1) << "sent by name, so the subclass's method answers";
  // Null here replaces the marker the field started with, so the forwarding passed a null helper
  // explicitly.
  EXPECT_EQ(seen.helper, nullptr);
  EXPECT_EQ(results.size(), 1u);
}

TEST(ServiceProtocols, DescribeTheCommandAndHelperInterfaces) {
  KRProtocol* command = KR_PROTOCOL_OBJECT(YPServiceCommand);
  EXPECT_TRUE(command->refines(KR_PROTOCOL_OBJECT(KRObject)));
  // The type strings give the return type first and then the arguments: v is void, @ an object, @?
  // a closure and B a boolean. So "v@?@" returns nothing and takes a closure and an object.
  struct Expected {
    const char* name;
    const char* types;
  } methods[] = {{"performWithCompletion:", "v@?"},
                 {"performWithCompletion:serviceHelper:", "v@?@"},
                 {"initWithDictionary:", "@@"}};
  for (const Expected& expected : methods) {
    const kr::ProtocolMethodDescription* method = command->method(expected.name, false);
    ASSERT_NE(method, nullptr) << expected.name;
    // Optional methods let a class adopt the protocol without implementing each of them, so a
    // caller cannot take their presence for granted.
    EXPECT_FALSE(method->required) << expected.name;
    EXPECT_EQ(method->types, expected.types) << expected.name;
  }
  const kr::ProtocolMethodDescription* open = KR_PROTOCOL_OBJECT(YPServiceHelper)->method("openSensitiveURL:", false);
  // A failed lookup gives null, and the type string is read through this pointer next.
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->types, "B@");
  // Describing the interface is not enough: the concrete classes must also declare that they adopt
  // it.
  EXPECT_TRUE(kr::classConformsTo(HJSettingShowPassword::classObject(), command));
  EXPECT_TRUE(kr::classConformsTo(YPRecordingServiceHelper::classObject(), KR_PROTOCOL_OBJECT(YPServiceHelper)));
}

// ---- YPRecordingServiceHelper -------------------------------------------------------------

TEST(RecordingServiceHelper, RecordsEveryRequestAndAnswersAsTold) {
  kr::AutoreleaseScope scope;
  kr::Strong<YPRecordingServiceHelper> helper = kr::create<YPRecordingServiceHelper>();
  kr::Weak<KRURL> first;
  {
    // Closes before the check below, so any autoreleased reference to the URL made during the
    // request is gone by then.
    kr::AutoreleaseScope inner;
    kr::Strong<KRURL> url = KRURL::make("passwords://list?sender=Vonna");
    first = url.get();
    // A helper that has not been told otherwise answers yes.
    EXPECT_TRUE(kr::send(helper, sel::openSensitiveURL_, url.get()));
  }
  EXPECT_FALSE(first.load()) << "the helper keeps the URL's text, not the URL";
  // Changes only the answer. Requests made from here on are still recorded, as the full list at
  // the end shows.
  helper->setRefusesToOpen(true);
  EXPECT_FALSE(kr::send(helper, sel::openSensitiveURL_, KRURL::make("passwords://list?query=a").get()));
  // A null URL is a request too: it takes its place in the list as "(null)" rather than being
  // skipped.
  EXPECT_FALSE(kr::send(helper, sel::openSensitiveURL_, nullptr));
  // Compares the whole list, so order matters as well as content, and the first text has outlived
  // its URL.
  EXPECT_EQ(helper->requestedURLs(),
            (std::vector<std::string>{"passwords://list?sender=Vonna", "passwords://list?query=a", "(null)"}));
}

}  // namespace
