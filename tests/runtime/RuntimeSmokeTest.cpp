/*
 * Takes a small class hierarchy through the whole path of a message: methods are registered,
 * objects created, and sends answered by the object's real class. The sends reach an override, a
 * base method, a null receiver and a class object.
 */
#include <gtest/gtest.h>

#include "runtime/Autorelease.h"
#include "runtime/ClassDefinition.h"
#include "runtime/RootMessages.h"

KR_MESSAGE(speak, "speak", KRString*());

class Animal : public KRObject {
  KR_OBJECT(Animal);

 public:
  KRString* speak() { return KR_STR("..."); }
};
class Dog : public Animal {
  KR_OBJECT(Dog);

 public:
  KRString* speak() { return KR_STR("woof"); }
};
KR_CLASS(Animal, KRObject, kr::instanceMethod<&Animal::speak>(sel::speak))
KR_CLASS(Dog, Animal, kr::instanceMethod<&Dog::speak>(sel::speak))

TEST(RuntimeSmoke, SendReachesOverride) {
  kr::AutoreleaseScope scope;
  kr::Strong<Animal> dog = kr::create<Dog>();
  ASSERT_TRUE(dog);
  EXPECT_EQ(kr::send(dog, sel::speak)->text(), "woof");
  EXPECT_EQ(kr::send(kr::create<Animal>(), sel::speak)->text(), "...");
  EXPECT_STREQ(kr::send(dog, sel::class_)->name(), "Dog");
  EXPECT_TRUE(kr::send(dog, sel::isKindOfClass_, Animal::classObject()));
  Animal* none = nullptr;
  // A message to null gives null back and does not crash.
  EXPECT_EQ(kr::send(none, sel::speak), nullptr);
  // Searching from position 0 only makes this a prefix test; the address varies.
  EXPECT_EQ(kr::send(dog, sel::description)->text().rfind("<Dog: 0x", 0), 0u);
  EXPECT_EQ(kr::send(Dog::classObject(), sel::description)->text(), "Dog");
}
