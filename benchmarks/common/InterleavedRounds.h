// Rounds in which the subjects of a benchmark take turns, each measured once a round in a fresh
// random order, so that whatever else the machine does weighs on all of them alike. One warm-up
// round comes first and is not kept. For subjects that cost a whole process start or load,
// where the library's repetitions would time the subjects one after another.
//
//   auto figures = kr::bench::measureInInterleavedRounds(rounds, 2, [&](std::size_t index) {
//     return timeOnce(subjects[index]);   // negative: not measured (say why), ends the run
//   });
//   if (!figures) return 1;
//   double first = kr::bench::median((*figures)[0]);
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace kr::bench {

// Measures each of `subjects` (by index) once a round for `rounds` kept rounds, after the
// warm-up round. Answers the kept figures of each subject, in the order of the subjects, or
// nothing when a measurement answered a negative number.
std::optional<std::vector<std::vector<double>>> measureInInterleavedRounds(
    int rounds, std::size_t subjects, const std::function<double(std::size_t index)>& measure);

// The middle of the figures, or the mean of the two middle ones for an even count.
double median(std::vector<double> values);

}  // namespace kr::bench
