// GlintoraFiltersViewController as the messaging app meets it: the class comes from the
// GlintoraFilters bundle in the staging tree, never from a link-time reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "GlintoraFilters/GlintoraFiltersViewController.h"
#include "support/ExportedVersionData.h"
#include "base/KRBundle.h"
#include "messages/FilterPicker.h"
#include "messages/TBMessagesAppViewController.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"

namespace {

// What happened during a transition, in order, as the parties saw it.
std::vector<std::string>& events() {
  // The delegate and the replaced base method both append here, so one list shows their order. It
  // outlives each test, which is why SetUp empties it.
  static std::vector<std::string> all;
  return all;
}

// Asks the controller at the moment of the call. The base replacement and the delegate both use
// it, so their lines show the state before and after the change.
std::string expandedText(KRObject* controller) {
  return kr::send(controller, sel::isExpanded) ? "expanded" : "not expanded";
}

// A presentation delegate that notes what the controller reports when it is told.
class RecordingPickerDelegate : public KRObject {
  KR_OBJECT(RecordingPickerDelegate);

 public:
  void filterPickerPresentationModeDidChange() {
    ++calls;
    // The state is read and turned into text during the callback. Reading it after the transition
    // would show only the final state and could not prove that the controller had updated itself
    // before telling the delegate.
    events().push_back("delegate told: layout " + std::to_string(kr::send(controller, sel::layoutPresentationStyle)) +
                       ", " + expandedText(controller));
  }
  KRObject* controller = nullptr;  // borrowed: the test keeps the controller alive
  int calls = 0;
};

}  // namespace

// Ties the selector to the C++ method and declares the conformance, so that the controller can
// reach the delegate by message.
KR_CLASS(RecordingPickerDelegate, KRObject, kr::conformsTo(KR_PROTOCOL_GETTER(GlintFilterPickerPresentationDelegate)),
         kr::instanceMethod<&RecordingPickerDelegate::filterPickerPresentationModeDidChange>(
             sel::filterPickerPresentationModeDidChange))

namespace {

// The lambda runs once, and its result is kept even when it is null. A bundle that does not load
// is therefore reported by the first test that asks, and later tests stop at their own null check
// without trying again.
KRClass* controllerClass() {
  static KRClass* const cls = [] {
    kr::Result<kr::Strong<KRBundle>> bundle = KRBundle::open(KR_GLINTORA_FILTERS_BUNDLE);
    if (!bundle) {
      ADD_FAILURE() << bundle.error().message();
      return static_cast<KRClass*>(nullptr);
    }
    // Objects autoreleased by the lookup are let go here. The property tests open no scope of
    // their own, and one of them may be the first caller.
    kr::AutoreleaseScope scope;
    kr::Result<KRClass*> principal = (*bundle)->findPrincipalClass();
    if (!principal) ADD_FAILURE() << "no principal class: " << principal.error().message();
    return principal.value_or(nullptr);
  }();
  return cls;
}

class GlintoraFiltersTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
    // controller without checking it.
    ASSERT_NE(controllerClass(), nullptr);
    events().clear();
    kr::Strong<KRObject> object = kr::send(controllerClass(), sel::alloc);
    // The controller kept is what init returns, not what alloc returned.
    controller_ = kr::send(object, sel::init);
    ASSERT_TRUE(controller_);
    delegate_ = kr::create<RecordingPickerDelegate>();
    // Only this direction is connected here. A test that wants the controller to know the delegate
    // sets it itself, so the tests without a delegate can use the same fixture.
    delegate_->controller = controller_.get();
  }
  // Sends the transition message straight to the controller, without going through
  // requestPresentationStyle.
  void transition(uint64_t style) { kr::send(controller_, sel::willTransitionToPresentationStyle_, style); }
  // Whether the getter reads `expected`; in a scope of its own, so that the read takes no lasting hold.
  bool delegateReads(KRObject* expected) {
    kr::AutoreleaseScope scope;
    return kr::send(controller_, sel::filterPickerPresentationDelegate) == expected;
  }

  // Declared first so that it is destroyed last: the delegate goes first, then the controller, and
  // only then are autoreleased objects let go.
  kr::AutoreleaseScope scope_;
  kr::Strong<KRObject> controller_;
  kr::Strong<RecordingPickerDelegate> delegate_;
};

TEST_F(GlintoraFiltersTest, IsAMessagesControllerThatHostsTheFilterPicker) {
  EXPECT_STREQ(controllerClass()->name(), "GlintoraFiltersViewController");
  EXPECT_EQ(controllerClass()->superclass(), TBMessagesAppViewController::classObject());
  EXPECT_TRUE(kr::classConformsTo(controllerClass(), KR_PROTOCOL_OBJECT(GlintoraFilterPickerHost)));
  for (const kr::ProtocolMethodDescription& method : KR_PROTOCOL_OBJECT(GlintoraFilterPickerHost)->methods()) {
    EXPECT_TRUE(method.required) << method.name;
    // The lookup also finds inherited methods, so finding one is not enough; its owner is compared
    // as well.
    auto own = kr::findMethod(controllerClass(), kr::selectorNamed(method.name));
    ASSERT_TRUE(own) << method.name;
    EXPECT_EQ(own->owner, controllerClass()) << method.name << " is the controller's own";
  }
}

TEST_F(GlintoraFiltersTest, ExportsItsVersionData) {
  std::optional<ExportedVersionData> data =
      exportedVersionData(std::string(KR_GLINTORA_FILTERS_BUNDLE) + "/GlintoraFilters", "GlintoraFilters");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->whatString, "@(#)PROGRAM:GlintoraFilters  PROJECT:Prismoth-300.3.74\n");
  // The text carries 300.3.74, while the number holds only 300.3, since a floating-point value has
  // no room for a second point. The comparison is exact.
  EXPECT_EQ(data->number, 300.3);
}

TEST_F(GlintoraFiltersTest, KeepsItsInstanceVariablesInTheirOrder) {
  std::vector<std::pair<std::string, std::string>> ivars;
  for (const kr::InstanceVariableDescription& ivar : kr::ownInstanceVariables(controllerClass()))
    ivars.emplace_back(ivar.name, ivar.typeName);
  // Comparing whole lists makes an added, missing or reordered variable fail.
  // layoutPresentationStyle is absent because it has no storage, as its attributes below also
  // show.
  EXPECT_EQ(ivars, (std::vector<std::pair<std::string, std::string>>{{"_isExpanded", "B"},
                                                                     {"filterPickerPresentationDelegate", "KRObject"}}));
}

// One expected declaration. protocolName is empty when the property's type names no protocol, and
// attributes is the complete text that attributesText() has to give, including the storage if
// there is any.
struct PropertyCase {
  const char* name;
  const char* type;
  const char* protocolName;
  const char* attributes;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the raw
// bytes of the struct.
void PrintTo(const PropertyCase& row, std::ostream* out) { *out << row.name; }

// Not built on GlintoraFiltersTest, since these checks read only the class and need no controller;
// the test therefore checks the class for null itself.
class GlintoraFiltersProperty : public testing::TestWithParam<PropertyCase> {};

TEST_P(GlintoraFiltersProperty, IsDeclaredByTheClassAsTheProtocolDeclaresIt) {
  ASSERT_NE(controllerClass(), nullptr);
  const PropertyCase& row = GetParam();
  std::optional<kr::PropertyDescription> declared = kr::findProperty(controllerClass(), row.name);
  ASSERT_TRUE(declared);
  EXPECT_EQ(declared->type, row.type);
  EXPECT_EQ(declared->protocolName, row.protocolName);
  EXPECT_EQ(declared->attributesText(), row.attributes);
  // The declaration only describes its methods: the class must define each one it names.
  EXPECT_TRUE(kr::respondsTo(controllerClass(), kr::selectorNamed(declared->getter))) << declared->getter;
  // A read-only property has no setter to look for; layoutPresentationStyle is the one such row.
  if (!declared->readOnly) {
    EXPECT_TRUE(kr::respondsTo(controllerClass(), kr::selectorNamed(declared->setter))) << declared->setter;
  }
  // Empty storage means that the value is computed, so there is no instance variable to find.
  if (!declared->storage.empty()) {
    EXPECT_TRUE(kr::findInstanceVariable(controllerClass(), declared->storage)) << declared->storage;
  }
  const kr::PropertyDescription* inProtocol = KR_PROTOCOL_OBJECT(GlintoraFilterPickerHost)->property(row.name);
  if (std::string(row.name) == "isExpanded") {
    EXPECT_EQ(inProtocol, nullptr) << "isExpanded is the class's own";
  } else {
    ASSERT_NE(inProtocol, nullptr);
    // A protocol declares no storage, so the class's storage is added to the protocol's text
    // before comparing. For filterPickerPresentationDelegate that appends ", stored in
    // filterPickerPresentationDelegate"; for layoutPresentationStyle nothing is added and the two
    // texts must already be equal.
    EXPECT_EQ(inProtocol->attributesText() + (declared->storage.empty() ? "" : ", stored in " + declared->storage),
              declared->attributesText());
  }
}

// The lambda at the end turns each row's name into the test's suffix, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Interface, GlintoraFiltersProperty,
    testing::Values(PropertyCase{"isExpanded", "B", "",
                                 "assign, nonatomic, read-write, getter isExpanded, setter setIsExpanded:, stored in "
                                 "_isExpanded"},
                    PropertyCase{"filterPickerPresentationDelegate", "@", "GlintFilterPickerPresentationDelegate",
                                 "weak, nonatomic, read-write, getter filterPickerPresentationDelegate, setter "
                                 "setFilterPickerPresentationDelegate:, stored in filterPickerPresentationDelegate"},
                    PropertyCase{"layoutPresentationStyle", "Q", "",
                                 "assign, nonatomic, read-only, getter layoutPresentationStyle"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlintoraFiltersTest, StartsNotExpandedWithoutADelegate) {
  EXPECT_FALSE(kr::send(controller_, sel::isExpanded));
  EXPECT_EQ(kr::send(controller_, sel::layoutPresentationStyle), 0u);
  EXPECT_TRUE(delegateReads(nullptr));
}

// expanded is the state expected after the transition to style; the test starts from its opposite.
struct TransitionCase {
  const char* name;
  uint64_t style;
  bool expanded;
};
void PrintTo(const TransitionCase& row, std::ostream* out) { *out << row.name; }

// Takes the controller, the delegate and the emptied event list from the shared fixture and adds
// only the parameter.
class GlintoraFiltersTransition : public GlintoraFiltersTest, public testing::WithParamInterface<TransitionCase> {};

// The base's handling runs first and sees the old state; the delegate then sees the new one.
TEST_P(GlintoraFiltersTransition, SetsTheStateAfterTheBaseAndBeforeTheDelegate) {
  const TransitionCase& row = GetParam();
  // Starting from the opposite state makes the change visible in each row. If the state were
  // already right, the base and the delegate would report the same thing and the order could not
  // be told.
  kr::send(controller_, sel::setIsExpanded_, !row.expanded);
  kr::send(controller_, sel::setFilterPickerPresentationDelegate_, delegate_.get());
  // Stands in for the base's method while this object lives. The controller's own override still
  // runs, and its call to the base lands in this lambda, which notes the state it finds.
  kr::ScopedMethodReplacement base(TBMessagesAppViewController::classObject(), sel::willTransitionToPresentationStyle_,
                                   [](KRObject* self, uint64_t style) {
                                     events().push_back("base: style " + std::to_string(style) + ", " +
                                                        expandedText(self));
                                   });
  transition(row.style);

  // The layout follows the expanded state and not the style's number. For Greatest the events are
  // "base: style 18446744073709551615, expanded" and then "delegate told: layout 0, not expanded".
  std::string layout = row.expanded ? "1" : "0";
  EXPECT_EQ(events(), (std::vector<std::string>{
                          "base: style " + std::to_string(row.style) + ", " + (row.expanded ? "not expanded" : "expanded"),
                          "delegate told: layout " + layout + ", " + (row.expanded ? "expanded" : "not expanded")}));
  EXPECT_EQ(kr::send(controller_, sel::isExpanded), row.expanded);
  EXPECT_EQ(kr::send(controller_, sel::layoutPresentationStyle), row.expanded ? 1u : 0u);
}

// Greatest shows that only the expanded style itself counts as expanded: a controller that
// compared with "at least" would pass the Expanded row and fail this one.
INSTANTIATE_TEST_SUITE_P(Styles, GlintoraFiltersTransition,
                         testing::Values(TransitionCase{"Compact", TBMessagesAppPresentationStyleCompact, false},
                                         TransitionCase{"Expanded", TBMessagesAppPresentationStyleExpanded, true},
                                         TransitionCase{"Transcript", TBMessagesAppPresentationStyleTranscript, false},
                                         TransitionCase{"Greatest", std::numeric_limits<uint64_t>::max(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Goes through requestPresentationStyle, so the base's real path has to lead to the controller's
// override. The second request repeats the style already set and must still produce a call.
TEST_F(GlintoraFiltersTest, TellsTheDelegateAtEveryTransitionAlsoToTheSameStyle) {
  kr::send(controller_, sel::setFilterPickerPresentationDelegate_, delegate_.get());
  kr::send(controller_, sel::requestPresentationStyle_, TBMessagesAppPresentationStyleExpanded);
  kr::send(controller_, sel::requestPresentationStyle_, TBMessagesAppPresentationStyleExpanded);
  kr::send(controller_, sel::requestPresentationStyle_, TBMessagesAppPresentationStyleTranscript);
  EXPECT_EQ(delegate_->calls, 3);
  EXPECT_EQ(events(), (std::vector<std::string>{"delegate told: layout 1, expanded", "delegate told: layout 1, expanded",
                                                "delegate told: layout 0, not expanded"}));
  EXPECT_EQ(kr::send(controller_, sel::presentationStyle), TBMessagesAppPresentationStyleTranscript)
      << "the base still takes on the style";
}

TEST_F(GlintoraFiltersTest, HoldsItsDelegateWeaklyAndGoesOnWithoutIt) {
  kr::send(controller_, sel::setFilterPickerPresentationDelegate_, delegate_.get());
  EXPECT_TRUE(delegateReads(delegate_.get()));
  EXPECT_EQ(kr::strongCount(delegate_.get()), 1u) << "setting the delegate takes no hold on it";
  // The fixture's hold was the only one, so this destroys the delegate. The controller must then
  // read null, not an old pointer.
  delegate_ = nullptr;
  EXPECT_TRUE(delegateReads(nullptr));

  // The transition has to survive the lost delegate: the state still changes, and no event is
  // added.
  transition(TBMessagesAppPresentationStyleExpanded);
  EXPECT_TRUE(kr::send(controller_, sel::isExpanded));
  EXPECT_TRUE(events().empty());
}

// Here no delegate was ever set, unlike the test above, where one was set and then destroyed. Both
// directions are tried, so a flag that is only ever switched on would fail.
TEST_F(GlintoraFiltersTest, TransitionsWithoutAnyDelegateStillUpdateTheState) {
  transition(TBMessagesAppPresentationStyleExpanded);
  EXPECT_EQ(kr::send(controller_, sel::layoutPresentationStyle), 1u);
  transition(TBMessagesAppPresentationStyleCompact);
  EXPECT_EQ(kr::send(controller_, sel::layoutPresentationStyle), 0u);
}

// The layout is derived from the flag, so it follows the setter at once; telling the delegate
// belongs to the transition alone.
TEST_F(GlintoraFiltersTest, SettingTheStateDirectlyTellsNoOne) {
  kr::send(controller_, sel::setFilterPickerPresentationDelegate_, delegate_.get());
  kr::send(controller_, sel::setIsExpanded_, true);
  EXPECT_EQ(kr::send(controller_, sel::layoutPresentationStyle), 1u);
  kr::send(controller_, sel::setIsExpanded_, false);
  EXPECT_EQ(kr::send(controller_, sel::layoutPresentationStyle), 0u);
  EXPECT_EQ(delegate_->calls, 0);
}

TEST_F(GlintoraFiltersTest, LetsGoOfItsDelegateWhenDestroyed) {
  kr::send(controller_, sel::setFilterPickerPresentationDelegate_, delegate_.get());
  controller_ = nullptr;
  // The count is 1 before and after. A higher count would mean a hold left behind, and a lower one
  // that the controller released a hold it had never taken.
  EXPECT_EQ(kr::strongCount(delegate_.get()), 1u);
}

}  // namespace
