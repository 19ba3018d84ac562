// serveChannel: the service on a real channel, read and written line by line from the main
// thread's run loop, with the work that a request leaves for later run before the next one.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <string>
#include <thread>

#include "ServiceTestPrincipal.h"
#include "extensions/ChannelMessage.h"
#include "extensions/ExtensionService.h"
#include "extensions/LineChannel.h"

namespace {

using nlohmann::json;
// Plays both ends of a channel in one process. The service runs on the test's thread and blocks in
// serveChannel, while a host function on a second thread sends raw lines and reads the answers
// back in order; the regular-file test instead serves first and reads afterwards. The end of the
// input is what makes serveChannel return, so each test has to bring it about. The limit here
// bounds each wait, so that a lost answer fails the test instead of hanging it.
constexpr auto kPatience = std::chrono::seconds(20);

class ChannelServeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // sockets_[0] is the host's end and sockets_[1] the service's, which it uses for both reading
    // and writing.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets_), 0);
    reader_ = std::make_unique<kr::LineReader>(sockets_[0], kr::kMaximumMessageSize);
  }
  void TearDown() override {
    for (int socket : sockets_) close(socket);
  }

  // Serves the channel from this thread's run loop, the main thread's as in a program, while
  // `host` talks to it from another thread; the host's side is closed once `host` returns, and
  // the service then ends with status 0.
  void serveWhile(const std::function<void()>& host) {
    std::future<void> talking = std::async(std::launch::async, [&] {
      host();
      // Only the writing side is closed: the service sees the end of its input, yet can still send
      // what it has left.
      shutdown(sockets_[0], SHUT_WR);
    });
    {
      kr::AutoreleaseScope scope;
      kr::ExtensionService service(ServiceTestPrincipal::classObject(), nullptr, "ChannelServeTest");
      EXPECT_EQ(kr::serveChannel(service, sockets_[1], sockets_[1]), 0);
    }
    ASSERT_EQ(talking.wait_for(kPatience), std::future_status::ready);
  }

  // The whole text must go out in one write, which on this blocking socket waits while the buffer
  // is full. Long lines are therefore sent from a thread of their own.
  void send(std::string_view bytes) {
    ASSERT_EQ(write(sockets_[0], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Anything but a line gives a null value. Looking up a member of it gives null again, so the
  // caller's comparison fails and nothing throws.
  json next() {
    std::string line;
    bool timedOut = false;
    kr::LineReader::Event event = reader_->next(line, kPatience, &timedOut);
    EXPECT_FALSE(timedOut);
    if (event != kr::LineReader::Event::Line) return nullptr;
    return json::parse(line);
  }

  int sockets_[2] = {-1, -1};
  std::unique_ptr<kr::LineReader> reader_;
};

TEST_F(ChannelServeTest, EffectsOfACallComeBeforeItsAnswerAndWorkLeftForLaterAfterIt) {
  serveWhile([&] {
    send(R"({"jsonrpc":"2.0","id":1,"method":"serviceTestNowAndLater:","params":["hello"]})" "\n");
    // Declarators are initialised from left to right, so the names stand for the order of arrival.
    json now = next(), answer = next(), later = next();
    // An effect is a notification: a method per kind, no id.
    EXPECT_EQ(now["jsonrpc"], "2.0");
    EXPECT_EQ(now["method"], "effect/testNow");
    EXPECT_EQ(now["params"]["text"], "hello");
    EXPECT_FALSE(now.contains("id"));
    EXPECT_EQ(answer, json::parse(R"({"jsonrpc":"2.0","id":1,"result":null})"));
    EXPECT_EQ(later["method"], "effect/testLater");
    EXPECT_EQ(later["params"]["text"], "hello");
    EXPECT_LT(now["params"]["sequence"], later["params"]["sequence"]);
  });
}

TEST_F(ChannelServeTest, WorkLeftForLaterRunsBeforeTheNextRequestThatCameWithIt) {
  serveWhile([&] {
    // Both requests go out in one write, so the second can already be waiting when the first is
    // answered and its later work is still to be done.
    send(R"({"jsonrpc":"2.0","id":1,"method":"serviceTestNowAndLater:","params":["first"]})" "\n"
         R"({"jsonrpc":"2.0","id":2,"method":"serviceTestNegate:","params":[true]})" "\n");
    json now = next(), answer = next(), later = next(), second = next();
    EXPECT_EQ(now["method"], "effect/testNow");
    EXPECT_EQ(answer["id"], 1);
    EXPECT_EQ(later["method"], "effect/testLater");
    EXPECT_EQ(second, json::parse(R"({"jsonrpc":"2.0","id":2,"result":false})"));
  });
}

TEST_F(ChannelServeTest, ALineOverTheLimitIsAnsweredAsTooLargeAndServingGoesOn) {
  serveWhile([&] {
    // The x's alone already fill the limit; the text around them takes the line over it.
    std::string huge = R"({"jsonrpc":"2.0","id":1,"method":"serviceTestEcho:","params":[")" + std::string(kr::kMaximumMessageSize, 'x') + "\"]}\n";
    // The line may be larger than the socket's buffer. With a separate writer, the host can read
    // the answer even while the write is still blocked.
    std::thread writer([&] { send(huge); });
    json tooLarge = next();
    writer.join();
    EXPECT_EQ(tooLarge["error"]["code"], -32000);
    EXPECT_EQ(tooLarge["error"]["data"]["problem"], "messageTooLarge");
    // The line itself says id 1, but JSON-RPC answers with a null id when the request's id could
    // not be determined.
    EXPECT_TRUE(tooLarge["id"].is_null());
    send(R"({"jsonrpc":"2.0","id":2,"method":"serviceTestNegate:","params":[true]})" "\n");
    EXPECT_EQ(next(), json::parse(R"({"jsonrpc":"2.0","id":2,"result":false})"));
  });
}

TEST_F(ChannelServeTest, ALineAtTheLimitIsServed) {
  serveWhile([&] {
    std::string prefix = R"({"jsonrpc":"2.0","id":1,"method":"serviceTestLength:","params":[")";
    std::string suffix = "\"]}";
    // Prefix, text and suffix add up to exactly kMaximumMessageSize. The line feed sent after them
    // is not counted.
    std::string text(kr::kMaximumMessageSize - prefix.size() - suffix.size(), 'x');
    std::thread writer([&] { send(prefix + text + suffix + "\n"); });
    json answer = next();
    writer.join();
    EXPECT_EQ(answer["result"], text.size());
  });
}

TEST_F(ChannelServeTest, LinesMayArriveInPiecesBlankLinesAreSkippedAndALastLineNeedsNoLineFeed) {
  serveWhile([&] {
    // The first request is cut inside the word "method", so the service has to keep the piece
    // until the rest comes.
    send("\n   \n{\"jsonrpc\":\"2.0\",\"id\":1,\"meth");
    send("od\":\"$info\"}\n{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"serviceTestNegate:\",\"params\":[false]}");
    EXPECT_EQ(next()["id"], 1);
    // The second request has no line feed, so the end of the input is what completes it. When
    // serveWhile shuts the same side down again, nothing changes.
    shutdown(sockets_[0], SHUT_WR);
    EXPECT_EQ(next(), json::parse(R"({"jsonrpc":"2.0","id":2,"result":true})"));
  });
}

TEST_F(ChannelServeTest, AChannelReadFromARegularFileIsServedToItsEnd) {
  char path[] = "/tmp/channel-serve-XXXXXX";
  int file = mkstemp(path);
  ASSERT_GE(file, 0);
  // The name goes at once while the open descriptor keeps the file alive, so a failed assertion
  // leaves nothing behind.
  unlink(path);
  std::string requests = R"({"jsonrpc":"2.0","id":1,"method":"serviceTestNegate:","params":[true]})" "\n"
                         R"({"jsonrpc":"2.0","id":2,"method":"serviceTestNowAndLater:","params":["x"]})";
  ASSERT_EQ(write(file, requests.data(), requests.size()), static_cast<ssize_t>(requests.size()));
  // The write left the offset at the end of the file, where the service would find nothing to
  // read.
  lseek(file, 0, SEEK_SET);
  {
    kr::AutoreleaseScope scope;
    kr::ExtensionService service(ServiceTestPrincipal::classObject(), nullptr, "ChannelServeTest");
    // No host thread is needed: the file ends by itself, and the few short answers wait in the
    // socket's buffer until they are read below.
    EXPECT_EQ(kr::serveChannel(service, file, sockets_[1]), 0);
  }
  close(file);
  // With the service's side ended, a missing answer shows as the end of the channel at once, not
  // after the full wait.
  shutdown(sockets_[1], SHUT_WR);
  EXPECT_EQ(next(), json::parse(R"({"jsonrpc":"2.0","id":1,"result":false})"));
  EXPECT_EQ(next()["method"], "effect/testNow");
  EXPECT_EQ(next()["id"], 2);
  EXPECT_EQ(next()["method"], "effect/testLater");
}

}  // namespace
