// The run the ratio benchmarks make unless their command line asks for another: ten repetitions
// of at least 0.2 s each, only their aggregates shown, and (for a program that compares
// benchmarks with each other) the benchmarks in random interleaving, so that whatever else the
// machine does weighs on all of them alike.
//
//   int main(int argc, char** argv) {
//     if (!initializeRepeatedRun(argc, argv, Interleaving::Random)) return 1;
//     RatioReporter reporter("DirectCall", {{"TracePointWriteUnobserved", "DirectCall", 2.0}});
//     benchmark::RunSpecifiedBenchmarks(&reporter);
//     benchmark::Shutdown();
//   }
#pragma once

enum class Interleaving { Random, None };

// Hands the command line to the benchmark library. When it names no repetition count, the
// defaults above are added, each one only where the command line does not set it itself.
// False, after the library has named it, when an argument is not understood.
bool initializeRepeatedRun(int argc, char** argv, Interleaving interleaving);
