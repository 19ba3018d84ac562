// A console reporter that also prints each benchmark's median as a ratio to the direct call
// of the same run, and checks the runtime's speed goals against those medians.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

struct SpeedGoal {
  std::string measured;
  std::string baseline;
  double limit;  // measured median / baseline median must not exceed this
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter(std::string baseline, std::vector<SpeedGoal> goals)
      : baseline_(std::move(baseline)), goals_(std::move(goals)) {}

  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  // False when a goal was missed (or could not be checked) in the last run.
  bool goalsMet() const { return goalsMet_; }

 private:
  std::string baseline_;
  std::vector<SpeedGoal> goals_;
  std::vector<std::string> order_;
  std::map<std::string, double> medians_;  // nanoseconds, by benchmark name
  bool goalsMet_ = true;
};
