// serveChannel: the service on a real channel, read and written line by line, with the main
// queue run between requests.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <string>
#include <thread>

#include "ServiceTestPrincipal.h"
#include "extensions/ChannelMessage.h"
#include "extensions/ExtensionService.h"
#include "extensions/LineChannel.h"

namespace {

using nlohmann::json;
constexpr auto kPatience = std::chrono::seconds(20);

class ChannelServeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets_), 0);
    served_ = std::async(std::launch::async, [this] {
      kr::AutoreleaseScope scope;
      kr::ExtensionService service(ServiceTestPrincipal::classObject(), nullptr, "ChannelServeTest");
      int status = kr::serveChannel(service, sockets_[1], sockets_[1]);
      close(sockets_[1]);
      return status;
    });
    reader_ = std::make_unique<kr::LineReader>(sockets_[0], kr::kMaximumMessageSize);
  }
  void TearDown() override {
    if (sockets_[0] >= 0) finish();
  }

  void send(std::string_view bytes) {
    ASSERT_EQ(write(sockets_[0], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  json next() {
    std::string line;
    bool timedOut = false;
    kr::LineReader::Event event = reader_->next(line, kPatience, &timedOut);
    EXPECT_FALSE(timedOut);
    if (event != kr::LineReader::Event::Line) return nullptr;
    return json::parse(line);
  }
  // Closes the host's side; the service ends with status 0.
  void finish() {
    shutdown(sockets_[0], SHUT_WR);
    ASSERT_EQ(served_.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(served_.get(), 0);
    close(sockets_[0]);
    sockets_[0] = -1;
  }

  int sockets_[2] = {-1, -1};
  std::future<int> served_;
  std::unique_ptr<kr::LineReader> reader_;
};

TEST_F(ChannelServeTest, EffectsOfACallComeBeforeItsAnswerAndWorkLeftForLaterAfterIt) {
  send(R"({"id":1,"method":"serviceTestNowAndLater:","arguments":["hello"]})" "\n");
  json now = next(), answer = next(), later = next();
  EXPECT_EQ(now["effect"], "testNow");
  EXPECT_EQ(answer, json::parse(R"({"id":1,"result":null})"));
  EXPECT_EQ(later["effect"], "testLater");
  EXPECT_EQ(later["text"], "hello");
  EXPECT_LT(now["sequence"], later["sequence"]);
}

TEST_F(ChannelServeTest, ALineOverTheLimitIsAnsweredAsTooLargeAndServingGoesOn) {
  std::string huge = R"({"id":1,"method":"serviceTestEcho:","arguments":[")" + std::string(kr::kMaximumMessageSize, 'x') + "\"]}\n";
  std::thread writer([&] { send(huge); });
  json tooLarge = next();
  writer.join();
  EXPECT_EQ(tooLarge["error"]["code"], "messageTooLarge");
  EXPECT_TRUE(tooLarge["id"].is_null());
  send(R"({"id":2,"method":"serviceTestNegate:","arguments":[true]})" "\n");
  EXPECT_EQ(next(), json::parse(R"({"id":2,"result":false})"));
}

TEST_F(ChannelServeTest, ALineAtTheLimitIsServed) {
  std::string prefix = R"({"id":1,"method":"serviceTestLength:","arguments":[")";
  std::string suffix = "\"]}";
  std::string text(kr::kMaximumMessageSize - prefix.size() - suffix.size(), 'x');
  std::thread writer([&] { send(prefix + text + suffix + "\n"); });
  json answer = next();
  writer.join();
  EXPECT_EQ(answer["result"], text.size());
}

TEST_F(ChannelServeTest, LinesMayArriveInPiecesBlankLinesAreSkippedAndALastLineNeedsNoLineFeed) {
  send("\n   \n{\"id\":1,\"meth");
  send("od\":\"$info\"}\n{\"id\":2,\"method\":\"serviceTestNegate:\",\"arguments\":[false]}");
  EXPECT_EQ(next()["id"], 1);
  shutdown(sockets_[0], SHUT_WR);
  EXPECT_EQ(next(), json::parse(R"({"id":2,"result":true})"));
  finish();
}

}  // namespace
