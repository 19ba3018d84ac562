// Sends by name through the class chain: overrides, base implementations, class methods, and
// the class objects and registry that they go through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <string>

#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/RootMessages.h"

// Declares a small family of classes whose methods return distinct numbers, so that the result of
// a send tells which implementations ran. The KR_CLASS lines bind messages to member functions,
// static functions and free functions. The tests then reach those methods through sends to
// instances and to class objects, and compare the answers with what the registry, the class
// objects and the method descriptions report. Instance methods are found along the class chain,
// class methods along the parallel chain of metaclasses.
KR_MESSAGE(legCount, "legCount", int32_t());
KR_MESSAGE(lineage, "lineage", int32_t());
KR_MESSAGE(sumOfCount_, "sumOfCount:", int32_t(int32_t, ...));
KR_MESSAGE(speciesCode, "speciesCode", int32_t());
KR_MESSAGE(heavierThan_by_, "heavierThan:by:", bool(KRObject*, double));

namespace {

// Animal <- Dog <- Puppy, where Puppy overrides lineage but not legCount.
class Animal : public KRObject {
  KR_OBJECT(Animal);

 public:
  int32_t legCount() { return 0; }
  int32_t lineage() { return 1; }
  double weight = 1.0;
  static int32_t speciesCode(KRClass*) { return 100; }
};

class Dog : public Animal {
  KR_OBJECT(Dog);

 public:
  int32_t legCount() { return 4; }
  int32_t lineage() { return 10 + kr::sendSuper(this, sel::lineage); }
  static int32_t speciesCode(KRClass* self) {
    // The receiver here is a class object, so the class to start above is Dog's metaclass, not
    // Dog. It is named outright rather than taken from self: when Puppy inherits this method, self
    // is Puppy, but the search must still begin above Dog. Both therefore answer 200 + 100 = 300.
    return 200 + kr::sendSuper(self, Dog::classObject()->metaclass(), sel::speciesCode);
  }
};

class Puppy : public Dog {
  KR_OBJECT(Puppy);

 public:
  int32_t lineage() { return 100 + kr::sendSuper(this, sel::lineage); }
};

// A free function can serve as a method, with the receiver as its first parameter. The cast result
// is tested before its weight is read, so a null argument answers false.
bool heavierThan(Animal* self, KRObject* other, double margin) {
  auto* animal = kr::objectCast<Animal>(other);
  return animal && self->weight > animal->weight + margin;
}

// The count must equal the number of int32_t values that follow, because va_arg cannot tell where
// they end. A count of 0 reads none and gives 0.
int32_t sumOfCount(KRObject*, int32_t count, ...) {
  va_list values;
  va_start(values, count);
  int32_t sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += va_arg(values, int32_t);
  va_end(values);
  return sum;
}

}  // namespace

KR_CLASS(Animal, KRObject, kr::instanceMethod<&Animal::legCount>(sel::legCount),
         kr::instanceMethod<&Animal::lineage>(sel::lineage),
         kr::instanceMethod<&heavierThan>(sel::heavierThan_by_),
         kr::variadicInstanceMethod<&sumOfCount>(sel::sumOfCount_),
         kr::classMethod<&Animal::speciesCode>(sel::speciesCode))
KR_CLASS(Dog, Animal, kr::instanceMethod<&Dog::legCount>(sel::legCount),
         kr::instanceMethod<&Dog::lineage>(sel::lineage), kr::classMethod<&Dog::speciesCode>(sel::speciesCode))
KR_CLASS(Puppy, Dog, kr::instanceMethod<&Puppy::lineage>(sel::lineage))

namespace {

struct OverrideCase {
  const char* name;
  // Holds the accessor rather than the class object, so the class is asked for only when the test
  // body runs.
  KRClass* (*cls)();
  int32_t legs;
  int32_t lineage;
};
// googletest finds this overload by argument-dependent lookup and prints the row's name in place
// of its raw bytes.
void PrintTo(const OverrideCase& row, std::ostream* out) { *out << row.name; }

class SendByName : public testing::TestWithParam<OverrideCase> {};

TEST_P(SendByName, ReachesTheNearestImplementationInTheClassChain) {
  // Held as a plain KRObject, so the static type says nothing about which class should answer.
  kr::Strong<KRObject> object = kr::send(GetParam().cls(), sel::alloc);
  ASSERT_TRUE(object);
  // Twice: the second answer comes from the dispatch table that the first one filled.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(kr::send(object, sel::legCount), GetParam().legs);
    EXPECT_EQ(kr::send(object, sel::lineage), GetParam().lineage);
  }
}

// lineage sums one digit per class whose implementation ran: sendSuper must start above the
// class that calls it, not above the receiver's class, or Puppy's chain would loop or skip.
INSTANTIATE_TEST_SUITE_P(Classes, SendByName,
                         testing::Values(OverrideCase{"Animal", &Animal::classObject, 0, 1},
                                         OverrideCase{"Dog", &Dog::classObject, 4, 11},
                                         OverrideCase{"Puppy", &Puppy::classObject, 4, 111}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SendByName, ReachesOverrideThroughAPointerOfTheBaseType) {
  kr::Strong<Animal> animal = kr::create<Puppy>();
  Animal* base = animal.get();
  // Puppy has no legCount of its own, so the 4 comes from Dog, one step up from the receiver's
  // class.
  EXPECT_EQ(kr::send(base, sel::legCount), 4);
  EXPECT_EQ(base->legCount(), 0) << "the C++ call is static; only the send is dynamic";
}

TEST(SendByName, PassesArgumentsOfEachKind) {
  kr::Strong<Animal> heavy = kr::create<Dog>();
  kr::Strong<Animal> light = kr::create<Animal>();
  heavy->weight = 30.0;
  // The light animal keeps the default weight of 1.0, so a margin of 10.0 compares 30 > 11, while
  // 29.5 compares 30 > 30.5 and fails.
  EXPECT_TRUE(kr::send(heavy, sel::heavierThan_by_, light.get(), 10.0));
  EXPECT_FALSE(kr::send(heavy, sel::heavierThan_by_, light.get(), 29.5));
  EXPECT_FALSE(kr::send(heavy, sel::heavierThan_by_, nullptr, 0.0));
  EXPECT_EQ(kr::send(light, sel::sumOfCount_, 3, 4, 5, 6), 15);
  EXPECT_EQ(kr::send(light, sel::sumOfCount_, 0), 0);
}

TEST(ClassMethods, AnswerSendsToTheClassObjectThroughTheMetaclassChain) {
  EXPECT_EQ(kr::send(Animal::classObject(), sel::speciesCode), 100);
  EXPECT_EQ(kr::send(Dog::classObject(), sel::speciesCode), 300);
  EXPECT_EQ(kr::send(Puppy::classObject(), sel::speciesCode), 300) << "inherited from Dog";
  kr::Strong<KRObject> instance = kr::create<Dog>();
  EXPECT_FALSE(kr::send(instance, sel::respondsToSelector_, sel::speciesCode.selector()))
      << "a class method is not an instance method";
}

TEST(ClassObjects, HaveNameBaseClassAndMetaclass) {
  KRClass* dog = Dog::classObject();
  EXPECT_STREQ(dog->name(), "Dog");
  EXPECT_EQ(dog->superclass(), Animal::classObject());
  EXPECT_FALSE(dog->isMetaclass());
  KRClass* meta = dog->metaclass();
  ASSERT_NE(meta, nullptr);
  EXPECT_TRUE(meta->isMetaclass());
  // A metaclass carries the name of its class, so the name alone does not tell the two apart;
  // isMetaclass does.
  EXPECT_STREQ(meta->name(), "Dog");
  EXPECT_EQ(meta->superclass(), Animal::classObject()->metaclass());
  EXPECT_EQ(dog->isa(), meta);
}

TEST(ClassObjects, RootMetaclassClosesTheChain) {
  KRClass* root = KRObject::classObject();
  KRClass* rootMeta = root->metaclass();
  EXPECT_EQ(root->superclass(), nullptr);
  EXPECT_EQ(rootMeta->superclass(), root) << "class objects answer the root's instance methods";
  // The root metaclass is its own metaclass, which ends the isa chain. Puppy's metaclass points
  // straight to it, not to the metaclass of Dog.
  EXPECT_EQ(rootMeta->metaclass(), rootMeta);
  EXPECT_EQ(Puppy::classObject()->metaclass()->metaclass(), rootMeta);
}

TEST(ClassRegistry, FindsEveryRegisteredClassByName) {
  EXPECT_EQ(kr::lookUpClass("Puppy"), Puppy::classObject());
  EXPECT_EQ(kr::lookUpClass("KRObject"), KRObject::classObject());
  EXPECT_EQ(kr::lookUpClass("NoSuchClass"), nullptr);
  EXPECT_EQ(kr::lookUpClass(""), nullptr);
  std::vector<std::string> names = kr::registeredClassNames();
  // A name that is absent gets the position names.size(). The first check thus proves that Puppy
  // is listed, and the chain of smaller positions below it proves the same for Dog, Animal and
  // KRObject.
  auto position = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  ASSERT_LT(position("Puppy"), static_cast<long>(names.size()));
  EXPECT_LT(position("KRObject"), position("Animal"));
  EXPECT_LT(position("Animal"), position("Dog")) << "a base class registers before its subclasses";
  EXPECT_LT(position("Dog"), position("Puppy"));
}

TEST(ClassRegistry, InstancesOfAClassFoundByNameAnswerItsMethods) {
  KRClass* cls = kr::lookUpClass("Dog");
  ASSERT_NE(cls, nullptr);
  kr::Strong<KRObject> dog = kr::send(cls, sel::alloc);
  ASSERT_TRUE(dog);
  EXPECT_EQ(dog->isa(), cls);
  EXPECT_EQ(kr::send(dog, sel::legCount), 4);
}

TEST(MethodDescriptions, CarryTheTypeEncodingOfTheirMessage) {
  auto legs = kr::findMethod(Puppy::classObject(), sel::legCount.selector());
  ASSERT_TRUE(legs);
  EXPECT_EQ(legs->types, "i");
  // The lookup starts at Puppy but reports the class that defines the method, so an inherited
  // method names its base class as owner.
  EXPECT_EQ(legs->owner, Dog::classObject());
  auto heavier = kr::findMethod(Dog::classObject(), sel::heavierThan_by_.selector());
  ASSERT_TRUE(heavier);
  // The encoding gives the result first and then the declared arguments, leaving out receiver and
  // selector: B for the bool, @ for the object, d for the double. A variadic message ends in two
  // dots, as in the sum below.
  EXPECT_EQ(heavier->types, "B@d");
  EXPECT_EQ(heavier->owner, Animal::classObject());
  auto sum = kr::findMethod(Animal::classObject(), sel::sumOfCount_.selector());
  ASSERT_TRUE(sum);
  EXPECT_EQ(sum->types, "ii..");
  auto species = kr::findMethod(Dog::classObject()->metaclass(), sel::speciesCode.selector());
  ASSERT_TRUE(species);
  EXPECT_EQ(species->owner, Dog::classObject()->metaclass());
  // Class methods are stored on the metaclass, so the same selector finds nothing when the search
  // starts at the class itself.
  EXPECT_FALSE(kr::findMethod(Dog::classObject(), sel::speciesCode.selector()));
}

TEST(MethodDescriptions, OwnMethodsListOnlyTheClassesOwn) {
  std::vector<kr::MethodDescription> methods = kr::ownMethods(Puppy::classObject());
  // Puppy also answers legCount and heavierThan:by:, but through its base classes, so lineage is
  // the one entry.
  ASSERT_EQ(methods.size(), 1u);
  EXPECT_STREQ(methods[0].selector->name, "lineage");
  EXPECT_EQ(methods[0].owner, Puppy::classObject());
}

}  // namespace
