// The batch and the table as a run of blocks: each block is filled (rows
// read or counted off) and written in order, and computed in between, on
// one thread or on a pool of them.
#ifndef PROBCALC_CLI_BLOCKS_H
#define PROBCALC_CLI_BLOCKS_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace probcalc {

// The input bytes that the blocks in flight may hold together, beside their
// fixed number: a block of a few very long rows counts for what it holds.
inline constexpr std::size_t kBytesInFlight = std::size_t{4} << 20;

// Runs blocks until `fill` returns false (no more rows) or `write` returns
// false (the output failed or closed; nothing more is filled or computed).
//   fill(Block&) on the calling thread, in order;
//   compute(Block&, int worker) with worker 0 to jobs - 1, at most one
//     block at a time per worker;
//   write(const Block&) on one thread, in the order filled.
// Block::Bytes() is what a filled block holds.  With jobs 1 everything runs
// on the calling thread, one block after another.  Otherwise at most 2 *
// jobs + 2 blocks are in flight at once, so memory stays bounded whatever
// the number of rows, and the first blocks are written while later ones are
// read and computed.
template <class Block, class Fill, class Compute, class Write>
void RunBlocks(int jobs, Fill fill, Compute compute, Write write) {
  if (jobs <= 1) {
    Block block;
    while (fill(block)) {
      compute(block, 0);
      if (!write(block)) return;
    }
    return;
  }
  const auto slots = static_cast<std::size_t>(2 * jobs + 2);
  std::vector<Block> ring(slots);
  std::vector<std::size_t> bytes(slots, 0);
  std::vector<char> done(slots, 0);
  std::mutex mutex;
  std::condition_variable workReady;   // a block to compute, or the end
  std::condition_variable writeReady;  // the next block to write is done, or the end
  std::condition_variable slotFree;    // a block was written, or the end
  std::uint64_t filled = 0;            // blocks [0, filled) are filled
  std::uint64_t taken = 0;             // blocks [0, taken) are computed or being computed
  std::uint64_t written = 0;           // blocks [0, written) are written
  std::size_t bytesInFlight = 0;
  bool inputEnded = false;
  bool stopped = false;

  std::vector<std::thread> workers;
  workers.reserve(static_cast<std::size_t>(jobs));
  for (int worker = 0; worker < jobs; ++worker) {
    workers.emplace_back([&, worker] {
      std::unique_lock<std::mutex> lock(mutex);
      for (;;) {
        workReady.wait(lock, [&] { return stopped || taken < filled || inputEnded; });
        if (stopped || taken == filled) return;
        const std::uint64_t seq = taken++;
        lock.unlock();
        compute(ring[seq % slots], worker);
        lock.lock();
        done[seq % slots] = 1;
        if (seq == written) writeReady.notify_one();
      }
    });
  }
  std::thread writer([&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      writeReady.wait(lock, [&] {
        return stopped || (written < filled && done[written % slots] != 0) ||
               (inputEnded && written == filled);
      });
      if (stopped || written == filled) return;
      const std::size_t slot = written % slots;
      lock.unlock();
      const bool ok = write(ring[slot]);
      lock.lock();
      done[slot] = 0;
      bytesInFlight -= bytes[slot];
      ++written;
      slotFree.notify_one();
      if (!ok) {
        stopped = true;
        workReady.notify_all();
        slotFree.notify_all();
        return;
      }
    }
  });

  for (;;) {
    std::unique_lock<std::mutex> lock(mutex);
    slotFree.wait(lock, [&] {
      return stopped ||
             (filled - written < slots && (bytesInFlight < kBytesInFlight || filled == written));
    });
    if (stopped) break;
    const std::size_t slot = filled % slots;
    lock.unlock();
    const bool more = fill(ring[slot]);
    lock.lock();
    if (!more) {
      inputEnded = true;
      workReady.notify_all();
      writeReady.notify_one();
      break;
    }
    bytes[slot] = ring[slot].Bytes();
    bytesInFlight += bytes[slot];
    ++filled;
    workReady.notify_one();
  }
  writer.join();
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopped = true;
  }
  workReady.notify_all();
  for (std::thread& worker : workers)
    worker.join();
}

}  // namespace probcalc

#endif  // PROBCALC_CLI_BLOCKS_H
