/*
 * Gathers one time per benchmark while runs are reported, then judges them together at the end.
 * ReportRuns stores times in nanoseconds and counters under a combined name. Finalize first adds
 * the derived figures to the same map, so that the ratio table and the goals look them up just
 * like benchmarks. goalsMet_ holds the verdict only once Finalize has run.
 */
#include "RatioReporter.h"

#include <cstdio>
#include <utility>

namespace {

// GetAdjustedRealTime is in the run's own unit, so runs must be converted before they can be
// compared: 2.5 ms becomes 2.5e6.
double nanoseconds(const benchmark::BenchmarkReporter::Run& run) {
  double time = run.GetAdjustedRealTime();
  switch (run.time_unit) {
    case benchmark::kSecond: return time * 1e9;
    case benchmark::kMillisecond: return time * 1e6;
    case benchmark::kMicrosecond: return time * 1e3;
    case benchmark::kNanosecond: return time;
  }
  return time;
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    std::string name = run.run_name.str();
    bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    // A run without repetitions has no median; its single figure stands in for one.
    bool isOnlyRun = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
    if (!isMedian && !isOnlyRun) continue;
    // Must come before the assignment below, which creates the entry. order_ keeps the order of
    // arrival, which the sorted map would lose.
    if (!medians_.count(name)) order_.push_back(name);
    medians_[name] = nanoseconds(run);
    // Gives keys such as "ReplacementPairs/10:difference". The value is stored as it is, without
    // the unit conversion that times get.
    for (const auto& [counter, value] : run.counters) counters_[name + ":" + counter] = value.value;
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::FILE* out = stdout;
  std::fflush(out);
  for (const DerivedFigure& figure : derived_) {
    double value = 0;
    bool complete = true;
    // One loop does both the sum and the subtraction through the sign: plus figures of 5 and 3
    // with a minus of 2 give 6.
    for (const auto& [names, sign] : {std::pair{&figure.plus, 1.0}, std::pair{&figure.minus, -1.0}}) {
      for (const std::string& name : *names) {
        auto found = medians_.find(name);
        auto counter = counters_.find(name);
        if (found != medians_.end()) value += sign * found->second;
        else if (counter != counters_.end()) value += sign * counter->second;
        else complete = false;
      }
    }
    // A figure with a missing part is dropped altogether, and goals that name it then print "not
    // run".
    if (!complete) continue;
    order_.push_back(figure.name);
    // Stored among the medians, so a later derived figure can build on this one.
    medians_[figure.name] = value;
  }
  auto baseline = medians_.find(baseline_);
  std::fprintf(out, "\nMedians (and figures derived from them), and their ratio to %s of the same run:\n",
               baseline_.c_str());
  for (const std::string& name : order_) {
    double median = medians_[name];
    if (baseline != medians_.end() && baseline->second > 0)
      std::fprintf(out, "  %-44s %9.3f ns  %6.2fx\n", name.c_str(), median, median / baseline->second);
    else
      std::fprintf(out, "  %-44s %9.3f ns\n", name.c_str(), median);
  }
  std::fprintf(out, "\nGoals:\n");
  goalsMet_ = true;
  for (const SpeedGoal& goal : goals_) {
    auto measured = medians_.find(goal.measured);
    auto against = medians_.find(goal.baseline);
    // A goal whose benchmark was filtered out counts as missed, so a partial run cannot report
    // that all goals were met.
    if (measured == medians_.end() || against == medians_.end()) {
      std::fprintf(out, "  %-44s / %-36s  not run\n", goal.measured.c_str(), goal.baseline.c_str());
      goalsMet_ = false;
      continue;
    }
    // A derived figure (a difference of medians) can come out at or below zero when it is
    // smaller than the noise of the medians it is made of: no ratio can be judged then.
    if (against->second <= 0 || measured->second <= 0) {
      const auto& unusable = measured->second <= 0 ? *measured : *against;
      std::fprintf(out, "  %-44s / %-36s  %s is %.3f ns, not above zero: cannot be judged  MISSED\n",
                   goal.measured.c_str(), goal.baseline.c_str(), unusable.first.c_str(), unusable.second);
      goalsMet_ = false;
      continue;
    }
    double ratio = measured->second / against->second;
    if (!goal.limit) {
      std::fprintf(out, "  %-44s / %-36s %6.2fx  (no goal)\n", goal.measured.c_str(), goal.baseline.c_str(), ratio);
      continue;
    }
    // A ratio of 0.5 is judged as 2.0 when eitherWay is set, and so misses a limit of 1.5; the
    // line still prints 0.50x.
    double judged = goal.eitherWay && ratio < 1 ? 1 / ratio : ratio;
    bool met = judged <= *goal.limit;
    goalsMet_ = goalsMet_ && met;
    std::fprintf(out, "  %-44s / %-36s %6.2fx  (goal <= %.2fx%s)  %s\n", goal.measured.c_str(),
                 goal.baseline.c_str(), ratio, *goal.limit, goal.eitherWay ? " either way" : "",
                 met ? "MET" : "MISSED");
  }
  for (const MeasuredGoal& goal : measuredGoals_) {
    std::fprintf(out, "  %s\n", goal.line.c_str());
    goalsMet_ = goalsMet_ && goal.met;
  }
  std::fflush(out);
}
