// A console reporter that also prints each benchmark's median as a ratio to the direct call
// of the same run, figures derived from those medians, and the runtime's goals, each MET or
// MISSED with its figures.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// A figure made of medians of the same run: the sum of `plus` less the sum of `minus`. A name
// is a benchmark's, or "benchmark:counter" for the median of a counter the benchmark sets (in
// nanoseconds).
struct DerivedFigure {
  std::string name;
  std::vector<std::string> plus;
  std::vector<std::string> minus;
};

struct SpeedGoal {
  std::string measured;  // a benchmark or a derived figure
  std::string baseline;
  std::optional<double> limit;  // measured / baseline must not exceed this; none: the ratio is only shown
  bool eitherWay = false;       // the larger of the two over the smaller must not exceed it
};

// A goal checked outside the timed benchmarks (memory, a longest wait): its line as printed.
struct MeasuredGoal {
  std::string line;
  bool met;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter(std::string baseline, std::vector<SpeedGoal> goals, std::vector<DerivedFigure> derived = {},
                std::vector<MeasuredGoal> measuredGoals = {})
      : baseline_(std::move(baseline)),
        goals_(std::move(goals)),
        derived_(std::move(derived)),
        measuredGoals_(std::move(measuredGoals)) {}

  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  // False when a goal was missed (or could not be checked) in the last run.
  bool goalsMet() const { return goalsMet_; }

 private:
  std::string baseline_;
  std::vector<SpeedGoal> goals_;
  std::vector<DerivedFigure> derived_;
  std::vector<MeasuredGoal> measuredGoals_;
  std::vector<std::string> order_;
  std::map<std::string, double> medians_;  // nanoseconds, by benchmark or derived figure name
  std::map<std::string, double> counters_;  // by "benchmark:counter"
  bool goalsMet_ = true;
};
