#pragma once
// The iteration count a benchmark fixes for itself: as given in a measuring build, one in the
// test build, where CTest runs every benchmark once to see that it builds and runs. The size of
// a fixture whose making grows faster than its size (objects that each tell all the others):
// as given in a measuring build, a hundredth (at least one) in the test build.

#if defined(ZEMRA_BENCHMARK_ONCE)
#define ZEMRA_BENCH_ITERATIONS(count) 1
#define ZEMRA_BENCH_FIXTURE_SIZE(count) ((count) / 100 > 0 ? (count) / 100 : 1)
#else
#define ZEMRA_BENCH_ITERATIONS(count) (count)
#define ZEMRA_BENCH_FIXTURE_SIZE(count) (count)
#endif
