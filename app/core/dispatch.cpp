// The dispatch table: catalogue index to calculation entry.
#include <array>

#include "app/core/calculator.h"

namespace probcalc {

namespace {

// clang-format off
constexpr std::array<CalculationEntry, kEntryCount + 1> kEntries = {
    nullptr,
    BetaEntry,               // 1
    InverseBetaEntry,        // 2
    BinomialEntry,           // 3
    InverseBinomialEntry,    // 4
    BivariateNormalEntry,    // 5
    ChiSquareEntry,          // 6
    InverseChiSquareEntry,   // 7
    CorrelationEntry,        // 8
    FEntry,                  // 9
    InverseFEntry,           // 10
    GammaEntry,              // 11
    InverseGammaEntry,       // 12
    NormalEntry,             // 13
    InverseNormalEntry,      // 14
    TEntry,                  // 15
    InverseTEntry,           // 16
    HypergeometricEntry,     // 17
    NegativeBinomialEntry,   // 18
    PoissonEntry,            // 19
    WeibullEntry,            // 20
    InverseWeibullEntry,     // 21
    StudentizedRangeEntry,   // 22
    InverseStudentizedRangeEntry,  // 23
    InverseCorrelationEntry,       // 24
};
// clang-format on

}  // namespace

// The table is indexed by the catalogue number itself, with a null slot 0 as padding, so 8 gives
// CorrelationEntry and 24 InverseCorrelationEntry. An entry's position alone decides its row:
// inserting one midway shifts all rows after it.
CalculationEntry EntryFor(int index) {
  // Tested while index is still signed: a negative one would become a huge std::size_t in the cast
  // below, and operator[] checks no bounds.
  if (index < 1 || index > kEntryCount) return nullptr;
  return kEntries[static_cast<std::size_t>(index)];
}

}  // namespace probcalc
