#include "StartRounds.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "InterleavedRounds.h"
#include "base/PrintableText.h"

namespace kr::bench {

namespace {

constexpr int kDefaultRounds = 30;

// One start to the answer, in milliseconds, or a negative number (with the reason printed).
double measureOnce(const StartSubject& subject) {
  kr::ExtensionHost::Options options;
  options.timeout = std::chrono::seconds(20);
  options.environment = subject.environment;
  options.standardErrorFile = "/dev/null";  // the programs' log lines; failures come back in the answer
  auto started = std::chrono::steady_clock::now();
  auto launched = kr::ExtensionHost::start(subject.program, options);
  if (!launched) {
    std::fprintf(stderr, "%s: %s\n", subject.name.c_str(), kr::printable(launched.error().message()).c_str());
    return -1;
  }
  std::unique_ptr<kr::ExtensionHost> host = std::move(*launched);
  kr::ExtensionAnswer answer = subject.ask(*host);
  auto answered = std::chrono::steady_clock::now();
  if (!answer.succeeded()) {
    std::fprintf(stderr, "%s: no answer: %s %s\n", subject.name.c_str(), kr::printable(answer.errorCode).c_str(),
                 kr::printable(answer.errorMessage).c_str());
    return -1;
  }
  if (subject.afterAnswer) subject.afterAnswer(*host);
  host->close();
  return std::chrono::duration<double, std::milli>(answered - started).count();
}

}  // namespace

std::function<kr::ExtensionAnswer(kr::ExtensionHost&)> callMethod(std::string method, nlohmann::json arguments,
                                                                  bool classMethod) {
  return [method = std::move(method), arguments = std::move(arguments), classMethod](kr::ExtensionHost& host) {
    return classMethod ? host.callClassMethod(method, arguments) : host.call(method, arguments);
  };
}

int runStartBenchmark(int argc, char** argv, std::vector<StartSubject>& subjects) {
  int rounds = kDefaultRounds;
  if (argc == 3 && std::strcmp(argv[1], "--rounds") == 0) rounds = std::atoi(argv[2]);
  if ((argc != 1 && argc != 3) || rounds < 1 || subjects.empty()) {
    std::fprintf(stderr, "usage: %s [--rounds N]   (N at least 1, %d by default)\n", argv[0], kDefaultRounds);
    return 2;
  }
  auto measured = measureInInterleavedRounds(rounds, subjects.size(),
                                             [&subjects](std::size_t index) { return measureOnce(subjects[index]); });
  if (!measured) return 1;
  const std::vector<std::vector<double>>& milliseconds = *measured;
  double baseline = median(milliseconds[0]);
  std::printf("Start to the first answer, median of %d interleaved rounds (ms), ratio to %s, goal at most x%.1f:\n",
              rounds, subjects[0].name.c_str(), kStartGoalRatio);
  for (std::size_t index = 0; index < subjects.size(); ++index) {
    double value = median(milliseconds[index]);
    double ratio = value / baseline;
    const char* verdict = index == 0 ? "" : ratio <= kStartGoalRatio ? "  MET" : "  MISSED";
    std::printf("  %-44s %8.3f ms  x%.2f%s\n", subjects[index].name.c_str(), value, ratio, verdict);
  }
  return 0;
}

}  // namespace kr::bench
