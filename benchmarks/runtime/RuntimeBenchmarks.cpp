// Speed of the runtime's fast paths, each compared with a direct call measured in the same run,
// and the cost of a miss, the memory of a dispatch table and the wait of a send while names
// are added.
//
// Run with repetitions and random interleaving (the defaults of RepeatedRun.h, when no repetition count
// is given); after the usual table the program prints every median as a ratio to the direct
// call, then each goal, MET or MISSED, with its figures. Every call loop loads its receiver
// from memory through an index pattern (one class, four alternating, two or four in random
// order), the same loop for sends and for virtual calls.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchmarkSubjects.h"
#include "ComponentCode.h"
#include "RatioReporter.h"
#include "RepeatedRun.h"
#include "runtime/Autorelease.h"
#include "runtime/Introspection.h"
#include "runtime/Once.h"
#include "runtime/Send.h"
#include "runtime/Weak.h"

namespace {

constexpr unsigned kPatternLength = 4096;

enum class Pattern { One, FourAlternating, TwoRandom, FourRandom };

// Which receiver each iteration takes, in memory like the receivers themselves.
const uint8_t* receiverPattern(Pattern pattern) {
  static const auto patterns = [] {
    std::array<std::array<uint8_t, kPatternLength>, 4> made{};
    std::mt19937 random(20261230);
    for (unsigned i = 0; i < kPatternLength; ++i) {
      made[0][i] = 0;
      made[1][i] = static_cast<uint8_t>(i & 3);
      made[2][i] = static_cast<uint8_t>(random() & 1);
      made[3][i] = static_cast<uint8_t>(random() & 3);
    }
    return made;
  }();
  return patterns[static_cast<int>(pattern)].data();
}

template <class Receiver, class Call>
void runPattern(benchmark::State& state, Receiver* const* receivers, Pattern pattern, Call call) {
  const uint8_t* indices = receiverPattern(pattern);
  unsigned next = 0;
  for (auto _ : state) {
    Receiver* receiver = receivers[indices[next++ & (kPatternLength - 1)]];
    benchmark::DoNotOptimize(call(receiver));
  }
}

void DirectCall(benchmark::State& state) {
  // On the heap, as the receivers of the other calls are.
  auto subject = std::make_unique<DirectSubject>();
  DirectSubject* receivers[1] = {subject.get()};
  runPattern(state, receivers, Pattern::One, [](DirectSubject* receiver) { return directValue(receiver); });
}
BENCHMARK(DirectCall);

void VirtualCalls(benchmark::State& state, Pattern pattern) {
  std::array<VirtualSubject*, 4> receivers{};
  for (int i = 0; i < 4; ++i) receivers[i] = makeVirtualSubject(i);
  runPattern(state, receivers.data(), pattern, [](VirtualSubject* receiver) { return receiver->value(); });
  for (VirtualSubject* receiver : receivers) delete receiver;
}
BENCHMARK_CAPTURE(VirtualCalls, One, Pattern::One)->Name("VirtualCall");
BENCHMARK_CAPTURE(VirtualCalls, FourAlternating, Pattern::FourAlternating)->Name("VirtualCallFourClasses");
BENCHMARK_CAPTURE(VirtualCalls, TwoRandom, Pattern::TwoRandom)->Name("VirtualCallTwoClassesRandom");
BENCHMARK_CAPTURE(VirtualCalls, FourRandom, Pattern::FourRandom)->Name("VirtualCallFourClassesRandom");

void CachedSends(benchmark::State& state, Pattern pattern) {
  std::array<kr::Strong<KRObject>, 4> subjects;
  std::array<KRObject*, 4> receivers{};
  for (int i = 0; i < 4; ++i) {
    subjects[i] = makeSendSubject(i);
    receivers[i] = subjects[i].get();
    kr::send(receivers[i], sel::benchmarkValue);  // fills the dispatch table
  }
  runPattern(state, receivers.data(), pattern, [](KRObject* receiver) { return kr::send(receiver, sel::benchmarkValue); });
}
BENCHMARK_CAPTURE(CachedSends, One, Pattern::One)->Name("CachedSend");
BENCHMARK_CAPTURE(CachedSends, FourAlternating, Pattern::FourAlternating)->Name("CachedSendFourClasses");
BENCHMARK_CAPTURE(CachedSends, TwoRandom, Pattern::TwoRandom)->Name("CachedSendTwoClassesRandom");
BENCHMARK_CAPTURE(CachedSends, FourRandom, Pattern::FourRandom)->Name("CachedSendFourClassesRandom");

void SendToNull(benchmark::State& state) {
  KRObject* receivers[1] = {nullptr};
  runPattern(state, receivers, Pattern::One, [](KRObject* receiver) { return kr::send(receiver, sel::benchmarkValue); });
}
BENCHMARK(SendToNull);

void StrongCopy(benchmark::State& state) {
  kr::Strong<KRObject> subject = makeSendSubject(0);
  for (auto _ : state) {
    kr::Strong<KRObject> copy = subject;
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(StrongCopy);

void WeakRead(benchmark::State& state) {
  kr::Strong<KRObject> subject = makeSendSubject(0);
  kr::Weak<KRObject> weak(subject);
  for (auto _ : state) {
    kr::Strong<KRObject> read = weak.load();
    benchmark::DoNotOptimize(read.get());
  }
}
BENCHMARK(WeakRead);

void AutoreleasePerObject(benchmark::State& state) {
  kr::Strong<KRObject> subject = makeSendSubject(0);
  runAutoreleasePerObject(state, subject.get());
}
BENCHMARK(AutoreleasePerObject);

// The first send after a replacement of benchmarkValue in a class of 10 or 10,000 methods,
// beyond a cached send. Each iteration runs two blocks back to back, in alternating order: a
// block of replacements each followed by a send to the replaced class, and the same block with
// the send going to another class, whose table the replacement does not touch. Adjacent blocks
// see the same load on the machine, so the difference of the pair is far steadier than that of
// two loops run apart; the counter "difference" is its mean per send, in nanoseconds. Each
// replacement installs the other of two implementations, so the send after it calls a new
// target, as after a real replacement, and the call's prediction is part of the figure. With
// `clearing` false the replacement has the method's own types, so it rewrites the slots that
// held the old implementation and the send to the replaced class reads one. With `clearing`
// true the method is replaced twice, the first time with other types, so that each change
// clears the cached slots (as an added or removed method does) and the send after it is a real
// miss: a lookup under the lock and the check of the message's types.
void ReplacementPairs(benchmark::State& state, bool clearing) {
  constexpr int kBlock = 64;
  KRClass* cls = replacementSubjectClass(static_cast<int>(state.range(0)));
  kr::Strong<KRObject> replaced = makeInstance(cls);
  kr::Strong<KRObject> other = makeSendSubject(1);
  KRObject* receivers[2] = {replaced.get(), other.get()};
  kr::send(receivers[0], sel::benchmarkValue);
  kr::send(receivers[1], sel::benchmarkValue);
  kr::Selector selector = sel::benchmarkValue.selector();
  std::optional<kr::MethodDescription> original = kr::findMethod(cls, selector);
  unsigned which = 0;
  auto block = [&](int receiverIndex) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBlock; ++i) {
      KRImp implementation = replacementImplementation(static_cast<int>(++which & 1));
      if (clearing) kr::setMethod(cls, selector, implementation, "v");
      kr::setMethod(cls, selector, implementation, sel::benchmarkValue.types());
      KRObject* receiver = receivers[receiverIndex];
      benchmark::DoNotOptimize(receiver);
      benchmark::DoNotOptimize(kr::send(receiver, sel::benchmarkValue));
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  };
  double difference = 0;
  long pairs = 0;
  for (auto _ : state) {
    double toReplaced = 0, toOther = 0;
    if (pairs % 2 == 0) {
      toReplaced = block(0);
      toOther = block(1);
    } else {
      toOther = block(1);
      toReplaced = block(0);
    }
    difference += toReplaced - toOther;
    ++pairs;
  }
  state.counters["difference"] = pairs > 0 ? difference / (static_cast<double>(pairs) * kBlock) : 0;
  kr::setMethod(cls, selector, original->implementation, original->types);
}
BENCHMARK_CAPTURE(ReplacementPairs, SameTypes, false)->Name("ReplacementPairs")->Arg(10)->Arg(10000);
BENCHMARK_CAPTURE(ReplacementPairs, Clearing, true)->Name("ClearingReplacementPairs")->Arg(10)->Arg(10000);

// What a send does after a miss, called directly, in a class of 10 or 10,000 methods: take the
// runtime's lock, find the method through the class's map, check the message's types against
// the method's and fill the slot.
void MissPath(benchmark::State& state) {
  KRClass* cls = replacementSubjectClass(static_cast<int>(state.range(0)));
  kr::Strong<KRObject> subject = makeInstance(cls);
  KRObject* receivers[1] = {subject.get()};
  runPattern(state, receivers, Pattern::One,
             [](KRObject* receiver) { return kr::detail::lookUpForSend(receiver, sel::benchmarkValue); });
}
BENCHMARK(MissPath)->Arg(10)->Arg(10000);

kr::OnceToken onceToken;
int onceRuns = 0;

void OnceGuardAfterFirstRun(benchmark::State& state) {
  kr::runOnce(onceToken, [] { ++onceRuns; });
  for (auto _ : state) {
    kr::runOnce(onceToken, [] { ++onceRuns; });
    benchmark::ClobberMemory();
  }
  if (onceRuns != 1) state.SkipWithError("the once-only work ran more than once");
}
BENCHMARK(OnceGuardAfterFirstRun);

std::string formatted(const char* format, auto... values) {
  char line[512];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// The dispatch tables of a class declared with fifty methods, once the process has 10,000
// names and the class has been sent all fifty (and alloc and init).
MeasuredGoal dispatchTableMemoryGoal() {
  constexpr uint32_t kSelectors = 10000;
  constexpr std::size_t kLimit = 4096;
  for (int i = 0; kr::selectorCount() < kSelectors; ++i) kr::selectorNamed("tableFiller" + std::to_string(i));
  KRClass* cls = fiftyMessageClass();
  kr::Strong<KRObject> object = makeInstance(cls);
  sendFiftyMessages(object.get());
  std::size_t classBytes = kr::detail::dispatchTableBytes(cls);
  std::size_t metaclassBytes = kr::detail::dispatchTableBytes(cls->metaclass());
  std::size_t total = classBytes + metaclassBytes;
  return {formatted("dispatch tables at %u selectors, class sent 50 messages: %zu bytes (class %zu + metaclass %zu)"
                   "  (goal <= %zu bytes)  %s",
                   kr::selectorCount(), total, classBytes, metaclassBytes, kLimit, total <= kLimit ? "MET" : "MISSED"),
          total <= kLimit};
}

struct SendWaits {
  double longestMicroseconds = 0;          // of the sends that the scheduler did not interrupt
  double longestPreemptedMicroseconds = 0;  // of those it did (the machine's load, not the runtime)
  long sends = 0;
};

long involuntarySwitches() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nivcsw;
}

// A thread that replaces a method of its class in a way that clears its cached slot and sends
// it (so every send misses and fills its table) for `window`, while `names` new names are
// added on another thread, or none. One sender, so that it waits for nothing but what adding
// names holds.
SendWaits longestSendWait(int names, std::chrono::steady_clock::duration& window) {
  constexpr int kSenders = 1;
  static int round = 0;
  ++round;
  std::atomic<bool> stop{false};
  std::atomic<long> sends{0};
  std::vector<SendWaits> waits(kSenders);
  std::vector<std::thread> senders;
  for (int t = 0; t < kSenders; ++t) {
    senders.emplace_back([&, t] {
      kr::AutoreleaseScope scope;
      KRClass* cls = growthSubjectClass(t);
      kr::Strong<KRObject> subject = makeInstance(cls);
      kr::Selector selector = sel::benchmarkValue.selector();
      std::optional<kr::MethodDescription> original = kr::findMethod(cls, selector);
      long count = 0;
      for (unsigned which = 0; !stop.load(std::memory_order_relaxed); ++which) {
        // Through other types and back, so that the cached slot is cleared and the send misses.
        KRImp implementation = replacementImplementation(static_cast<int>(which & 1));
        kr::setMethod(cls, selector, implementation, "v");
        kr::setMethod(cls, selector, implementation, sel::benchmarkValue.types());
        long switches = involuntarySwitches();
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(kr::send(subject, sel::benchmarkValue));
        std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        double& longest = involuntarySwitches() == switches ? waits[t].longestMicroseconds
                                                            : waits[t].longestPreemptedMicroseconds;
        longest = std::max(longest, took.count());
        ++count;
      }
      kr::setMethod(cls, selector, original->implementation, original->types);
      sends.fetch_add(count);
    });
  }
  auto start = std::chrono::steady_clock::now();
  if (names > 0) {
    for (int i = 0; i < names; ++i) kr::selectorNamed("growthName" + std::to_string(round) + "_" + std::to_string(i));
    window = std::chrono::steady_clock::now() - start;
  } else {
    std::this_thread::sleep_for(window);
  }
  stop.store(true);
  for (std::thread& sender : senders) sender.join();
  SendWaits all;
  for (const SendWaits& w : waits) {
    all.longestMicroseconds = std::max(all.longestMicroseconds, w.longestMicroseconds);
    all.longestPreemptedMicroseconds = std::max(all.longestPreemptedMicroseconds, w.longestPreemptedMicroseconds);
  }
  all.sends = sends.load();
  return all;
}

MeasuredGoal sendWaitGoal() {
  constexpr int kNames = 20000;
  constexpr double kLimitMicroseconds = 1000;
  std::chrono::steady_clock::duration window{};
  SendWaits growing = longestSendWait(kNames, window);
  SendWaits quiet = longestSendWait(0, window);
  double windowMilliseconds = std::chrono::duration<double, std::milli>(window).count();
  bool met = growing.longestMicroseconds <= kLimitMicroseconds;
  return {formatted("longest send while %d names were added (%.1f ms, %ld sends, each a miss): %.1f us"
                   "  (goal <= %.0f us)  %s\n    the same thread for as long without new names: %.1f us;"
                   " sends the scheduler interrupted (left out above): longest %.1f us while adding, %.1f us without",
                   kNames, windowMilliseconds, growing.sends, growing.longestMicroseconds, kLimitMicroseconds,
                   met ? "MET" : "MISSED", quiet.longestMicroseconds, growing.longestPreemptedMicroseconds,
                   quiet.longestPreemptedMicroseconds),
          met};
}

}  // namespace

int main(int argc, char** argv) {
  kr::AutoreleaseScope scope;
  if (!initializeRepeatedRun(argc, argv, Interleaving::Random)) return 1;

  // Measured before the timed benchmarks, which add 10,000 more names of their own.
  std::vector<MeasuredGoal> measuredGoals = {dispatchTableMemoryGoal(), sendWaitGoal()};

  // The first send after a replacement: a cached send plus what the send to the replaced
  // class took beyond the send to another class in the same pair of blocks.
  // FirstSendAfterClearingReplacement is the same for replacements that clear the slots, so
  // the send after them misses: what a miss costs (shown without a goal).
  std::vector<DerivedFigure> derived;
  for (const char* methods : {"10", "10000"}) {
    std::string suffix = std::string("/") + methods;
    derived.push_back(
        {"FirstSendAfterReplacement" + suffix, {"ReplacementPairs" + suffix + ":difference", "CachedSend"}, {}});
    derived.push_back({"FirstSendAfterClearingReplacement" + suffix,
                       {"ClearingReplacementPairs" + suffix + ":difference", "CachedSend"},
                       {}});
  }
  RatioReporter reporter("DirectCall",
                         {
                             {"CachedSend", "VirtualCall", 1.1},
                             {"CachedSendTwoClassesRandom", "VirtualCallTwoClassesRandom", 1.3},
                             {"CachedSendFourClassesRandom", "VirtualCallFourClassesRandom", 1.3},
                             {"CachedSendFourClasses", "VirtualCallFourClasses", 1.3},
                             {"SendToNull", "DirectCall", 1.0},
                             {"WeakRead", "StrongCopy", 1.5},
                             {"AutoreleasePerObject", "StrongCopy", 1.1},
                             {"FirstSendAfterReplacement/10", "CachedSend", 5.0},
                             {"FirstSendAfterReplacement/10000", "CachedSend", 5.0},
                             {"FirstSendAfterReplacement/10000", "FirstSendAfterReplacement/10", 1.5, true},
                             {"FirstSendAfterClearingReplacement/10", "CachedSend", std::nullopt},
                             {"FirstSendAfterClearingReplacement/10000", "CachedSend", std::nullopt},
                             {"MissPath/10", "CachedSend", std::nullopt},
                             {"MissPath/10000", "CachedSend", std::nullopt},
                             {"OnceGuardAfterFirstRun", "DirectCall", 1.0},
                         },
                         derived, measuredGoals);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
