#ifndef PROBCALC_TOOLS_ACCURACY_PARALLEL_H
#define PROBCALC_TOOLS_ACCURACY_PARALLEL_H

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace probcalc::accuracy {

// Calls work(i, t) once for every index i below count, the indices taken in
// turn by threads threads (at least one: the calling thread is thread 0),
// t the number of the thread that takes i.
template <class Work>
void ForEachIndex(std::size_t count, unsigned threads, const Work& work) {
  std::atomic<std::size_t> next{0};
  const auto run = [&](unsigned t) {
    for (std::size_t i; (i = next++) < count;)
      work(i, t);
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t)
    pool.emplace_back(run, t);
  run(0);
  for (std::thread& thread : pool)
    thread.join();
}

}  // namespace probcalc::accuracy

#endif  // PROBCALC_TOOLS_ACCURACY_PARALLEL_H
