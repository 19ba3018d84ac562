// Declared properties: a class and a protocol say what they expose, and a host reads it back.
#include <gtest/gtest.h>

#include "base/KRString.h"
#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

KR_MESSAGE(propertyTestTitle, "propertyTestTitle", KRString*());
KR_MESSAGE(setPropertyTestTitle_, "setPropertyTestTitle:", void(KRString*));
KR_MESSAGE(propertyTestDelegate, "propertyTestDelegate", KRObject*());
KR_MESSAGE(setPropertyTestDelegate_, "setPropertyTestDelegate:", void(KRObject*));
KR_MESSAGE(isPropertyTestOn, "isPropertyTestOn", bool());
KR_MESSAGE(setPropertyTestOn_, "setPropertyTestOn:", void(bool));
KR_MESSAGE(propertyTestCount, "propertyTestCount", uint64_t());
KR_MESSAGE(propertyTestSerial, "propertyTestSerial", int64_t());

KR_DECLARE_PROTOCOL(PropertyTestListener);
KR_DECLARE_PROTOCOL(PropertyTestSource);
KR_DECLARE_PROTOCOL(PropertyTestCountingSource);

KR_PROTOCOL(PropertyTestListener, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)))
KR_PROTOCOL(PropertyTestSource, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)),
            kr::requiredInstanceMethod(sel::propertyTestDelegate),
            kr::protocolProperty(kr::property("propertyTestDelegate", sel::propertyTestDelegate,
                                              sel::setPropertyTestDelegate_)
                                     .weak()
                                     .nonatomic()
                                     .conformingTo(KR_PROTOCOL_GETTER(PropertyTestListener))))
KR_PROTOCOL(PropertyTestCountingSource, kr::baseProtocol(KR_PROTOCOL_GETTER(PropertyTestSource)),
            kr::protocolProperty(kr::readOnlyProperty("propertyTestCount", sel::propertyTestCount)))

namespace {

class PropertyHolder : public KRObject {
  KR_OBJECT(PropertyHolder);

 public:
  KRString* title() const { return title_; }
  void setTitle(KRString* title) { title_ = title; }
  bool isOn() const { return on_; }
  void setOn(bool on) { on_ = on; }
  uint64_t count() const { return on_ ? 1 : 0; }

  kr::Strong<KRString> title_;
  bool on_ = false;
};

class PropertyHolderChild : public PropertyHolder {
  KR_OBJECT(PropertyHolderChild);

 public:
  int64_t serial() const { return 7; }
};

}  // namespace

KR_CLASS(PropertyHolder, KRObject, kr::conformsTo(KR_PROTOCOL_GETTER(PropertyTestCountingSource)),
         kr::instanceVariable<&PropertyHolder::title_>("_title"), kr::instanceVariable<&PropertyHolder::on_>("_on"),
         kr::instanceMethod<&PropertyHolder::title>(sel::propertyTestTitle),
         kr::instanceMethod<&PropertyHolder::setTitle>(sel::setPropertyTestTitle_),
         kr::instanceMethod<&PropertyHolder::isOn>(sel::isPropertyTestOn),
         kr::instanceMethod<&PropertyHolder::setOn>(sel::setPropertyTestOn_),
         kr::instanceMethod<&PropertyHolder::count>(sel::propertyTestCount),
         kr::declaredProperty(kr::property("propertyTestTitle", sel::propertyTestTitle, sel::setPropertyTestTitle_)
                                  .copied()
                                  .storedIn("_title")),
         kr::declaredProperty(kr::property("on", sel::isPropertyTestOn, sel::setPropertyTestOn_)
                                  .nonatomic()
                                  .storedIn("_on")),
         kr::declaredProperty(kr::readOnlyProperty("propertyTestCount", sel::propertyTestCount).nonatomic()))
KR_CLASS(PropertyHolderChild, PropertyHolder, kr::instanceMethod<&PropertyHolderChild::serial>(sel::propertyTestSerial),
         kr::declaredProperty(kr::readOnlyProperty("propertyTestSerial", sel::propertyTestSerial)))

namespace {

struct PropertyCase {
  const char* name;
  kr::PropertyDescription expected;
};
void PrintTo(const PropertyCase& row, std::ostream* out) { *out << row.name; }

void expectSame(const kr::PropertyDescription& seen, const kr::PropertyDescription& expected) {
  EXPECT_EQ(seen.name, expected.name);
  EXPECT_EQ(seen.type, expected.type);
  EXPECT_EQ(seen.className, expected.className);
  EXPECT_EQ(seen.protocolName, expected.protocolName);
  EXPECT_EQ(seen.ownership, expected.ownership);
  EXPECT_EQ(seen.nonatomic, expected.nonatomic);
  EXPECT_EQ(seen.readOnly, expected.readOnly);
  EXPECT_EQ(seen.getter, expected.getter);
  EXPECT_EQ(seen.setter, expected.setter);
  EXPECT_EQ(seen.storage, expected.storage);
}

using kr::PropertyOwnership;

class ClassProperties : public testing::TestWithParam<PropertyCase> {};

TEST_P(ClassProperties, ReadBackAsDeclared) {
  std::optional<kr::PropertyDescription> seen = kr::findProperty(PropertyHolderChild::classObject(), GetParam().name);
  ASSERT_TRUE(seen);
  expectSame(*seen, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Holder, ClassProperties,
    testing::Values(
        PropertyCase{"propertyTestTitle",
                     {"propertyTestTitle", "@", "KRString", "", PropertyOwnership::Copy, false, false,
                      "propertyTestTitle", "setPropertyTestTitle:", "_title"}},
        // The getter's name differs from the property's, and a plain value is assigned.
        PropertyCase{"on",
                     {"on", "B", "", "", PropertyOwnership::Assign, true, false, "isPropertyTestOn",
                      "setPropertyTestOn:", "_on"}},
        PropertyCase{"propertyTestCount",
                     {"propertyTestCount", "Q", "", "", PropertyOwnership::Assign, true, true, "propertyTestCount", "",
                      ""}},
        PropertyCase{"propertyTestSerial",
                     {"propertyTestSerial", "q", "", "", PropertyOwnership::Assign, false, true, "propertyTestSerial",
                      "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PropertyLookup, SearchesTheClassChainAndListsOwnInOrder) {
  EXPECT_FALSE(kr::findProperty(PropertyHolder::classObject(), "propertyTestSerial"));
  EXPECT_FALSE(kr::findProperty(PropertyHolderChild::classObject(), "propertyTestDelegate"))
      << "a property of an adopted protocol is the protocol's, until the class declares it";
  EXPECT_FALSE(kr::findProperty(nullptr, "on"));

  std::vector<std::string> names;
  for (const kr::PropertyDescription& property : kr::ownProperties(PropertyHolder::classObject()))
    names.push_back(property.name);
  EXPECT_EQ(names, (std::vector<std::string>{"propertyTestTitle", "on", "propertyTestCount"}));
  EXPECT_EQ(kr::ownProperties(PropertyHolderChild::classObject()).size(), 1u);
}

TEST(ProtocolProperties, AreTheProtocolsOwnAndNameTheObjectsProtocol) {
  KRProtocol* source = KR_PROTOCOL_OBJECT(PropertyTestSource);
  ASSERT_EQ(source->properties().size(), 1u);
  const kr::PropertyDescription* delegate = source->property("propertyTestDelegate");
  ASSERT_NE(delegate, nullptr);
  expectSame(*delegate, {"propertyTestDelegate", "@", "KRObject", "PropertyTestListener", PropertyOwnership::Weak,
                         true, false, "propertyTestDelegate", "setPropertyTestDelegate:", ""});
  EXPECT_EQ(delegate->attributesText(),
            "weak, nonatomic, read-write, getter propertyTestDelegate, setter setPropertyTestDelegate:");

  KRProtocol* counting = KR_PROTOCOL_OBJECT(PropertyTestCountingSource);
  EXPECT_EQ(counting->property("propertyTestDelegate"), nullptr) << "a base protocol's property is the base's";
  ASSERT_NE(counting->property("propertyTestCount"), nullptr);
  EXPECT_TRUE(counting->property("propertyTestCount")->readOnly);
  EXPECT_EQ(counting->property("propertyTestCount")->attributesText(),
            "assign, atomic, read-only, getter propertyTestCount");
}

}  // namespace
