#pragma once
// Statistics the benchmarks report beside Google Benchmark's own.

#include <algorithm>
#include <vector>

namespace bench_support {

// The fastest of the repetitions beside the mean and median: on a shared
// machine the others also carry whatever ran beside the benchmark.
inline double Fastest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

}  // namespace bench_support
