#include "app/core/accuracy_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/core/row_table.h"

namespace probcalc {

namespace {

// The largest errors tools/accuracy measured, by region key.
struct Measured {
  std::string_view id;
  double error;
};
constexpr Measured kMeasured[] = {
#include "app/core/accuracy_measured.inc"
    {"", -1.0},
};

// Half a unit of the tenth decimal: the rounding of every shown value.
constexpr double kDisplayRounding = 5e-11;
// Counts are shown whole: below half a count the shown count is the true one.
constexpr double kCountThreshold = 0.5;

// ---------------------------------------------------------------------------
// Conditions on the inputs, x(1) at x[0].

constexpr double kLargeNcp = 100;

bool Ncp0In3(const EntryInputs& x) {
  return x[2] == 0;
}
bool NcpModerateIn3(const EntryInputs& x) {
  return x[2] > 0 && x[2] <= kLargeNcp;
}
bool NcpLargeIn3(const EntryInputs& x) {
  return x[2] > kLargeNcp;
}
bool NcpPositiveIn3(const EntryInputs& x) {
  return x[2] != 0;
}
bool Ncp0In2(const EntryInputs& x) {
  return x[1] == 0;
}
bool NcpModerateIn2(const EntryInputs& x) {
  return x[1] > 0 && x[1] <= kLargeNcp;
}
bool NcpLargeIn2(const EntryInputs& x) {
  return x[1] > kLargeNcp;
}
bool NcpNonzeroIn2(const EntryInputs& x) {
  return x[1] != 0;
}

bool DfSmall(const EntryInputs& x) {
  return x[0] <= 10;
}
bool DfModerate(const EntryInputs& x) {
  return x[0] > 10 && x[0] <= 100;
}
bool DfLarge(const EntryInputs& x) {
  return x[0] > 100;
}
bool CentralDfSmall(const EntryInputs& x) {
  return x[1] == 0 && DfSmall(x);
}
bool CentralDfModerate(const EntryInputs& x) {
  return x[1] == 0 && DfModerate(x);
}
bool CentralDfLarge(const EntryInputs& x) {
  return x[1] == 0 && DfLarge(x);
}
bool NoncentralDfSmall(const EntryInputs& x) {
  return x[1] != 0 && DfSmall(x);
}
bool NoncentralDfModerate(const EntryInputs& x) {
  return x[1] != 0 && DfModerate(x);
}
bool NoncentralDfLarge(const EntryInputs& x) {
  return x[1] != 0 && DfLarge(x);
}

// The t rows hand more than 200 degrees of freedom to the normal
// distribution.
bool CentralTUpTo200(const EntryInputs& x) {
  return x[1] == 0 && x[0] <= 200;
}
bool CentralTBeyond200(const EntryInputs& x) {
  return x[1] == 0 && x[0] > 200;
}

bool FirstUpTo1000(const EntryInputs& x) {
  return x[0] <= 1000;
}
bool FirstBeyond1000(const EntryInputs& x) {
  return x[0] > 1000;
}
bool SecondUpTo1000(const EntryInputs& x) {
  return x[1] <= 1000;
}
// The discrete sums carry each term as the exponential of a running
// logarithm: their rounding grows with the count.
bool FirstUpTo1e5(const EntryInputs& x) {
  return x[0] > 1000 && x[0] <= 1e5;
}
bool FirstBeyond1e5(const EntryInputs& x) {
  return x[0] > 1e5;
}
bool SecondUpTo1e5(const EntryInputs& x) {
  return x[1] > 1000 && x[1] <= 1e5;
}
bool SecondBeyond1e5(const EntryInputs& x) {
  return x[1] > 1e5;
}
bool ShapeTiny(const EntryInputs& x) {
  return x[0] <= 0.5;
}
bool ShapeSmall(const EntryInputs& x) {
  return x[0] > 0.5 && x[0] <= 10;
}
bool ShapeModerate(const EntryInputs& x) {
  return x[0] > 10 && x[0] <= 1000;
}
bool ShapeLarge(const EntryInputs& x) {
  return x[0] > 1000;
}

bool CorrelationModerate(const EntryInputs& x) {
  return std::fabs(x[2]) <= 0.9;
}
bool CorrelationHigh(const EntryInputs& x) {
  return std::fabs(x[2]) > 0.9;
}
bool Rho0(const EntryInputs& x) {
  return x[1] == 0;
}
bool RhoModerate(const EntryInputs& x) {
  return x[1] != 0 && std::fabs(x[1]) <= 0.9;
}
bool RhoHigh(const EntryInputs& x) {
  return std::fabs(x[1]) > 0.9;
}
bool RhoNonzero(const EntryInputs& x) {
  return x[1] != 0;
}

// Studentized range: R = 0 gives exact ends; the quantile treats DF of 121
// and beyond as infinite.
bool RangeZero(const EntryInputs& x) {
  return x[2] == 0;
}
bool RangeDfFinite(const EntryInputs& x) {
  return x[0] <= 120;
}
bool RangeDfInfinite(const EntryInputs& x) {
  return x[0] > 120;
}

// Narrower regions where the fuzzing found the classic methods coarser than
// their row's wider region: each stands before the region it was cut from.

// log(1e-300): a quotient or product of positive inputs below 1e-300 is
// formed from their logarithms, since in doubles it would underflow.
const double kLogTiny = std::log(1e-300);

// The beta with a first shape this small.
bool BetaShapeTiny(const EntryInputs& x) {
  return x[0] < 1e-30;
}
// The beta at a first shape beyond 1e6 (beyond the regions of shapes up to
// 1e8 at NCP up to 100), near X of its mean.
bool BetaFirstShapeBeyond1e6(const EntryInputs& x) {
  return x[0] > 1e6;
}
// The noncentral F at X beyond 1e4.
bool NoncentralFXBeyond1e4(const EntryInputs& x) {
  return x[2] != 0 && x[3] > 1e4;
}
// The gamma at a shape beyond 1e5.
bool GammaShapeBeyond1e5(const EntryInputs& x) {
  return x[0] > 1e5;
}
// The central inverse F at DF2 up to 1 with 1 - P from 1e-10 to 1e-8: the
// quantile lies near the largest one the classic search reaches, 2^52.
bool InverseFDf2UpTo1FarUpper(const EntryInputs& x) {
  return x[2] == 0 && x[1] <= 1 && 1 - x[3] >= 1e-10 && 1 - x[3] < 1e-8;
}
// The inverse gamma below A of 0.5 at B beyond 1e20 and P below 1e-20.
bool InverseGammaTinyShapeWideScaleFarLower(const EntryInputs& x) {
  return x[0] <= 0.5 && x[1] > 1e20 && x[2] > 0 && x[2] < 1e-20;
}
// The noncentral t beyond DF of 1e4.
bool NoncentralTDfBeyond1e4(const EntryInputs& x) {
  return x[1] != 0 && x[0] > 1e4;
}
// The binomial sums lose digits with N: beyond the grid's 1e7 by N's size.
bool BinomialNUpTo1e10(const EntryInputs& x) {
  return x[0] > 1e7 && x[0] <= 1e10;
}
bool BinomialNBeyond1e10(const EntryInputs& x) {
  return x[0] > 1e10;
}
// The inverse binomial at Prob = 0 with P this close to 1.
bool InverseBinomialZeroNearOne(const EntryInputs& x) {
  return x[0] <= 1000 && x[2] == 0 && x[1] > 1 - 1e-10;
}
bool NcpBeyond1e4In2(const EntryInputs& x) {
  return x[1] > 1e4;
}
// The correlation with both Rho and R this close to -1 or 1.
bool RhoHighRNearOne(const EntryInputs& x) {
  return std::fabs(x[1]) > 0.9 && std::fabs(x[2]) > 0.99 && std::fabs(x[2]) < 1;
}
// The F rows with a noncentrality and a DF beyond 1e6.
bool NoncentralFDfBeyond1e6(const EntryInputs& x) {
  return x[2] != 0 && (x[0] > 1e6 || x[1] > 1e6);
}
bool NoncentralFDfBeyond1e6Mid(const EntryInputs& x) {
  return NoncentralFDfBeyond1e6(x) && x[3] >= 0.05 && x[3] <= 0.95;
}
// The beta with a shape in (1e6, 1e8], where the classic error reaches some
// 1e-9 (A 1e7 at X 0.99999: 7e-9).
bool BetaShapeBeyond1e6(const EntryInputs& x) {
  return std::max(x[0], x[1]) > 1e6 && std::max(x[0], x[1]) <= 1e8;
}
bool CentralBetaShapeBeyond1e6(const EntryInputs& x) {
  return Ncp0In3(x) && BetaShapeBeyond1e6(x);
}
bool NoncentralBetaShapeBeyond1e6(const EntryInputs& x) {
  return NcpModerateIn3(x) && BetaShapeBeyond1e6(x);
}
// The noncentral F with a DF beyond 1000 (and up to 1e6, the region
// before it), where the classic error reaches some 1e-9.
bool NoncentralFDfBeyond1000(const EntryInputs& x) {
  return x[2] != 0 && (x[0] > 1000 || x[1] > 1000);
}
// The inverse F at P in 1e-3 <= min(P, 1 - P) < 0.05 with a DF this
// large: the classic error grows with the larger DF (about 1e-6 at 1e9, 4
// at 1e15).
bool InverseFBand2Df(const EntryInputs& x, double above, double upTo) {
  const double df = std::max(x[0], x[1]);
  const double distance = std::min(x[3], 1 - x[3]);
  return df > above && df <= upTo && distance >= 1e-3 && distance < 0.05;
}
bool CentralFDfBeyond1e8Band2(const EntryInputs& x) {
  return x[2] == 0 && InverseFBand2Df(x, 1e8, 1e12);
}
bool CentralFDfBeyond1e12Band2(const EntryInputs& x) {
  return x[2] == 0 && InverseFBand2Df(x, 1e12, INFINITY);
}
bool NoncentralFDfBeyond1e10Band2(const EntryInputs& x) {
  return x[2] != 0 && InverseFBand2Df(x, 1e10, 1e13);
}
bool NoncentralFDfBeyond1e13Band2(const EntryInputs& x) {
  return x[2] != 0 && InverseFBand2Df(x, 1e13, INFINITY);
}
// The inverse gamma at a shape beyond 1e307, where the classic search
// overflows to a small finite value.
bool ShapeHuge(const EntryInputs& x) {
  return x[0] > 1e307;
}
// The gamma below A of 1 at X / B below 1e-300 (from A of 1 on, the
// probability there is below 1e-300 itself).
bool GammaRatioTiny(const EntryInputs& x) {
  return x[0] < 1 && x[2] > 0 && std::log(x[2]) - std::log(x[1]) < kLogTiny;
}
// The noncentral t below DF 2 at T beyond 1000 either way; its error falls
// with T and is below the wider region's beyond 1e15.
bool NoncentralTFar(const EntryInputs& x) {
  return x[1] != 0 && x[0] < 2 && std::fabs(x[2]) > 1000 && std::fabs(x[2]) <= 1e15;
}
// Its part beyond NCP 500, where the classic value reaches 1 while the
// lower tail is far from it.
bool NoncentralTFarLargeNcp(const EntryInputs& x) {
  return NoncentralTFar(x) && x[1] > 500;
}
// The noncentral t beyond NCP 1e5 at |T| beyond 1000, where the classic
// value reaches 1 or 0 far from the true tail.
bool NoncentralTNcpBeyond1e5(const EntryInputs& x) {
  return x[1] > 1e5 && std::fabs(x[2]) > 1000;
}
// The Weibull at Lambda * T above 1e300, where the classic product
// overflows, with a Gamma below 0.01 (from 0.01 on (Lambda T)^Gamma is
// above 1000 there and the probability 1 to every digit).
bool WeibullProductHuge(const EntryInputs& x) {
  return x[2] > 0 && x[1] < 0.01 && std::log(x[0]) + std::log(x[2]) > -kLogTiny;
}
// The Weibull at Lambda * T below 1e-300.
bool WeibullProductTiny(const EntryInputs& x) {
  return x[2] > 0 && std::log(x[0]) + std::log(x[2]) < kLogTiny;
}
// The studentized range below R of 0.5, and with DF below 4 at R of 10
// and beyond.
bool RangeSmall(const EntryInputs& x) {
  return x[2] < 0.5;
}
bool RangeFewDfFar(const EntryInputs& x) {
  return x[0] < 4 && x[2] >= 10;
}

// ---------------------------------------------------------------------------
// Bands of a probability input by its distance from 0 or 1.

constexpr const char* kInputsPhrase = "for these inputs";
constexpr const char* kTailPhrase = "for P this close to 0 or 1";

using Family = RegionFamily;

constexpr Family kAll = {"all", "", nullptr};
constexpr Family kAllInputs = {"all", "all inputs", nullptr};
constexpr Family kNcp3[] = {{"ncp0", "NCP = 0", Ncp0In3},
                            {"ncp100", "0 < NCP <= 100", NcpModerateIn3},
                            {"ncpbig", "NCP > 100", NcpLargeIn3}};
constexpr Family kNcp2[] = {{"ncp0", "NCP = 0", Ncp0In2},
                            {"ncp100", "0 < NCP <= 100", NcpModerateIn2},
                            {"ncpbig", "NCP > 100", NcpLargeIn2}};

std::vector<AccuracyRegion> BuildRegions() {
  RegionBuilder b(0);
  for (const RowRecord& record : Rows()) {
    b.NextRow(record.index());
    record.regions(b);
  }
  return b.Take();
}

const std::vector<AccuracyRegion>& Regions() {
  static const std::vector<AccuracyRegion> regions = BuildRegions();
  return regions;
}

// Where each row's regions lie in Regions() and each region's measured
// error, found once: a note is looked for after every calculation, and a
// batch makes a million of them a second.
struct RegionIndex {
  std::array<std::size_t, 26> rowStart{};  // row r: [rowStart[r], rowStart[r + 1])
  std::vector<double> measured;
};

const RegionIndex& Index() {
  static const RegionIndex index = [] {
    RegionIndex built;
    const std::vector<AccuracyRegion>& regions = Regions();
    std::size_t i = 0;
    for (int row = 0; row <= 25; ++row) {
      while (i < regions.size() && regions[i].row < row)
        ++i;
      built.rowStart[static_cast<std::size_t>(row)] = i;
    }
    for (const AccuracyRegion& region : regions)
      built.measured.push_back(MeasuredError(region.id));
    return built;
  }();
  return index;
}

// The spacing of doubles at |v|, halved: the least error a shown value of
// that size carries.
double HalfSpacing(double v) {
  const double a = std::fabs(v);
  return (std::nextafter(a, INFINITY) - a) / 2;
}

// The error with one significant digit, rounded up so that the note never
// claims less than was measured: 0.162 gives "0.2", 990 gives "1e+03".
std::string BoundText(double error) {
  const double unit = std::pow(10.0, std::floor(std::log10(error)));
  std::array<char, 32> text;
  std::snprintf(text.data(), text.size(), "%.1g", std::ceil(error / unit * (1 - 1e-12)) * unit);
  return text.data();
}

}  // namespace

// ---------------------------------------------------------------------------
// Bands of a probability input by its distance from 0 or 1.

struct RegionBuilder::Band {
  const char* key;
  const char* description;
  double low;
  double high;
  bool tail;
};

namespace {

// An exact end, P = 0 or P = 1, where the entry accepts it.
constexpr RegionBuilder::Band kEnds = {"ends", "P = 0 or P = 1", 0, 0, false};

}  // namespace

void RegionBuilder::Plain(std::initializer_list<RegionFamily> families, const char* phrase) {
  for (const RegionFamily& family : families) {
    AccuracyRegion region;
    region.row = row_;
    region.id = std::to_string(row_) + "." + family.key;
    region.description = family.description;
    region.phrase = phrase != nullptr ? phrase : kInputsPhrase;
    region.holds = family.holds;
    regions_.push_back(std::move(region));
  }
}

void RegionBuilder::Banded(int p, bool ends, std::initializer_list<RegionFamily> families) {
  static constexpr Band kBands[] = {
      {"mid", "0.05 <= P <= 0.95", 0.05, 1, false},
      {"t2", "1e-3 <= min(P, 1 - P) < 0.05", 1e-3, 0.05, false},
      {"t3", "1e-6 <= min(P, 1 - P) < 1e-3", 1e-6, 1e-3, true},
      {"t6", "1e-8 <= min(P, 1 - P) < 1e-6", 1e-8, 1e-6, true},
      {"t8", "1e-10 <= min(P, 1 - P) < 1e-8", 1e-10, 1e-8, true},
      {"t10", "1e-12 <= min(P, 1 - P) < 1e-10", 1e-12, 1e-10, true},
      {"t12", "1e-20 <= min(P, 1 - P) < 1e-12", 1e-20, 1e-12, true},
      {"t20", "0 < min(P, 1 - P) < 1e-20", 0, 1e-20, true},
  };
  for (const RegionFamily& family : families) {
    if (ends) Add(p, family, kEnds);
    for (const Band& band : kBands)
      Add(p, family, band);
  }
}

void RegionBuilder::Add(int p, const RegionFamily& family, const Band& band) {
  AccuracyRegion region;
  region.row = row_;
  region.id = std::to_string(row_) + "." + family.key + "." + band.key;
  region.description = std::string(family.description);
  if (!region.description.empty()) region.description += ", ";
  region.description += band.description;
  region.phrase = band.tail ? kTailPhrase : kInputsPhrase;
  region.holds = family.holds;
  region.probabilityInput = p;
  region.bandLow = band.low;
  region.bandHigh = band.high;
  regions_.push_back(std::move(region));
}

// ---------------------------------------------------------------------------
// The regions of each row.

namespace notes {

void Beta(RegionBuilder& b) {
  b.Plain({{"atiny", "A < 1e-30", BetaShapeTiny}});
  // Beyond B 1e250 at B X below 1e6 (beyond it both tails are 0 and 1 to
  // every digit).
  b.Plain({{"bhuge", "B > 1e250, B X < 1e6",
            [](const EntryInputs& x) { return x[1] > 1e250 && x[1] * x[3] < 1e6; }}});
  b.Plain({{"btiny", "B < 1e-30", [](const EntryInputs& x) { return x[1] < 1e-30; }}});
  b.Plain({{"ncp0.ab1e6", "NCP = 0, 1e6 < A or B <= 1e8", CentralBetaShapeBeyond1e6},
           {"ncp100.ab1e6", "0 < NCP <= 100, 1e6 < A or B <= 1e8", NoncentralBetaShapeBeyond1e6}});
  b.Plain({{"abig", "A > 1e6", BetaFirstShapeBeyond1e6}});
  b.Plain({kNcp3[0], kNcp3[1], kNcp3[2]});
}
void InverseBeta(RegionBuilder& b) {
  b.Plain({{"atiny", "A < 1e-30", BetaShapeTiny}});
  b.Banded(4, true, {{"ncp0", "NCP = 0", Ncp0In3}, {"ncp", "NCP > 0", NcpPositiveIn3}});
}
void Binomial(RegionBuilder& b) {
  b.Plain({{"n1000", "N <= 1000", FirstUpTo1000},
           {"n1e5", "1000 < N <= 1e5", FirstUpTo1e5},
           {"nbig.n1e10", "1e7 < N <= 1e10", BinomialNUpTo1e10},
           {"nbig.nhuge", "N > 1e10", BinomialNBeyond1e10},
           {"nbig", "N > 1e5", FirstBeyond1e5}});
}
void InverseBinomial(RegionBuilder& b) {
  b.Plain({{"n1000.ends.pnear1", "N <= 1000, Prob = 0, 1 - 1e-10 < P < 1",
            InverseBinomialZeroNearOne}});
  b.Banded(3, true, {{"n1000", "N <= 1000", FirstUpTo1000}, {"nbig", "N > 1000", FirstBeyond1000}});
}
void BivariateNormal(RegionBuilder& b) {
  b.Plain({{"r09", "|r| <= 0.9", CorrelationModerate}, {"rhigh", "|r| > 0.9", CorrelationHigh}});
}
void ChiSquare(RegionBuilder& b) {
  b.Plain({kNcp2[0], kNcp2[1], {"ncpbig.ncp1e4", "NCP > 1e4", NcpBeyond1e4In2}, kNcp2[2]});
}
void InverseChiSquare(RegionBuilder& b) {
  b.Banded(3, true,
           {{"ncp0-df10", "NCP = 0, DF <= 10", CentralDfSmall},
            {"ncp0-df100", "NCP = 0, 10 < DF <= 100", CentralDfModerate},
            {"ncp0-dfbig", "NCP = 0, DF > 100", CentralDfLarge},
            {"ncp-df10", "NCP > 0, DF <= 10", NoncentralDfSmall},
            {"ncp-df100", "NCP > 0, 10 < DF <= 100", NoncentralDfModerate},
            {"ncp-dfbig", "NCP > 0, DF > 100", NoncentralDfLarge}});
}
void Correlation(RegionBuilder& b) {
  // R = 0 is calculated at R = 1e-10.
  b.Plain({{"r0", "R = 0", [](const EntryInputs& x) { return x[2] == 0; }},
           {"rho0", "Rho = 0, R <> 0", Rho0},
           {"rho09", "0 < |Rho| <= 0.9", RhoModerate},
           {"rhohigh.r099", "|Rho| > 0.9, 0.99 < |R| < 1", RhoHighRNearOne},
           {"rhohigh", "|Rho| > 0.9", RhoHigh}});
}
void F(RegionBuilder& b) {
  b.Plain({kNcp3[0],
           {"ncp.df1e6", "NCP > 0, DF1 or DF2 > 1e6", NoncentralFDfBeyond1e6},
           {"ncp.df1000", "NCP > 0, DF1 or DF2 > 1000", NoncentralFDfBeyond1000},
           {"ncp.xbig", "NCP > 0, X > 1e4", NoncentralFXBeyond1e4},
           kNcp3[1],
           kNcp3[2]});
}
void InverseF(RegionBuilder& b) {
  b.Plain({{"ncp.mid.df1e6", "NCP > 0, DF1 or DF2 > 1e6, 0.05 <= P <= 0.95",
            NoncentralFDfBeyond1e6Mid}});
  b.Plain({{"ncp0.t2.dfe8", "NCP = 0, 1e8 < DF1 or DF2 <= 1e12, 1e-3 <= min(P, 1 - P) < 0.05",
            CentralFDfBeyond1e8Band2},
           {"ncp0.t2.dfe12", "NCP = 0, DF1 or DF2 > 1e12, 1e-3 <= min(P, 1 - P) < 0.05",
            CentralFDfBeyond1e12Band2},
           {"ncp.t2.dfe10", "NCP > 0, 1e10 < DF1 or DF2 <= 1e13, 1e-3 <= min(P, 1 - P) < 0.05",
            NoncentralFDfBeyond1e10Band2},
           {"ncp.t2.dfe13", "NCP > 0, DF1 or DF2 > 1e13, 1e-3 <= min(P, 1 - P) < 0.05",
            NoncentralFDfBeyond1e13Band2}});
  b.Plain({{"ncp0.t8.df2", "NCP = 0, DF2 <= 1, 1e-10 <= 1 - P < 1e-8", InverseFDf2UpTo1FarUpper}},
          kTailPhrase);
  b.Banded(4, true, {{"ncp0", "NCP = 0", Ncp0In3}, {"ncp", "NCP > 0", NcpPositiveIn3}});
}
void Gamma(RegionBuilder& b) {
  b.Plain({{"a1000.xtiny", "A < 1, 0 < X / B < 1e-300", GammaRatioTiny},
           {"abig.a1e5", "A > 1e5", GammaShapeBeyond1e5},
           {"a1000", "A <= 1000", FirstUpTo1000},
           {"abig", "A > 1000", FirstBeyond1000}});
}
void InverseGamma(RegionBuilder& b) {
  b.Plain({{"ahuge", "A > 1e307", ShapeHuge}});
  b.Plain({{"a05.t20.bbig", "A <= 0.5, B > 1e20, 0 < P < 1e-20",
            InverseGammaTinyShapeWideScaleFarLower}},
          kTailPhrase);
  b.Banded(3, true,
           {{"a05", "A <= 0.5", ShapeTiny},
            {"a10", "0.5 < A <= 10", ShapeSmall},
            {"a1000", "10 < A <= 1000", ShapeModerate},
            {"abig", "A > 1000", ShapeLarge}});
}
void Normal(RegionBuilder& b) {
  b.Plain({kAllInputs});
}
void InverseNormal(RegionBuilder& b) {
  b.Banded(3, false, {kAll});
}
void T(RegionBuilder& b) {
  b.Plain({{"ncp0-df200", "NCP = 0, DF <= 200", CentralTUpTo200},
           {"ncp0-dfbig", "NCP = 0, DF > 200", CentralTBeyond200},
           {"ncp.tfar.ncp500", "NCP > 500, DF < 2, 1000 < |T| <= 1e15", NoncentralTFarLargeNcp},
           {"ncp.tfar", "NCP > 0, DF < 2, 1000 < |T| <= 1e15", NoncentralTFar},
           {"ncp.ncp1e5", "NCP > 1e5, |T| > 1000", NoncentralTNcpBeyond1e5},
           {"ncp.df1e4", "NCP <> 0, DF > 1e4", NoncentralTDfBeyond1e4},
           {"ncp", "NCP > 0", NcpNonzeroIn2}});
}
void InverseT(RegionBuilder& b) {
  b.Banded(3, false,
           {{"ncp0-df200", "NCP = 0, DF <= 200", CentralTUpTo200},
            {"ncp0-dfbig", "NCP = 0, DF > 200", CentralTBeyond200},
            {"ncp", "NCP <> 0", NcpNonzeroIn2}});
}
void Hypergeometric(RegionBuilder& b) {
  b.Plain({{"n1000", "N <= 1000", SecondUpTo1000},
           {"n1e5", "1000 < N <= 1e5", SecondUpTo1e5},
           {"nbig", "N > 1e5", SecondBeyond1e5}});
}
void NegativeBinomial(RegionBuilder& b) {
  b.Plain({{"r1000", "R <= 1000", FirstUpTo1000},
           {"r1e5", "1000 < R <= 1e5", FirstUpTo1e5},
           {"rbig", "R > 1e5", FirstBeyond1e5}});
}
void Poisson(RegionBuilder& b) {
  b.Plain({{"mean1000", "Mean <= 1000", FirstUpTo1000},
           {"mean1e5", "1000 < Mean <= 1e5", FirstUpTo1e5},
           {"meanbig", "Mean > 1e5", FirstBeyond1e5}});
}
void Weibull(RegionBuilder& b) {
  b.Plain({{"ltiny", "0 < Lambda * T < 1e-300", WeibullProductTiny},
           {"lhuge", "Lambda * T > 1e300, Gamma < 0.01", WeibullProductHuge},
           kAllInputs});
}
void InverseWeibull(RegionBuilder& b) {
  b.Banded(3, true, {kAll});
}
void StudentizedRange(RegionBuilder& b) {
  b.Plain({{"r0", "R = 0", RangeZero}});
  b.Plain({{"df1", "DF = 1, R > 0", [](const EntryInputs& x) { return x[0] == 1; }}}, "for DF = 1");
  b.Plain({{"r2.r05", "DF >= 2, 0 < R < 0.5", RangeSmall},
           {"r2", "DF >= 2, 0 < R <= 2", [](const EntryInputs& x) { return x[2] <= 2; }},
           {"rbig.df3", "2 <= DF < 4, R >= 10", RangeFewDfFar},
           {"rbig", "DF >= 2, R > 2", nullptr}});
}
void InverseStudentizedRange(RegionBuilder& b) {
  b.Plain({{"dfinf", "DF >= 121 (treated as infinite)", RangeDfInfinite}}, "for DF this large");
  b.Banded(3, false, {{"df120", "DF <= 120", RangeDfFinite}});
}
void InverseCorrelation(RegionBuilder& b) {
  b.Banded(3, true, {{"rho0", "Rho = 0", Rho0}, {"rho", "Rho <> 0", RhoNonzero}});
}

}  // namespace notes

bool AccuracyRegion::Contains(const EntryInputs& x) const {
  if (holds != nullptr && !holds(x)) return false;
  if (probabilityInput == 0) return true;
  const double p = x[static_cast<std::size_t>(probabilityInput - 1)];
  if (bandHigh == 0) return p == 0 || p == 1;  // the exact ends
  if (p == 0 || p == 1) return false;
  const double distance = std::min(p, 1 - p);
  return distance >= bandLow && distance < bandHigh;
}

std::span<const AccuracyRegion> AccuracyRegions() {
  return Regions();
}

const AccuracyRegion* RegionOf(int row, const EntryInputs& x) {
  if (row < 1 || row > 24) return nullptr;
  const std::vector<AccuracyRegion>& regions = Regions();
  const RegionIndex& index = Index();
  const auto r = static_cast<std::size_t>(row);
  for (std::size_t i = index.rowStart[r]; i < index.rowStart[r + 1]; ++i) {
    if (regions[i].Contains(x)) return &regions[i];
  }
  return nullptr;
}

double MeasuredError(std::string_view id) {
  for (const Measured& measured : kMeasured) {
    if (measured.id == id) return measured.error;
  }
  return -1.0;
}

double RoundingError(double value) {
  return kDisplayRounding + HalfSpacing(value);
}

double CalculationSize(const std::array<double, 3>& values) {
  double size = 1;
  for (double v : values)
    size = std::max(size, std::fabs(v));
  return size;
}

int AccurateDecimals(double error) {
  if (!(error > 0)) return 10;
  const double d = std::floor(-std::log10(2 * error));
  return static_cast<int>(std::clamp(d, 0.0, 10.0));
}

std::string NoteText(double error, std::string_view phrase, bool counts) {
  if (counts) {
    const std::string bound =
        error < 1e6 ? std::to_string(static_cast<long long>(std::ceil(error))) : BoundText(error);
    return "Counts off by up to about " + bound + " " + std::string(phrase) + ".";
  }
  const int decimals = AccurateDecimals(error);
  std::string text;
  if (decimals >= 1) {
    text = "Accurate to about " + std::to_string(decimals) +
           (decimals == 1 ? " decimal " : " decimals ");
    text += phrase;
  } else {
    text = "Not accurate to one decimal ";
    text += phrase;
    text += ": off by up to about ";
    text += BoundText(error);
  }
  return text + ".";
}

namespace {

// The error the region table admits for a shown calculation, in its parts.
struct TableError {
  const AccuracyRegion* region = nullptr;
  double beyond = 0;    // the region's measured error at this calculation's size
  double rounding = 0;  // the rounding of the largest ten-decimal value shown
  bool counts = true;   // every result shown is a whole number

  double total() const { return beyond + rounding; }
};

TableError ErrorOf(int row, const EntryInputs& x, const ShownResults& shown) {
  TableError error;
  std::array<double, 3> values{};
  for (std::size_t j = 0; j < shown.size(); ++j) {
    if (!shown[j].used) continue;
    values[j] = shown[j].value;
    if (!shown[j].count) {
      error.counts = false;
      error.rounding = std::max(error.rounding, RoundingError(shown[j].value));
    }
  }
  error.region = RegionOf(row, x);
  const double measured =
      error.region != nullptr
          ? Index().measured[static_cast<std::size_t>(error.region - Regions().data())]
          : -1.0;
  error.beyond = measured > 0 ? measured * CalculationSize(values) : 0.0;
  return error;
}

}  // namespace

double ClassicErrorBound(int row, const EntryInputs& x, const ShownResults& shown) {
  return ErrorOf(row, x, shown).total();
}

std::string AccuracyNote(int row, const EntryInputs& x, const ShownResults& shown) {
  const TableError error = ErrorOf(row, x, shown);
  // A whole number is off only when it is off by one or more.
  if (!(error.total() > (error.counts ? kCountThreshold : kNoteThreshold))) return {};
  return NoteText(error.total(),
                  error.beyond >= error.rounding ? std::string_view(error.region->phrase)
                                                 : std::string_view("for values this large"),
                  error.counts);
}

}  // namespace probcalc
