// The records of the 24 rows.
#include "app/core/row_table.h"

#include "app/core/accuracy_notes.h"
#include "numeric/accurate.h"

namespace probcalc {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Bits of the inputs a row reads.
constexpr std::uint8_t kIn123 = 0b0111;
constexpr std::uint8_t kIn1234 = 0b1111;
// The lowest bit is the first input: for Poisson, 0b0011 covers inputs[0], the mean, and
// inputs[1], its X.
constexpr std::uint8_t kIn12 = 0b0011;

// The two numbers are the least and the greatest value the result can take; an infinite one leaves
// that side open.
constexpr RowResult kProbability = {Shown::Probability, 0, 1};
constexpr RowResult kValue = {Shown::Value, -kInf, kInf};
constexpr RowResult kPositiveValue = {Shown::Value, 0, kInf};
// Fills the unused slots, since a record holds three results whatever its row shows.
constexpr RowResult kNone = {};

// Two probabilities: the lower tail and the upper tail.
constexpr std::array<RowResult, 3> kTails = {kProbability, kProbability, kNone};
// The point probability and the two tails of a count.
constexpr std::array<RowResult, 3> kPointAndTails = {kProbability, kProbability, kProbability};
constexpr std::array<RowResult, 3> kPositiveQuantile = {kPositiveValue, kNone, kNone};

// The base of every record. Fields not set here, such as probabilityInput, truncated and the
// reading, keep the defaults of RowRecord until Inverse, Truncating or WithReadings sets them.
constexpr RowRecord Forward(Row row, std::uint8_t inputs, const std::array<RowResult, 3>& results,
                            CalculationEntry classic, CalculationEntry accurate,
                            void (*regions)(RegionBuilder&), PlotFamily plot) {
  RowRecord record;
  record.row = row;
  // A row that is no inverse names itself, so comparing row with inverseOf tells the two kinds
  // apart.
  record.inverseOf = row;
  record.inputs = inputs;
  record.results = results;
  // One inputs mask and one results list serve both entries, so the classic and the accurate
  // calculation of a row must agree on their slots.
  record.classic = classic;
  record.accurate = accurate;
  record.regions = regions;
  record.plot = plot;
  return record;
}

// `probabilityInput` counts from 1, unlike the input of a RowVariable: InverseBeta passes 4 for
// the probability that its picture reads from inputs[3].
constexpr RowRecord Inverse(Row row, Row of, int probabilityInput, std::uint8_t inputs,
                            const std::array<RowResult, 3>& results, CalculationEntry classic,
                            CalculationEntry accurate, void (*regions)(RegionBuilder&),
                            PlotFamily plot) {
  RowRecord record = Forward(row, inputs, results, classic, accurate, regions, plot);
  // Has to follow the call of Forward, which has just set inverseOf to the row itself.
  record.inverseOf = of;
  record.probabilityInput = probabilityInput;
  return record;
}

// A record whose entry truncates the inputs in `truncated` to whole numbers.
constexpr RowRecord Truncating(RowRecord record, std::uint8_t truncated) {
  // The mask has the bit order of `inputs`: 0b0101 for NegativeBinomial truncates R and X but
  // leaves the probability P between them whole.
  record.truncated = truncated;
  return record;
}

// The order is binding: a record must stand at IndexOf of its row minus one, because the lookups
// below go by place and do not compare the row field. Binomial, the third record, needs the index
// 3.
constexpr std::array<RowRecord, kEntryCount> kBaseRecords = {{
    Forward(Row::Beta, kIn1234, kTails, BetaEntry, AccurateBetaEntry, notes::Beta,
            PlotFamily::Beta),
    Inverse(Row::InverseBeta, Row::Beta, 4, kIn1234, {{{Shown::Value, 0, 1}, kNone, kNone}},
            InverseBetaEntry, AccurateInverseBetaEntry, notes::InverseBeta, PlotFamily::Beta),
    Forward(Row::Binomial, kIn123, kPointAndTails, BinomialEntry, AccurateBinomialEntry,
            notes::Binomial, PlotFamily::Binomial),
    // X counts up from 0; N - X lies below N.
    Inverse(Row::InverseBinomial, Row::Binomial, 3, kIn123,
            {{{Shown::Count, 0, kInf}, {Shown::Count, -kInf, kInf}, kNone}}, InverseBinomialEntry,
            AccurateInverseBinomialEntry, notes::InverseBinomial, PlotFamily::Binomial),
    Forward(Row::BivariateNormal, kIn123, {{kProbability, kNone, kNone}}, BivariateNormalEntry,
            AccurateBivariateNormalEntry, notes::BivariateNormal, PlotFamily::BivariateNormal),
    Forward(Row::ChiSquare, kIn123, kTails, ChiSquareEntry, AccurateChiSquareEntry,
            notes::ChiSquare, PlotFamily::ChiSquare),
    Inverse(Row::InverseChiSquare, Row::ChiSquare, 3, kIn123, kPositiveQuantile,
            InverseChiSquareEntry, AccurateInverseChiSquareEntry, notes::InverseChiSquare,
            PlotFamily::ChiSquare),
    Forward(Row::Correlation, kIn123, kTails, CorrelationEntry, AccurateCorrelationEntry,
            notes::Correlation, PlotFamily::Correlation),
    Forward(Row::F, kIn1234, kTails, FEntry, AccurateFEntry, notes::F, PlotFamily::F),
    Inverse(Row::InverseF, Row::F, 4, kIn1234, kPositiveQuantile, InverseFEntry,
            AccurateInverseFEntry, notes::InverseF, PlotFamily::F),
    Forward(Row::Gamma, kIn123, kTails, GammaEntry, AccurateGammaEntry, notes::Gamma,
            PlotFamily::Gamma),
    Inverse(Row::InverseGamma, Row::Gamma, 3, kIn123, kPositiveQuantile, InverseGammaEntry,
            AccurateInverseGammaEntry, notes::InverseGamma, PlotFamily::Gamma),
    Forward(Row::Normal, kIn123, {{kValue, kProbability, kProbability}}, NormalEntry,
            AccurateNormalEntry, notes::Normal, PlotFamily::Normal),
    Inverse(Row::InverseNormal, Row::Normal, 3, kIn123, {{kValue, kValue, kNone}},
            InverseNormalEntry, AccurateInverseNormalEntry, notes::InverseNormal,
            PlotFamily::Normal),
    Forward(Row::T, kIn123, kTails, TEntry, AccurateTEntry, notes::T, PlotFamily::T),
    Inverse(Row::InverseT, Row::T, 3, kIn123, {{kValue, kNone, kNone}}, InverseTEntry,
            AccurateInverseTEntry, notes::InverseT, PlotFamily::T),
    Truncating(
        Forward(Row::Hypergeometric, kIn1234, kPointAndTails, HypergeometricEntry,
                AccurateHypergeometricEntry, notes::Hypergeometric, PlotFamily::Hypergeometric),
        0b1111),
    Truncating(Forward(Row::NegativeBinomial, kIn123, kPointAndTails, NegativeBinomialEntry,
                       AccurateNegativeBinomialEntry, notes::NegativeBinomial,
                       PlotFamily::NegativeBinomial),
               0b0101),
    Truncating(Forward(Row::Poisson, kIn12, kPointAndTails, PoissonEntry, AccuratePoissonEntry,
                       notes::Poisson, PlotFamily::Poisson),
               0b0010),
    Forward(Row::Weibull, kIn123, kTails, WeibullEntry, AccurateWeibullEntry, notes::Weibull,
            PlotFamily::Weibull),
    Inverse(Row::InverseWeibull, Row::Weibull, 3, kIn123, kPositiveQuantile, InverseWeibullEntry,
            AccurateInverseWeibullEntry, notes::InverseWeibull, PlotFamily::Weibull),
    Truncating(Forward(Row::StudentizedRange, kIn123, kTails, StudentizedRangeEntry,
                       AccurateStudentizedRangeEntry, notes::StudentizedRange,
                       PlotFamily::StudentizedRange),
               0b0011),
    Truncating(
        Inverse(Row::InverseStudentizedRange, Row::StudentizedRange, 3, kIn123, kPositiveQuantile,
                InverseStudentizedRangeEntry, AccurateInverseStudentizedRangeEntry,
                notes::InverseStudentizedRange, PlotFamily::StudentizedRange),
        0b0011),
    Inverse(Row::InverseCorrelation, Row::Correlation, 3, kIn123,
            {{{Shown::Value, -1, 1}, kNone, kNone}}, InverseCorrelationEntry,
            AccurateInverseCorrelationEntry, notes::InverseCorrelation, PlotFamily::Correlation),
}};

// The variable, quantile and symmetry of each row that has them, as the
// details and the tails read them.
struct RowReading {
  Row row;
  RowVariable variable;
  // The result slot of the quantile, counted from 0. InverseNormal needs 1, the slot from which
  // its picture takes X; its slot 0 holds another value.
  int quantileResult = 0;
  // whileZero names the input that must be 0 for the symmetry to hold, rho for Correlation and NCP
  // for T; centreInput names the one that holds the centre, the mean for Normal.
  RowSymmetry symmetry{};
};

// Inputs and result slots count from 0 here. The count rows set lower and upper to 1 and 2 because
// their slot 0 holds the point probability; Normal does so because its slot 0 holds a plain value.
// hiInputs is a mask of inputs that bound the variable from above: N for Binomial, R and M for
// Hypergeometric. Rows without an entry keep the defaults of RowRecord.
constexpr RowReading kReadings[] = {
    {Row::Beta, {.name = "x", .input = 3, .lo = 0, .hi = 1}},
    {Row::Binomial,
     {.name = "x", .input = 2, .lower = 1, .upper = 2, .count = true, .lo = 0, .hiInputs = 0b0001}},
    {Row::ChiSquare, {.name = "x", .input = 2, .lo = 0}},
    {Row::Correlation,
     {.name = "r", .input = 2, .lo = -1, .hi = 1},
     0,
     {.symmetric = true, .whileZero = 1}},
    {Row::F, {.name = "f", .input = 3, .lo = 0}},
    {Row::Gamma, {.name = "x", .input = 2, .lo = 0}},
    {Row::Normal,
     {.name = "x", .input = 2, .lower = 1, .upper = 2},
     0,
     {.symmetric = true, .centreInput = 0}},
    {Row::InverseNormal, {}, 1},
    {Row::T, {.name = "t", .input = 2}, 0, {.symmetric = true, .whileZero = 1}},
    {Row::Hypergeometric,
     {.name = "x",
      .input = 0,
      .lower = 1,
      .upper = 2,
      .count = true,
      .lo = 0,
      .hiInputs = 0b1100,
      .sampleSurplus = true}},
    {Row::NegativeBinomial,
     {.name = "x", .input = 2, .lower = 1, .upper = 2, .count = true, .lo = 0, .hiInputs = 0b0001}},
    {Row::Poisson, {.name = "x", .input = 1, .lower = 1, .upper = 2, .count = true, .lo = 0}},
    {Row::Weibull, {.name = "t", .input = 2, .lo = 0}},
    {Row::StudentizedRange, {.name = "r", .input = 2, .lo = 0}},
};

// Works on its own copy of the table, so kBaseRecords stays as written. It runs while compiling,
// where a reading whose row falls outside the array stops the build.
constexpr std::array<RowRecord, kEntryCount> WithReadings(
    std::array<RowRecord, kEntryCount> records) {
  for (const RowReading& reading : kReadings) {
    // Rows are numbered from 1 and the array from 0, hence the minus one.
    RowRecord& record = records[static_cast<std::size_t>(IndexOf(reading.row) - 1)];
    // The three fields are replaced whole, not merged: the empty variable of InverseNormal sets
    // the defaults of RowVariable, and a second entry for a row would override the first.
    record.variable = reading.variable;
    record.quantileResult = reading.quantileResult;
    record.symmetry = reading.symmetry;
  }
  return records;
}

// The table to read from; kBaseRecords still lacks the variables and symmetries. As a compile-time
// constant it is ready before any code runs.
constexpr std::array<RowRecord, kEntryCount> kRecords = WithReadings(kBaseRecords);

}  // namespace

// The span views the static table, so it stays valid for the whole run; its order is that of the
// row indexes.
std::span<const RowRecord> Rows() {
  return kRecords;
}

// Has no range check: the row must be one that has a record. For a number that may be out of range
// there is RecordAt.
const RowRecord& RecordOf(Row row) {
  return kRecords[static_cast<std::size_t>(IndexOf(row) - 1)];
}

const RowRecord* RecordAt(int index) {
  // Tested before the cast, which would turn a negative index into a huge one. Valid indexes run
  // from 1 to kEntryCount inclusive, so 0 gives null and 1 the first record.
  if (index < 1 || index > kEntryCount) return nullptr;
  return &kRecords[static_cast<std::size_t>(index - 1)];
}

}  // namespace probcalc
