#include "InterleavedRounds.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace kr::bench {

std::optional<std::vector<std::vector<double>>> measureInInterleavedRounds(
    int rounds, std::size_t subjects, const std::function<double(std::size_t index)>& measure) {
  std::vector<std::vector<double>> figures(subjects);
  std::vector<std::size_t> order(subjects);
  std::iota(order.begin(), order.end(), 0);
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms the caches and is not kept
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t index : order) {
      double value = measure(index);
      if (value < 0) return std::nullopt;
      if (round > 0) figures[index].push_back(value);
    }
  }
  return figures;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace kr::bench
