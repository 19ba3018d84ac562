// Adding, replacing and restoring methods of registered classes at run time, with the dispatch
// tables staying right: every send after a change sees it, in the class and below it.
#include <gtest/gtest.h>

#include "runtime/ClassDefinition.h"
#include "runtime/Introspection.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"

KR_MESSAGE(replacementTestValue, "replacementTestValue", int32_t());
KR_MESSAGE(replacementTestScaled_, "replacementTestScaled:", int32_t(int32_t));
KR_MESSAGE(replacementTestAdded, "replacementTestAdded", int32_t());
KR_MESSAGE(replacementTestMaker, "replacementTestMaker", int32_t());

namespace {

// ReplacementBase <- ReplacementMiddle <- ReplacementLeaf; only the base implements the messages.
class ReplacementBase : public KRObject {
  KR_OBJECT(ReplacementBase);

 public:
  int32_t value() { return 1; }
  int32_t scaled(int32_t factor) { return 10 * factor; }
  static int32_t maker(KRClass*) { return 5; }
};
class ReplacementMiddle : public ReplacementBase {
  KR_OBJECT(ReplacementMiddle);
};
class ReplacementLeaf : public ReplacementMiddle {
  KR_OBJECT(ReplacementLeaf);
};
// Overrides the base's value with its own.
class ReplacementOverrider : public ReplacementBase {
  KR_OBJECT(ReplacementOverrider);

 public:
  int32_t value() { return 11; }
};
// A second base for the change-of-base case.
class ReplacementOtherBase : public KRObject {
  KR_OBJECT(ReplacementOtherBase);

 public:
  int32_t value() { return 7; }
};

}  // namespace

KR_CLASS(ReplacementBase, KRObject, kr::instanceMethod<&ReplacementBase::value>(sel::replacementTestValue),
         kr::instanceMethod<&ReplacementBase::scaled>(sel::replacementTestScaled_),
         kr::classMethod<&ReplacementBase::maker>(sel::replacementTestMaker))
KR_CLASS(ReplacementMiddle, ReplacementBase)
KR_CLASS(ReplacementLeaf, ReplacementMiddle)
KR_CLASS(ReplacementOverrider, ReplacementBase,
         kr::instanceMethod<&ReplacementOverrider::value>(sel::replacementTestValue))
KR_CLASS(ReplacementOtherBase, KRObject, kr::instanceMethod<&ReplacementOtherBase::value>(sel::replacementTestValue))
// Untyped, so that its instances are made as those of whichever base it has at the time.
KR_UNTYPED_CLASS(ReplacementMover, "ReplacementMover", hidden, &ReplacementBase::classObject)

namespace {

int32_t valueOf(KRClass* cls) {
  kr::Strong<KRObject> object = kr::send(cls, sel::alloc);
  return kr::send(object, sel::replacementTestValue);
}

TEST(MethodReplacement, SendReplaceSendRestoreSend) {
  kr::Strong<ReplacementBase> object = kr::create<ReplacementBase>();
  EXPECT_EQ(kr::send(object, sel::replacementTestValue), 1);
  {
    kr::ScopedMethodReplacement replacement(ReplacementBase::classObject(), sel::replacementTestValue,
                                            [](KRObject*) -> int32_t { return 2; });
    EXPECT_EQ(kr::send(object, sel::replacementTestValue), 2);
    EXPECT_EQ(kr::send(object, sel::replacementTestValue), 2);
    EXPECT_EQ(replacement.original(object), 1) << "the earlier implementation stays reachable";
  }
  EXPECT_EQ(kr::send(object, sel::replacementTestValue), 1);
}

// Each class below the replaced one answered (and cached) the old method first.
struct SubclassCase {
  const char* name;
  KRClass* (*cls)();
};
void PrintTo(const SubclassCase& row, std::ostream* out) { *out << row.name; }

class ReplacementSeenBelow : public testing::TestWithParam<SubclassCase> {};

TEST_P(ReplacementSeenBelow, BySubclassesThatHadCachedTheOldMethod) {
  KRClass* subclass = GetParam().cls();
  ASSERT_EQ(valueOf(subclass), 1);
  {
    kr::ScopedMethodReplacement replacement(ReplacementBase::classObject(), sel::replacementTestValue,
                                            [](KRObject*) -> int32_t { return 3; });
    EXPECT_EQ(valueOf(subclass), 3);
  }
  EXPECT_EQ(valueOf(subclass), 1);
}

INSTANTIATE_TEST_SUITE_P(Subclasses, ReplacementSeenBelow,
                         testing::Values(SubclassCase{"Middle", &ReplacementMiddle::classObject},
                                         SubclassCase{"Leaf", &ReplacementLeaf::classObject}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MethodReplacement, OfTheSameTypesIsSeenByEveryClassThatInheritsItButNotByOneThatOverrides) {
  KRClass* base = ReplacementBase::classObject();
  KRClass* inheriting = ReplacementLeaf::classObject();
  KRClass* overriding = ReplacementOverrider::classObject();
  // Every class has answered (and cached) the message before the change.
  ASSERT_EQ(valueOf(base), 1);
  ASSERT_EQ(valueOf(inheriting), 1);
  ASSERT_EQ(valueOf(overriding), 11);
  for (int32_t round = 0; round < 2; ++round) {
    kr::ScopedMethodReplacement replacement(base, sel::replacementTestValue,
                                            round == 0 ? +[](KRObject*) -> int32_t { return 3; }
                                                       : +[](KRObject*) -> int32_t { return 4; });
    int32_t expected = round == 0 ? 3 : 4;
    EXPECT_EQ(valueOf(base), expected);
    EXPECT_EQ(valueOf(inheriting), expected);
    EXPECT_EQ(valueOf(overriding), 11);
  }
  EXPECT_EQ(valueOf(base), 1);
  EXPECT_EQ(valueOf(inheriting), 1);
  EXPECT_EQ(valueOf(overriding), 11);
}

TEST(MethodReplacement, OnASubclassShadowsTheInheritedMethodThenGivesItBack) {
  ASSERT_EQ(valueOf(ReplacementLeaf::classObject()), 1);
  {
    kr::ScopedMethodReplacement replacement(ReplacementMiddle::classObject(), sel::replacementTestValue,
                                            [](KRObject*) -> int32_t { return 4; });
    EXPECT_EQ(valueOf(ReplacementMiddle::classObject()), 4);
    EXPECT_EQ(valueOf(ReplacementLeaf::classObject()), 4);
    EXPECT_EQ(valueOf(ReplacementBase::classObject()), 1) << "the base class keeps its own";
    kr::Strong<ReplacementLeaf> leaf = kr::create<ReplacementLeaf>();
    EXPECT_EQ(replacement.original(leaf), 1) << "original() is the inherited implementation";
  }
  EXPECT_EQ(valueOf(ReplacementMiddle::classObject()), 1);
  EXPECT_FALSE(kr::findMethod(ReplacementMiddle::classObject(), sel::replacementTestValue.selector())->owner ==
               ReplacementMiddle::classObject())
      << "restoring takes the class's own method away again";
}

TEST(MethodReplacement, NestedReplacementsRestoreInReverseOrder) {
  kr::Strong<ReplacementBase> object = kr::create<ReplacementBase>();
  ASSERT_EQ(kr::send(object, sel::replacementTestScaled_, 2), 20);
  {
    kr::ScopedMethodReplacement outer(ReplacementBase::classObject(), sel::replacementTestScaled_,
                                      [](KRObject*, int32_t factor) -> int32_t { return 100 * factor; });
    EXPECT_EQ(kr::send(object, sel::replacementTestScaled_, 2), 200);
    {
      kr::ScopedMethodReplacement inner(ReplacementBase::classObject(), sel::replacementTestScaled_,
                                        [](KRObject*, int32_t factor) -> int32_t { return -factor; });
      EXPECT_EQ(kr::send(object, sel::replacementTestScaled_, 2), -2);
      EXPECT_EQ(inner.original(object, 2), 200);
    }
    EXPECT_EQ(kr::send(object, sel::replacementTestScaled_, 2), 200);
  }
  EXPECT_EQ(kr::send(object, sel::replacementTestScaled_, 2), 20);
}

TEST(MethodReplacement, OfAClassMethodThroughTheMetaclass) {
  ASSERT_EQ(kr::send(ReplacementLeaf::classObject(), sel::replacementTestMaker), 5);
  {
    kr::ScopedMethodReplacement replacement(ReplacementBase::classObject()->metaclass(), sel::replacementTestMaker,
                                            [](KRObject*) -> int32_t { return 6; });
    EXPECT_EQ(kr::send(ReplacementLeaf::classObject(), sel::replacementTestMaker), 6);
    kr::Strong<KRObject> instance = kr::create<ReplacementLeaf>();
    EXPECT_EQ(kr::send(instance, sel::replacementTestValue), 1) << "instance methods are untouched";
  }
  EXPECT_EQ(kr::send(ReplacementLeaf::classObject(), sel::replacementTestMaker), 5);
}

int32_t addedMethod(KRObject*) { return 42; }

TEST(MethodReplacement, AddsAMethodThatNoClassHadAndTakesItAway) {
  kr::Strong<ReplacementLeaf> leaf = kr::create<ReplacementLeaf>();
  kr::Selector added = sel::replacementTestAdded.selector();
  EXPECT_FALSE(kr::send(leaf, sel::respondsToSelector_, added));
  auto previous = kr::setMethod(ReplacementMiddle::classObject(), added, reinterpret_cast<KRImp>(&addedMethod),
                                sel::replacementTestAdded.types());
  EXPECT_FALSE(previous);
  EXPECT_TRUE(kr::send(leaf, sel::respondsToSelector_, added));
  EXPECT_EQ(kr::send(leaf, sel::replacementTestAdded), 42);
  auto description = kr::findMethod(ReplacementLeaf::classObject(), added);
  ASSERT_TRUE(description);
  EXPECT_EQ(description->types, "i");
  EXPECT_EQ(description->owner, ReplacementMiddle::classObject());
  kr::removeMethod(ReplacementMiddle::classObject(), added);
  EXPECT_FALSE(kr::send(leaf, sel::respondsToSelector_, added));
}

int32_t replacedValue(KRObject*) { return 8; }

TEST(MethodReplacement, SetMethodHandsBackTheEarlierImplementationToCall) {
  kr::Strong<ReplacementBase> object = kr::create<ReplacementBase>();
  auto previous = kr::setMethod(ReplacementBase::classObject(), sel::replacementTestValue.selector(),
                                reinterpret_cast<KRImp>(&replacedValue), sel::replacementTestValue.types());
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous->owner, ReplacementBase::classObject());
  EXPECT_EQ(previous->types, "i");
  EXPECT_EQ(kr::send(object, sel::replacementTestValue), 8);
  EXPECT_EQ(reinterpret_cast<int32_t (*)(KRObject*)>(previous->implementation)(object), 1);
  kr::setMethod(ReplacementBase::classObject(), sel::replacementTestValue.selector(), previous->implementation,
                previous->types);
  EXPECT_EQ(kr::send(object, sel::replacementTestValue), 1);
}

TEST(ClassChanges, ANewBaseClassAnswersSendsThatTheOldOneHadCached) {
  KRClass* mover = KR_CLASS_GETTER(ReplacementMover)();
  ASSERT_EQ(valueOf(mover), 1);
  kr::setSuperclass(mover, ReplacementOtherBase::classObject());
  EXPECT_EQ(mover->superclass(), ReplacementOtherBase::classObject());
  EXPECT_EQ(mover->metaclass()->superclass(), ReplacementOtherBase::classObject()->metaclass());
  EXPECT_EQ(valueOf(mover), 7);
  kr::setSuperclass(mover, ReplacementBase::classObject());
  EXPECT_EQ(valueOf(mover), 1);
  {
    kr::ScopedMethodReplacement replacement(ReplacementBase::classObject(), sel::replacementTestValue,
                                            [](KRObject*) -> int32_t { return 9; });
    EXPECT_EQ(valueOf(mover), 9) << "the class is a subclass of its base again";
  }
}

}  // namespace
