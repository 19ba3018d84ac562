#include <gtest/gtest.h>

#include "base/Describe.h"
#include "base/KRError.h"
#include "runtime/Autorelease.h"
#include "runtime/RootMessages.h"

namespace {

TEST(Error, KeepsDomainCodeAndDetails) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRDictionary> details = KRDictionary::make({{KR_STR("pass"), KR_STR("p1")}});
  KRError* error = kr::send(KRError::classObject(), sel::errorWithDomain_code_userInfo_, KR_STR("PassLibrary"),
                            int64_t{-4}, details.get());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(kr::send(error, sel::domain), KR_STR("PassLibrary"));
  EXPECT_EQ(kr::send(error, sel::code), -4);
  EXPECT_EQ(kr::send(error, sel::userInfo), details.get());
}

TEST(Error, WithoutDetailsHasAnEmptyDictionary) {
  kr::Strong<KRError> error = KRError::make(KR_STR("Cards"), 2);
  ASSERT_NE(error->userInfo(), nullptr);
  EXPECT_EQ(error->userInfo()->count(), 0u);
}

TEST(Error, WithoutADomainIsRefused) {
  kr::AutoreleaseScope scope;
  testing::internal::CaptureStderr();
  KRError* error = kr::send(KRError::classObject(), sel::errorWithDomain_code_userInfo_, nullptr, 3, nullptr);
  std::string diagnostic = testing::internal::GetCapturedStderr();
  EXPECT_EQ(error, nullptr);
  EXPECT_NE(diagnostic.find("no domain for the error of code 3"), std::string::npos) << diagnostic;
}

TEST(Error, LocalizedDescriptionPrefersTheDetailsText) {
  kr::AutoreleaseScope scope;
  kr::Strong<KRDictionary> details =
      KRDictionary::make({{KRLocalizedDescriptionKey, KR_STR("The pass library is locked.")}});
  kr::Strong<KRError> described = KRError::make(KR_STR("PassLibrary"), 1, details);
  kr::Strong<KRError> plain = KRError::make(KR_STR("PassLibrary"), 1);
  EXPECT_EQ(kr::send(described, sel::localizedDescription)->text(), "The pass library is locked.");
  EXPECT_EQ(kr::send(plain, sel::localizedDescription)->text(),
            "The operation could not be completed (PassLibrary error 1).");
  EXPECT_EQ(kr::describe(described), "Error domain PassLibrary code 1 \"The pass library is locked.\" details "
                                     "{KRLocalizedDescription = \"The pass library is locked.\"}");
}

TEST(Error, EqualityGoesByDomainCodeAndDetails) {
  kr::Strong<KRError> error = KRError::make(KR_STR("Cards"), 2);
  kr::Strong<KRError> same = KRError::make(KRString::make("Cards").get(), 2, kr::emptyDictionary());
  kr::Strong<KRError> otherCode = KRError::make(KR_STR("Cards"), 3);
  kr::Strong<KRError> otherDetails =
      KRError::make(KR_STR("Cards"), 2, KRDictionary::make({{KR_STR("k"), KR_STR("v")}}).get());
  EXPECT_TRUE(kr::send(error, sel::isEqual_, same.get()));
  EXPECT_EQ(kr::send(error, sel::hash), kr::send(same, sel::hash));
  EXPECT_FALSE(kr::send(error, sel::isEqual_, otherCode.get()));
  EXPECT_FALSE(kr::send(error, sel::isEqual_, otherDetails.get()));
}

}  // namespace
