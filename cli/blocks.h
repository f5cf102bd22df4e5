// The batch and the table as a run of blocks: each block is filled (rows
// read or counted off), computed and written, in order.
#ifndef PROBCALC_CLI_BLOCKS_H
#define PROBCALC_CLI_BLOCKS_H

namespace probcalc {

// Runs blocks until `fill` returns false (no more rows) or `write` returns
// false (the output failed or closed; nothing more is computed).
template <class Block, class Fill, class Compute, class Write>
void RunBlocks(Fill fill, Compute compute, Write write) {
  Block block;
  while (fill(block)) {
    compute(block);
    if (!write(block)) return;
  }
}

}  // namespace probcalc

#endif  // PROBCALC_CLI_BLOCKS_H
