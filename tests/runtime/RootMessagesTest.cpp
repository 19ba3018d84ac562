// The messages every object answers from the root class: identity, kind, abilities,
// making objects, equality, hashing and description.
#include <gtest/gtest.h>

#include <string>

#include "LifecycleProbe.h"
#include "base/KRString.h"
#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

KR_MESSAGE(initWithSize_, "initWithSize:", KRObject*(int32_t));
KR_MESSAGE(size, "size", int32_t());
KR_MESSAGE(vehicleDescribe, "vehicleDescribe", KRString*());

KR_DECLARE_PROTOCOL(RootTestMovable);
KR_DECLARE_PROTOCOL(RootTestSteerable);
// The chain is RootTestSteerable, RootTestMovable, KRObject. RootTestUnrelated has no base and no
// adopter, so conformance to it must be false.
KR_PROTOCOL(RootTestMovable, kr::baseProtocol(KR_PROTOCOL_GETTER(KRObject)))
KR_PROTOCOL(RootTestSteerable, kr::baseProtocol(KR_PROTOCOL_GETTER(RootTestMovable)))
KR_DECLARE_PROTOCOL(RootTestUnrelated);
KR_PROTOCOL(RootTestUnrelated)

namespace {

class Vehicle : public KRObject {
  KR_OBJECT(Vehicle);

 public:
  // Sizes below zero are refused: init gives null, and the half-made object goes away.
  KRObject* initWithSize(int32_t size) {
    if (size < 0) return nullptr;
    size_ = size;
    return this;
  }
  int32_t size() { return size_; }

 private:
  // A value that initWithSize: never stores, so an object made without it cannot be taken for one
  // with a size.
  int32_t size_ = -1;
};

// Adds no methods, so the size it answers is inherited from Vehicle. Its registration adopts
// RootTestSteerable, which Vehicle does not.
class Car : public Vehicle {
  KR_OBJECT(Car);
};

// Made by alloc/init; its destruction is observed through its LifecycleProbe base.
class RefusingProbe : public LifecycleProbe {
  KR_OBJECT(RefusingProbe);

 public:
  // The record comes in through a static because initWithSize: carries only the size. A test must
  // set it before creating a probe, since init dereferences it.
  static ProbeRecord* nextRecord;
  KRObject* initWithSize(int32_t size) {
    // Attached before the size is looked at, so that the destruction of a refused object is
    // recorded as well.
    attach(*nextRecord, "refused");
    return size < 0 ? nullptr : this;
  }
};
ProbeRecord* RefusingProbe::nextRecord = nullptr;

}  // namespace

KR_CLASS(Vehicle, KRObject, kr::instanceMethod<&Vehicle::initWithSize>(sel::initWithSize_),
         kr::instanceMethod<&Vehicle::size>(sel::size))
KR_CLASS(Car, Vehicle, kr::conformsTo(KR_PROTOCOL_GETTER(RootTestSteerable)))
KR_CLASS(RefusingProbe, LifecycleProbe, kr::instanceMethod<&RefusingProbe::initWithSize>(sel::initWithSize_))

namespace {

TEST(RootMessages, ClassAndSuperclassOfInstancesAndClasses) {
  kr::Strong<Car> car = kr::create<Car>();
  EXPECT_EQ(kr::send(car, sel::class_), Car::classObject());
  EXPECT_EQ(kr::send(car, sel::superclass), Vehicle::classObject());
  EXPECT_EQ(kr::send(Car::classObject(), sel::class_), Car::classObject()) << "a class's class is itself";
  EXPECT_EQ(kr::send(Car::classObject(), sel::superclass), Vehicle::classObject());
  // The root ends the chain, so its superclass is null.
  EXPECT_EQ(kr::send(KRObject::classObject(), sel::superclass), nullptr);
}

struct KindCase {
  const char* name;
  // Receiver and class are functions, not pointers, so that the objects are fetched when a test
  // runs and not when the table is built, before the first test.
  KRObject* (*receiver)();
  KRClass* (*cls)();
  bool expected;
};
void PrintTo(const KindCase& row, std::ostream* out) { *out << row.name; }

KRObject* aCar() {
  // The function returns a plain pointer that holds nothing. Making the car immortal keeps it
  // valid for each row that uses it, and the static makes it only once.
  static Car* const car = kr::immortal(kr::create<Car>());
  return car;
}
KRObject* aVehicle() {
  static Vehicle* const vehicle = kr::immortal(kr::create<Vehicle>());
  return vehicle;
}
// A class is itself an object, so it can stand as the receiver of a message.
KRObject* carClass() { return Car::classObject(); }

class IsKindOfClass : public testing::TestWithParam<KindCase> {};

TEST_P(IsKindOfClass, AnswersForTheClassAndItsBases) {
  EXPECT_EQ(kr::send(GetParam().receiver(), sel::isKindOfClass_, GetParam().cls()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IsKindOfClass,
    testing::Values(KindCase{"CarOfItsOwnClass", &aCar, &Car::classObject, true},
                    KindCase{"CarOfItsBase", &aCar, &Vehicle::classObject, true},
                    KindCase{"CarOfTheRoot", &aCar, &KRObject::classObject, true},
                    KindCase{"VehicleOfASubclass", &aVehicle, &Car::classObject, false},
                    KindCase{"CarOfAnUnrelatedClass", &aCar, &KRString::classObject, false},
                    // A class object is an instance of its metaclass, whose chain ends in the root class.
                    KindCase{"ClassObjectOfTheRoot", &carClass, &KRObject::classObject, true},
                    KindCase{"ClassObjectOfItself", &carClass, &Car::classObject, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RespondsCase {
  const char* name;
  KRObject* (*receiver)();
  // A function for the same reason as the receiver: the selector is looked up when the test runs.
  // The lambdas in the table capture nothing, so they convert to this pointer type.
  kr::Selector (*selector)();
  bool expected;
};
void PrintTo(const RespondsCase& row, std::ostream* out) { *out << row.name; }

class RespondsToSelector : public testing::TestWithParam<RespondsCase> {};

TEST_P(RespondsToSelector, AnswersWhetherTheReceiverImplementsTheMessage) {
  EXPECT_EQ(kr::send(GetParam().receiver(), sel::respondsToSelector_, GetParam().selector()), GetParam().expected);
}

// Instances and classes answer from separate sets of methods: size is true for a car and false for
// its class, alloc the other way round. The undeclared name still gets a selector, but no class
// implements it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RespondsToSelector,
    testing::Values(RespondsCase{"OwnMethod", &aVehicle, [] { return sel::size.selector(); }, true},
                    RespondsCase{"InheritedMethod", &aCar, [] { return sel::size.selector(); }, true},
                    RespondsCase{"RootMethod", &aCar, [] { return sel::description.selector(); }, true},
                    RespondsCase{"MissingMethod", &aCar, [] { return sel::vehicleDescribe.selector(); }, false},
                    RespondsCase{"NameNeverDeclared", &aCar, [] { return kr::selectorNamed("neverDeclared:"); }, false},
                    RespondsCase{"InstanceMethodAskedOfTheClass", &carClass, [] { return sel::size.selector(); }, false},
                    RespondsCase{"ClassMethodAskedOfTheClass", &carClass, [] { return sel::alloc.selector(); }, true},
                    RespondsCase{"ClassMethodAskedOfAnInstance", &aCar, [] { return sel::alloc.selector(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RootMessages, ConformsToProtocolThroughClassChainAndProtocolBases) {
  kr::Strong<Car> car = kr::create<Car>();
  kr::Strong<Vehicle> vehicle = kr::create<Vehicle>();
  EXPECT_TRUE(kr::send(car, sel::conformsToProtocol_, KR_PROTOCOL_OBJECT(RootTestSteerable)));
  EXPECT_TRUE(kr::send(car, sel::conformsToProtocol_, KR_PROTOCOL_OBJECT(RootTestMovable)))
      << "adopting a protocol adopts the protocols it refines";
  EXPECT_FALSE(kr::send(car, sel::conformsToProtocol_, KR_PROTOCOL_OBJECT(RootTestUnrelated)));
  // Adoption passes down the class chain, not up: Car's protocol says nothing about Vehicle.
  EXPECT_FALSE(kr::send(vehicle, sel::conformsToProtocol_, KR_PROTOCOL_OBJECT(RootTestSteerable)));
  EXPECT_TRUE(kr::send(vehicle, sel::conformsToProtocol_, KR_PROTOCOL_OBJECT(KRObject))) << "the root adopts it";
  // A class object answers for the protocols of its instances.
  EXPECT_TRUE(kr::send(Car::classObject(), sel::conformsToProtocol_, KR_PROTOCOL_OBJECT(RootTestMovable)));
  // A null protocol is answered with false.
  EXPECT_FALSE(kr::send(car, sel::conformsToProtocol_, nullptr));
}

TEST(RootMessages, AllocMakesAnInstanceOwnedByTheCaller) {
  // The strong reference takes the new object as its sole holder, so the count below is exactly 1.
  kr::Strong<KRObject> object = kr::send(Car::classObject(), sel::alloc);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->isa(), Car::classObject());
  EXPECT_EQ(kr::strongCount(object.get()), 1u);
  EXPECT_EQ(kr::send(object, sel::init), object.get()) << "the root's init hands back self";
}

TEST(RootMessages, CreateRunsTheInitMessageWithItsArguments) {
  // The argument goes on to initWithSize:, which replaces the starting -1 with 4. The count of 1
  // below shows that the self returned by init is not counted a second time.
  kr::Strong<Car> car = kr::create<Car>(sel::initWithSize_, 4);
  ASSERT_TRUE(car);
  EXPECT_EQ(kr::send(car, sel::size), 4);
  EXPECT_EQ(kr::strongCount(car.get()), 1u);
}

TEST(RootMessages, CreateGivesNullAndReleasesTheObjectWhenInitRefuses) {
  ProbeRecord record;
  RefusingProbe::nextRecord = &record;
  // With -1, init attaches the record and returns null. The object must be gone by the time create
  // returns, so the count is already 1 while refused is still in scope.
  kr::Strong<RefusingProbe> refused = kr::create<RefusingProbe>(sel::initWithSize_, -1);
  EXPECT_FALSE(refused);
  EXPECT_EQ(record.destroyedCount(), 1);
  kr::Strong<RefusingProbe> accepted = kr::create<RefusingProbe>(sel::initWithSize_, 1);
  EXPECT_TRUE(accepted);
  // Still 1: the accepted probe is alive until the reset below brings the count to 2.
  EXPECT_EQ(record.destroyedCount(), 1);
  accepted.reset();
  EXPECT_EQ(record.destroyedCount(), 2);
}

TEST(RootMessages, IsEqualAndHashFollowIdentity) {
  // Both cars stay alive to the end of the test, so they cannot share an address, and a hash taken
  // from identity has to differ between them.
  kr::Strong<Car> one = kr::create<Car>();
  kr::Strong<Car> other = kr::create<Car>();
  EXPECT_TRUE(kr::send(one, sel::isEqual_, one.get()));
  EXPECT_FALSE(kr::send(one, sel::isEqual_, other.get()));
  EXPECT_FALSE(kr::send(one, sel::isEqual_, nullptr));
  EXPECT_EQ(kr::send(one, sel::hash), kr::send(one, sel::hash));
  EXPECT_NE(kr::send(one, sel::hash), kr::send(other, sel::hash));
}

TEST(RootMessages, DescriptionNamesTheClassAndTheAddress) {
  // Opened before description is sent and kept open past the last use of the string, which comes
  // back as a plain pointer the test does not own.
  kr::AutoreleaseScope scope;
  kr::Strong<Car> car = kr::create<Car>();
  char expected[64];
  // The expected text is made from the same pointer, so the whole string can be compared. A 64-bit
  // address with its 0x takes at most 18 characters, 25 with the rest, well within the buffer.
  std::snprintf(expected, sizeof expected, "<Car: %p>", static_cast<void*>(car.get()));
  KRString* description = kr::send(car, sel::description);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->text(), expected);
  // A class describes itself by its bare name, with no brackets or address.
  EXPECT_EQ(kr::send(Car::classObject(), sel::description)->text(), "Car");
}

}  // namespace
