#pragma once
// The iteration count a benchmark fixes for itself: as given in a measuring build, one in the
// test build, where CTest runs every benchmark once to see that it builds and runs.

#if defined(ZEMRA_BENCHMARK_ONCE)
#define ZEMRA_BENCH_ITERATIONS(count) 1
#else
#define ZEMRA_BENCH_ITERATIONS(count) (count)
#endif
