// SensorLogReportExtension in the test's own process, with the biometric-sensor manager's
// answers replaced for each case.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "SensorLogReportExtension.h"
#include "base/KRArray.h"
#include "base/KRDictionary.h"
#include "base/KRString.h"
#include "biometrics/Somavex.h"
#include "diagnostics/GXAttachmentItem.h"
#include "runtime/Autorelease.h"
#include "runtime/MethodReplacement.h"
#include "runtime/RootMessages.h"

namespace {

// Runs the extension against two replaced Somavex methods, the one that gives the manager and the
// one that gives its logs. A test sets managerMissing and logsToAnswer, sends a message to the
// extension, then checks the attachments it got and the requests noted in logRequests. These
// variables stand outside the fixture because the replacements are lambdas without captures, and
// SetUp resets them before each test.
struct LogRequest {
  int32_t kind;
  KRObject* details;
};
std::vector<LogRequest> logRequests;
// This pointer holds nothing itself; each test keeps the array in a Strong of its own for as long
// as the extension may ask for it.
KRArray* logsToAnswer = nullptr;
bool managerMissing = false;

class SensorLogReportTest : public ::testing::Test {
 protected:
  // googletest calls this after the fixture's members are built, so a request made while the
  // extension was being created would not be counted.
  void SetUp() override {
    logRequests.clear();
    logsToAnswer = nullptr;
    managerMissing = false;
  }

  // Declared first and so destroyed last: the extension and both replacements are gone before the
  // scope ends.
  kr::AutoreleaseScope scope;
  // The replacement goes on the metaclass because `manager` is sent to the class, not to an
  // instance.
  kr::ScopedMethodReplacement<Somavex*()> manager{
      Somavex::classObject()->metaclass(), sel::manager, [](KRObject* self) -> Somavex* {
        // The real function is called directly; sending sel::manager from here would arrive at
        // this replacement again.
        return managerMissing ? nullptr : Somavex::manager(static_cast<KRClass*>(self));
      }};
  kr::ScopedMethodReplacement<KRArray*(int32_t, KRObject*)> logs{
      Somavex::classObject(), sel::getLogs_withDetails_, [](KRObject*, int32_t kind, KRObject* details) -> KRArray* {
        // The request is noted before the answer is given, so one answered with a null list counts
        // too.
        logRequests.push_back({kind, details});
        return logsToAnswer;
      }};
  kr::Strong<SensorLogReportExtension> extension = kr::create<SensorLogReportExtension>();
};

// listMissing tells a null list from an empty one. Both must lead to the same result, so
// `attached` is null for either.
struct LogListCase {
  const char* name;
  bool managerMissing;
  std::vector<const char*> logs;  // the list the manager answers
  bool listMissing;
  const char* attached;  // the path of the one item, or null for the empty list
};
// googletest finds this overload by the argument's type; without it, a failure would print the
// bytes of the structure.
void PrintTo(const LogListCase& value, std::ostream* out) { *out << value.name; }

const LogListCase kLogListCases[] = {
    {"NoManager", true, {}, true, nullptr},
    {"NoLogList", false, {}, true, nullptr},
    {"LogListPresentButEmpty", false, {}, false, nullptr},
    {"OneLog", false, {"/var/tmp/sensor-logs/a.log"}, false, "/var/tmp/sensor-logs/a.log"},
    {"SeveralLogs", false, {"/logs/newest.log", "/logs/older.log", "/logs/oldest.log"}, false, "/logs/newest.log"},
};

class LogListTest : public SensorLogReportTest, public ::testing::WithParamInterface<LogListCase> {};

TEST_P(LogListTest, GivesOneItemForTheFirstLogOrTheSharedEmptyArrayNeverNull) {
  const LogListCase& test = GetParam();
  managerMissing = test.managerMissing;
  // The paths are created in the order of the case, so the first of them, "/logs/newest.log" in
  // SeveralLogs, is the one expected back.
  std::vector<kr::Strong<KRObject>> paths;
  for (const char* path : test.logs) paths.push_back(KRString::make(path));
  kr::Strong<KRArray> list = test.listMissing ? nullptr : KRArray::make(paths);
  logsToAnswer = list;

  KRArray* result = kr::send(extension, sel::attachmentsForParameters_, static_cast<KRObject*>(nullptr));
  ASSERT_NE(result, nullptr);
  if (!test.attached) {
    // This compares pointers: another array with no elements would not pass.
    EXPECT_EQ(result, kr::emptyArray());
  } else {
    ASSERT_EQ(result->count(), 1u);
    auto* item = kr::objectCast<GXAttachmentItem>(result->objectAtIndex(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->path()->text(), test.attached);
  }
  // Without a manager there is nothing to ask, so no request is expected; otherwise exactly one,
  // even when the list is null or empty.
  ASSERT_EQ(logRequests.size(), test.managerMissing ? 0u : 1u);
  for (const LogRequest& request : logRequests) {
    EXPECT_EQ(request.kind, 1);
    EXPECT_EQ(request.details, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(SensorLogReportExtension, LogListTest, ::testing::ValuesIn(kLogListCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SensorLogReportTest, AnyParametersGetTheSameAnswerAndEveryCallAsksTheManagerAgain) {
  kr::Strong<KRArray> list = KRArray::make({KR_STR("/logs/newest.log"), KR_STR("/logs/older.log")});
  logsToAnswer = list;
  kr::Strong<KRDictionary> parameters = KRDictionary::make({{KR_STR("reason"), KR_STR("calibration")}});
  for (KRObject* given : {static_cast<KRObject*>(nullptr), static_cast<KRObject*>(parameters.get()),
                          static_cast<KRObject*>(KR_STR("anything"))}) {
    KRArray* result = kr::send(extension, sel::attachmentsForParameters_, given);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->count(), 1u);
    EXPECT_EQ(kr::objectCast<GXAttachmentItem>(result->firstObject())->name(), "newest.log");
  }
  // One request for each of the three parameters; a list kept from the first call would leave the
  // count at 1.
  EXPECT_EQ(logRequests.size(), 3u);
}

TEST_F(SensorLogReportTest, TheFixedListIsAlwaysTheSharedEmptyArrayAndAsksTheManagerNothing) {
  kr::Strong<KRArray> list = KRArray::make({KR_STR("/logs/newest.log")});
  logsToAnswer = list;
  // The manager has a log to offer here, so an extension that looked at it would give itself away
  // by the result or by a noted request.
  for (int call = 0; call < 3; ++call) EXPECT_EQ(kr::send(extension, sel::attachmentList), kr::emptyArray());
  EXPECT_TRUE(logRequests.empty());
}

}  // namespace
