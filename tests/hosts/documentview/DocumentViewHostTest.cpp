// The staged PageViewService program, started and driven by the document-view host.
#include <gtest/gtest.h>

#include "extensions/ExtensionHost.h"
#include "hosts/documentview/DocumentViewHost.h"

namespace {

using nlohmann::json;

TEST(DocumentViewHost, GetsOneDescriptionPerInterfaceAndTheConnectionChecksMessagesAgainstIt) {
  kr::documentview::Report report = kr::documentview::driveDocumentViewProgram(
      kr::ExtensionHost::programInStaging(KR_STAGING_DIR, "PageViewService"), std::chrono::seconds(20));
  EXPECT_TRUE(report.failures.empty()) << report.failures.front();
  EXPECT_EQ(report.exitStatus, 0);

  ASSERT_EQ(report.extensionInterfaceAnswers.size(), 2u);
  ASSERT_EQ(report.hostInterfaceAnswers.size(), 2u);
  const json& extension = report.extensionInterfaceAnswers[0];
  const json& host = report.hostInterfaceAnswers[0];
  EXPECT_EQ(extension, report.extensionInterfaceAnswers[1]);
  EXPECT_EQ(host, report.hostInterfaceAnswers[1]);
  EXPECT_NE(extension["id"], host["id"]);
  EXPECT_EQ(extension, json::parse(R"({"$object":"interface","id":)" + extension["id"].dump() +
                                   R"(,"protocol":"PDFExtensionProtocol","methods":[{"name":"hostToExtension:",)"
                                   R"("types":"v@","required":true,"oneway":true,"argumentClasses":["KRDictionary"]}]})"));
  EXPECT_EQ(host["protocol"], "PDFHostProtocol");
  EXPECT_EQ(host["methods"][0]["name"], "extensionToHost:");

  ASSERT_EQ(report.verdicts.size(), 3u);
  EXPECT_TRUE(report.verdicts[0].accepted) << report.verdicts[0].reason;
  EXPECT_FALSE(report.verdicts[1].accepted);
  EXPECT_NE(report.verdicts[1].reason.find("not a KRDictionary"), std::string::npos) << report.verdicts[1].reason;
  EXPECT_FALSE(report.verdicts[2].accepted);
  EXPECT_NE(report.verdicts[2].reason.find("one-way"), std::string::npos) << report.verdicts[2].reason;

  EXPECT_FALSE(report.principalMade) << "a class used through class methods only is never instantiated";
}

TEST(DocumentViewHost, InstanceRequestsAreNotServedAndTheProgramGoesOnServing) {
  kr::ExtensionHost::Options options;
  options.timeout = std::chrono::seconds(20);
  auto started = kr::ExtensionHost::start(kr::ExtensionHost::programInStaging(KR_STAGING_DIR, "PageViewService"), options);
  ASSERT_TRUE(started) << started.error().message();
  std::unique_ptr<kr::ExtensionHost> host = std::move(*started);
  EXPECT_EQ(host->call("extensionInterface").errorCode, "unknownMethod");
  EXPECT_EQ(host->callClassMethod("extensionInterface", json::array({1})).errorCode, "wrongArgumentCount");
  EXPECT_TRUE(host->callClassMethod("hostInterface").succeeded());
  EXPECT_EQ(host->call("$info").result["principalMade"], false);
  EXPECT_EQ(host->close(), 0);
}

}  // namespace
