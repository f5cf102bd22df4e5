// Every public numeric function at its row's start values and at two harder
// inputs, each beside the same quantity from Boost.Math where Boost has it.
// Both sides of a pair are called the same way (one indirect call with the
// arguments in an array) and run in the same process, so that their ratio
// does not depend on the machine's state between two runs.
#include <benchmark/benchmark.h>

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/hypergeometric.hpp>
#include <boost/math/distributions/negative_binomial.hpp>
#include <boost/math/distributions/non_central_beta.hpp>
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/distributions/weibull.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/special_functions/owens_t.hpp>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "bench/boost_policy.h"
#include "numeric/numeric.h"

namespace probcalc::bench {

namespace {

namespace bm = boost::math;
namespace bp = boost::math::policies;

using Policy = probcalc::bench::BoostDoublePolicy;

using Fn = double (*)(const double* v);
using Ours = double (*)(const double* v, Convergence* status);

// Whether the two sides compute the quantity by the same kind of algorithm at
// these inputs: both closed forms, or both one series, fraction or finite sum.
enum class Kind { Same, Different, None };

// One table row and the pair of calls behind it. Arguments sit in v in the order our function
// takes them, and each Boost wrapper reorders them as needed. A case with boost null has a null
// method and Kind::None. A case of Kind::Different must have a note, because WriteFunctionTable
// passes that note on without a null check, while a Same case may leave it null.
struct Case {
  const char* function;
  // A printed label that nothing parses, so it must be kept in step with v by hand.
  const char* inputs;
  // Unused trailing places are zero: V{3.98, 1} holds 3.98, 1, 0, 0, and the wrapper reads just
  // the first two.
  std::array<double, 4> v;
  Ours ours;           // called without a status when timed
  Fn boost;            // nullptr: Boost has no such function
  const char* method;  // what Boost does at these inputs
  Kind kind;
  // For the same kind of algorithm: where our time goes, should our side take
  // more than 1.5 times Boost's.  For a different kind: how they differ.
  const char* note;
};

// The bivariate normal from Owen's T function (Owen 1956): with
// s = sqrt(1 - r^2), P(X < h, Y < k) = (Phi(h) + Phi(k)) / 2
// - T(h, (k - r h) / (h s)) - T(k, (h - r k) / (k s)) - beta, where beta is
// 1/2 when h k < 0 and 0 when h k > 0.  The cases keep h and k nonzero.
double OwenBivariateNormal(double h, double k, double r) {
  // Default construction gives mean 0 and standard deviation 1.
  const bm::normal_distribution<double, Policy> unit;
  // Needs |r| < 1, since s divides below. At r = 0.5 it is 0.8660, and at r = 0.999 it has shrunk
  // to 0.0447.
  const double s = std::sqrt(1 - r * r);
  // The sign of the product picks the branch: h = 3, k = -3 gives -9 and so 0.5, while h = k = -5
  // gives 25 and so 0.
  const double beta = h * k < 0 ? 0.5 : 0.0;
  // For h = 1, k = 2, r = 0.5 the second arguments are 1.5 / 0.8660 = 1.732 and 0 / 1.732 = 0.
  // T(2, 0) is 0, so the result is (0.8413 + 0.9772) / 2 - T(1, 1.732). A zero h or k would divide
  // by zero here, which is why the cases avoid it.
  return (bm::cdf(unit, h) + bm::cdf(unit, k)) / 2 -
         bm::owens_t(h, (k - r * h) / (h * s), Policy()) -
         bm::owens_t(k, (h - r * k) / (k * s), Policy()) - beta;
}

// The incomplete gamma series and fraction with the 1000-term limit that
// IncGamma gives them.
constexpr std::int16_t kIncGammaTerms = 1000;

// Boost's methods, as its sources choose them for these inputs.
constexpr const char* kBoostSeries = "power series";
constexpr const char* kBoostFraction = "continued fraction";
constexpr const char* kBoostFiniteSum = "finite sum";
constexpr const char* kBoostClosedForm = "closed form";
constexpr const char* kBoostTemme = "Temme's asymptotic expansion";
constexpr const char* kBoostHalfShape = "erfc, shape 1/2";
constexpr const char* kBoostRational = "rational approximation";
constexpr const char* kBoostHalley = "Halley steps";
constexpr const char* kBoostRootFinder = "TOMS 748 root finder";
constexpr const char* kBoostFromMode = "series from the Poisson mode";
constexpr const char* kBoostIncBeta = "incomplete beta";
constexpr const char* kBoostOwen = "Owen's T";

// How the algorithms differ, or where our time goes.
constexpr const char* kSearch =
    "a bisection, or a bracket search and bisection, each step a full evaluation of the "
    "distribution function, against Boost's Halley or Newton steps from a close start or its "
    "TOMS 748 root finder";
// Each of these notes is a phrase without a final full stop, because WriteFunctionTable
// capitalises its first character and adds the stop when it prints the list.
constexpr const char* kErfSeries =
    "the error function from the incomplete gamma series or fraction at shape 1/2 against "
    "Boost's minimax rational approximations";
constexpr const char* kRefinedStart =
    "AS 111's start refined by third-order steps, each a full NormalCdf, against Boost's rational "
    "approximations of the inverse error function";
constexpr const char* kAsymptotic =
    "a series or fraction of many terms near the mean against Boost's uniform asymptotic "
    "expansion (Temme), a fixed number of terms";
constexpr const char* kBoostShortcut =
    "Boost has a closed form or a finite sum for these parameters (a shape of 1/2, 1 or a whole "
    "number), where ours runs its general series or fraction";
constexpr const char* kSumFromZero =
    "one term per count from 0 to X against Boost's incomplete gamma or beta function of the "
    "parameters";
constexpr const char* kOtherTail = "sums from 0 up to X where Boost sums the other tail beyond X";
constexpr const char* kModeStart =
    "the Poisson mixture summed from term 0 against Boost's sum outwards from the Poisson mode";
constexpr const char* kInvBinomialSum =
    "one term per count from 0 to the answer against Boost's root search on the incomplete beta";
constexpr const char* kLnGammaLogs =
    "Stirling's series after shifting the argument to 7 takes two logarithms (of the shift's "
    "product and of the shifted argument) where Boost's rational approximation takes one";
// For shapes of 1e4 the estimate is sqrt(280000), about 529 terms. For the binomial case at n =
// 1e6 and x = 5e5, whose shapes are near 5e5, it is about 3742.
constexpr const char* kAs63Terms =
    "AS 63 sums the count of terms shown (about sqrt(28 n) for shapes of size n) at the cost of "
    "the per-term table, where Boost evaluates a continued fraction";
// At t = 2 and df = 200, x is 200 / 204 = 0.980 with a = 100 and b = 1/2. Then (a + b) x is 98.5,
// which a exceeds, so the test holds and the slowly converging side is kept.
constexpr const char* kAs63SlowTail =
    "AS 63's test a >= (a + b) x keeps the tail at x = 0.98, which takes the count of terms "
    "shown, where Boost sums the series of the other tail";
constexpr const char* kAs63Fixed =
    "AS 63 forms ln B(a, b) from three LnGamma calls (two logarithms each below 7), then two "
    "logarithms and an exponential for the power factor; Boost's finite binomial sum takes its "
    "terms from one power";
constexpr const char* kLoggedTerms =
    "every term is carried as a logarithm, as the algorithm requires (three exponentials and "
    "three logarithms a term, times the count shown), where Boost forms the same terms by "
    "multiplicative recurrences";
constexpr const char* kLoggedRepetitions =
    "each repetition's weights and decrements are carried as logarithms, as the algorithm "
    "requires (in a lone call four logarithms and four exponentials a repetition), where Boost "
    "forms them by recurrences";
// At t = 3 and df = 1e5 the argument is 9 / 100009, about 9e-5, and the second shape is df / 2 =
// 50000.
constexpr const char* kNctSlowTail =
    "the incomplete beta of the first term, I_x(1/2, 50000) at x = 9e-5, is summed by AS 63 in "
    "the tail at 1 - x, which takes 93,950 terms";
constexpr const char* kUnderflowStop =
    "the algorithm has no tolerance test: it sums until the Poisson weight underflows to 0 (the "
    "count shown), each term's weight formed from a logarithm and an exponential, where Boost "
    "stops at its tolerance";
constexpr const char* kBivariateNormals =
    "the two marginal probabilities come from NormalCdf, an incomplete gamma series of about 20 "
    "terms each, where Boost's come from rational approximations";
constexpr const char* kClosedForms =
    "both sides evaluate the same closed form by pow, exp and log; they differ only in the "
    "checks around those calls";
constexpr const char* kBothSeries =
    "both sides sum a power series; ours takes the count of terms shown at the cost of the "
    "per-term table, after LnGamma calls for its prefactor";
constexpr const char* kLanczos =
    "Stirling's series after one logarithm against the Lanczos approximation: both closed forms";
constexpr const char* kLoggedCounts =
    "every term is the exponential of a running logarithm, as the algorithm requires (a "
    "logarithm and an exponential per count), where Boost forms the same terms by products";
constexpr const char* kHypergeometricLogs =
    "every term is the exponential of running log binomial coefficients, about eight "
    "logarithms per unit of the sample size, where Boost forms one point probability and the "
    "rest by a multiplicative recurrence";

// Builds the cases in the order the table prints them. A case's position is also its identity,
// since Name puts the index into the benchmark's name. Inserting or moving a case therefore
// renumbers those after it, and results gathered under the earlier numbering no longer match.
std::vector<Case> MakeCases() {
  using V = std::array<double, 4>;
  using K = Kind;
  std::vector<Case> c;
  // Takes its parameters in the order of Case's fields. The wrappers passed to it capture nothing,
  // which is what lets them convert to the plain function pointers Ours and Fn.
  const auto add = [&c](const char* function, const char* inputs, V v, Ours ours, Fn boost,
                        const char* method, Kind kind, const char* note) {
    c.push_back({function, inputs, v, ours, boost, method, kind, note});
  };

  // Elementary functions.
  const Ours lnGamma = [](const double* v, Convergence*) { return LnGamma(v[0]); };
  const Fn lgamma = [](const double* v) { return bm::lgamma(v[0], Policy()); };
  // Marked as different because a returned constant is set against a computation, so the ratio
  // says nothing about the two algorithms.
  add("LnGamma", "x = 1 (row 11)", V{1}, lnGamma, lgamma, "exact 0 at 1", K::Different,
      "Boost returns 0 at 1 and 2 without computing");
  add("LnGamma", "x = 0.001", V{0.001}, lnGamma, lgamma, kBoostRational, K::Same, kLnGammaLogs);
  // This argument is already far above 7, so no shift is needed and its logarithm drops out. That
  // is why the case has a different note from x = 0.001.
  add("LnGamma", "x = 1e9", V{1e9}, lnGamma, lgamma, "Lanczos approximation", K::Same, kLanczos);
  const Ours atan2 = [](const double* v, Convergence*) { return Atan2(v[0], v[1]); };
  add("Atan2", "y = 1, x = 2", V{1, 2}, atan2, nullptr, nullptr, K::None, nullptr);
  // Both coordinates are negative and x is tiny, so the quotient y / x is 1e300, still finite in a
  // double, while the exact angle differs from a right angle by far less than rounding.
  add("Atan2", "y = -1, x = -1e-300", V{-1, -1e-300}, atan2, nullptr, nullptr, K::None, nullptr);
  add("Atan2", "y = 1e300, x = 1", V{1e300, 1}, atan2, nullptr, nullptr, K::None, nullptr);

  // Incomplete gamma and the gamma and chi-square distributions.
  const Ours series = [](const double* v, Convergence* s) {
    return IncGammaSeries(v[0], v[1], kIncGammaTerms, s);
  };
  // Boost takes the shape first and then x, as our series and fraction do, so the indices run
  // straight through here. The IncGamma wrapper further down has to swap them.
  const Fn gammaP = [](const double* v) { return bm::gamma_p(v[0], v[1], Policy()); };
  // With shape 1 the function is 1 - exp(-x), so the value can be checked by hand: 1 - exp(-0.3) =
  // 0.2592.
  add("IncGammaSeries", "a = 1, x = 0.3 (row 11)", V{1, 0.3}, series, gammaP, kBoostSeries, K::Same,
      nullptr);
  add("IncGammaSeries", "a = 100, x = 99", V{100, 99}, series, gammaP, kBoostTemme, K::Different,
      kAsymptotic);
  add("IncGammaSeries", "a = 1e4, x = 9999", V{1e4, 9999}, series, gammaP, kBoostTemme,
      K::Different, kAsymptotic);
  const Ours fraction = [](const double* v, Convergence* s) {
    return IncGammaFraction(v[0], v[1], kIncGammaTerms, s);
  };
  // The continued fraction yields the upper tail, so its partner is gamma_q. Pairing it with
  // gamma_p would compare a probability with its complement and show up as a large value in the
  // "Differ by" column.
  const Fn gammaQ = [](const double* v) { return bm::gamma_q(v[0], v[1], Policy()); };
  // These are half of the chi-square case x = 3.98, df = 1, because that distribution is the
  // incomplete gamma function at shape df / 2 and argument x / 2. The upper tail is about 0.046.
  add("IncGammaFraction", "a = 0.5, x = 1.99 (row 6)", V{0.5, 1.99}, fraction, gammaQ,
      kBoostHalfShape, K::Different, kBoostShortcut);
  add("IncGammaFraction", "a = 1e4, x = 10001", V{1e4, 10001}, fraction, gammaQ, kBoostTemme,
      K::Different, kAsymptotic);
  // The exact upper tail is exp(-700), about 1e-304, close to the bottom of the normal range of a
  // double.
  add("IncGammaFraction", "a = 1, x = 700", V{1, 700}, fraction, gammaQ, kBoostFiniteSum,
      K::Different, kBoostShortcut);
  const Ours incGamma = [](const double* v, Convergence* s) { return IncGamma(v[0], v[1], s); };
  // IncGamma takes x before the shape, hence v[1] before v[0] in Boost's call.
  const Fn gammaPxa = [](const double* v) { return bm::gamma_p(v[1], v[0], Policy()); };
  add("IncGamma", "x = 0.3, a = 1 (row 11)", V{0.3, 1}, incGamma, gammaPxa, kBoostSeries, K::Same,
      nullptr);
  add("IncGamma", "x = 1e4, a = 1e4", V{1e4, 1e4}, incGamma, gammaPxa, kBoostTemme, K::Different,
      kAsymptotic);
  // For a whole shape the upper tail is exp(-50) times the sum of 50^k / k! for k from 0 to 4,
  // five terms, which is the finite sum Boost uses.
  add("IncGamma", "x = 50, a = 5", V{50, 5}, incGamma, gammaPxa, kBoostFiniteSum, K::Different,
      kBoostShortcut);
  const Ours invIncGamma = [](const double* v, Convergence* s) {
    return InvIncGamma(v[0], v[1], s);
  };
  // Boost takes the shape before the probability, the reverse of our order.
  const Fn gammaPInv = [](const double* v) { return bm::gamma_p_inv(v[1], v[0], Policy()); };
  // The exact answer is -ln(0.95) = 0.0513.
  add("InvIncGamma", "p = 0.05, a = 1 (row 12)", V{0.05, 1}, invIncGamma, gammaPInv, kBoostHalley,
      K::Different, kSearch);
  add("InvIncGamma", "p = 0.999, a = 1000", V{0.999, 1000}, invIncGamma, gammaPInv, kBoostHalley,
      K::Different, kSearch);
  // Near zero P(a, x) is about x^a / Gamma(a + 1), so the answer is about (1e-12 * 0.8862)^2 =
  // 7.9e-25. The search has to cover many orders of magnitude to reach it.
  add("InvIncGamma", "p = 1e-12, a = 0.5", V{1e-12, 0.5}, invIncGamma, gammaPInv, kBoostHalley,
      K::Different, kSearch);
  const Ours erf = [](const double* v, Convergence* s) { return Erf(v[0], s); };
  const Fn boostErf = [](const double* v) { return bm::erf(v[0], Policy()); };
  add("Erf", "z = 1.96 / sqrt 2 (row 13)", V{1.96 * 0.707106781186548}, erf, boostErf,
      kBoostRational, K::Different, kErfSeries);
  // The square of z is 1.4999, just below 1.5, which is the shape 1/2 plus one. That is the usual
  // point for changing from the series to the fraction, and both converge slowly around it.
  add("Erf", "z = 1.2247", V{1.2247}, erf, boostErf, kBoostRational, K::Different, kErfSeries);
  add("Erf", "z = 5", V{5}, erf, boostErf, kBoostRational, K::Different, kErfSeries);
  const Ours chi = [](const double* v, Convergence* s) { return ChiSquareCdf(v[0], v[1], s); };
  // The distribution object is built inside the call because its parameters come from v, so its
  // construction counts in Boost's time. The other distribution wrappers do the same.
  const Fn boostChi = [](const double* v) {
    return bm::cdf(bm::chi_squared_distribution<double, Policy>(v[1]), v[0]);
  };
  add("ChiSquareCdf", "x = 3.98, df = 1 (row 6)", V{3.98, 1}, chi, boostChi, kBoostHalfShape,
      K::Different, kBoostShortcut);
  add("ChiSquareCdf", "x = 1e4, df = 1e4", V{1e4, 1e4}, chi, boostChi, kBoostTemme, K::Different,
      kAsymptotic);
  // The upper tail here is of the order of 1e-45, so the exact result rounds to 1 in double
  // precision.
  add("ChiSquareCdf", "x = 200, df = 1", V{200, 1}, chi, boostChi, kBoostHalfShape, K::Different,
      kBoostShortcut);
  const Ours invChi = [](const double* v, Convergence* s) { return InvChiSquare(v[0], v[1], s); };
  // Boost's quantile takes the distribution and then the lower-tail probability. In this and the
  // later quantile wrappers v[0] is therefore that probability, while the parameters start at
  // v[1].
  const Fn boostInvChi = [](const double* v) {
    return bm::quantile(bm::chi_squared_distribution<double, Policy>(v[1]), v[0]);
  };
  add("InvChiSquare", "p = 0.95, df = 1 (row 7)", V{0.95, 1}, invChi, boostInvChi, kBoostHalley,
      K::Different, kSearch);
  add("InvChiSquare", "p = 0.95, df = 1e4", V{0.95, 1e4}, invChi, boostInvChi, kBoostHalley,
      K::Different, kSearch);
  // The subtraction rounds before either side sees it. Doubles just below 1 are about 1.1e-16
  // apart, so the tail of 1e-12 is held to about four digits, but both sides read the same stored
  // value and remain comparable.
  add("InvChiSquare", "p = 1 - 1e-12, df = 1", V{1 - 1e-12, 1}, invChi, boostInvChi, kBoostHalley,
      K::Different, kSearch);

  // Incomplete beta and the central beta, F and t distributions.
  const Ours incBeta = [](const double* v, Convergence* s) { return IncBeta(v[0], v[1], v[2], s); };
  // IncBeta takes x first, whereas Boost takes the two shapes and then x.
  const Fn ibeta = [](const double* v) { return bm::ibeta(v[1], v[2], v[0], Policy()); };
  // With a = 1 the value is 1 - (1 - x)^b, here 1 - 0.3^2 = 0.91, which is Boost's closed form.
  add("IncBeta", "x = 0.7, a = 1, b = 2 (row 1)", V{0.7, 1, 2}, incBeta, ibeta, kBoostClosedForm,
      K::Different, kBoostShortcut);
  // Equal shapes at x = 0.5 make the exact value 1/2 by symmetry, so an error on either side is
  // easy to see.
  add("IncBeta", "x = 0.5, a = b = 1e4", V{0.5, 1e4, 1e4}, incBeta, ibeta, kBoostFraction, K::Same,
      kAs63Terms);
  // The exact value is 21 x^20 - 20 x^21, about 2.1e-39. Agreement divides by at least 1, so for a
  // value this small its column shows an absolute difference and not a relative one.
  add("IncBeta", "x = 0.01, a = 20, b = 2", V{0.01, 20, 2}, incBeta, ibeta, kBoostFiniteSum,
      K::Same, kAs63Fixed);
  const Ours invIncBeta = [](const double* v, Convergence* s) {
    return InvIncBeta(v[0], v[1], v[2], s);
  };
  const Fn ibetaInv = [](const double* v) { return bm::ibeta_inv(v[1], v[2], v[0], Policy()); };
  // The exact answer is 1 - sqrt(0.95) = 0.0253, from inverting 1 - (1 - x)^2.
  add("InvIncBeta", "p = 0.05, a = 1, b = 2 (row 2)", V{0.05, 1, 2}, invIncBeta, ibetaInv,
      kBoostHalley, K::Different, kSearch);
  add("InvIncBeta", "p = 0.5, a = b = 1e4", V{0.5, 1e4, 1e4}, invIncBeta, ibetaInv, kBoostHalley,
      K::Different, kSearch);
  add("InvIncBeta", "p = 1e-10, a = 2, b = 3", V{1e-10, 2, 3}, invIncBeta, ibetaInv, kBoostHalley,
      K::Different, kSearch);
  const Ours fCdf = [](const double* v, Convergence* s) { return FCdf(v[0], v[1], v[2], s); };
  const Fn boostF = [](const double* v) {
    return bm::cdf(bm::fisher_f_distribution<double, Policy>(v[1], v[2]), v[0]);
  };
  add("FCdf", "f = 3, df1 = 1, df2 = 10 (row 9)", V{3, 1, 10}, fCdf, boostF, kBoostSeries, K::Same,
      nullptr);
  // With equal degrees of freedom F and 1 / F have the same distribution, so the exact value at 1
  // is 1/2.
  add("FCdf", "f = 1, df1 = df2 = 1e4", V{1, 1e4, 1e4}, fCdf, boostF, kBoostFraction, K::Same,
      kAs63Terms);
  add("FCdf", "f = 1e4, df1 = 1, df2 = 10", V{1e4, 1, 10}, fCdf, boostF, kBoostSeries, K::Same,
      nullptr);
  const Ours invF = [](const double* v, Convergence* s) { return InvF(v[0], v[1], v[2], s); };
  const Fn boostInvF = [](const double* v) {
    return bm::quantile(bm::fisher_f_distribution<double, Policy>(v[1], v[2]), v[0]);
  };
  add("InvF", "p = 0.95, df1 = 1, df2 = 10 (row 10)", V{0.95, 1, 10}, invF, boostInvF, kBoostHalley,
      K::Different, kSearch);
  add("InvF", "p = 0.95, df1 = df2 = 1e4", V{0.95, 1e4, 1e4}, invF, boostInvF, kBoostHalley,
      K::Different, kSearch);
  add("InvF", "p = 1 - 1e-9, df1 = 1, df2 = 10", V{1 - 1e-9, 1, 10}, invF, boostInvF, kBoostHalley,
      K::Different, kSearch);
  const Ours tCdf = [](const double* v, Convergence* s) { return TCdf(v[0], v[1], s); };
  const Fn boostT = [](const double* v) {
    return bm::cdf(bm::students_t_distribution<double, Policy>(v[1]), v[0]);
  };
  add("TCdf", "t = 3, df = 10 (row 15)", V{3, 10}, tCdf, boostT, kBoostSeries, K::Same,
      kBothSeries);
  add("TCdf", "t = 2, df = 200", V{2, 200}, tCdf, boostT, kBoostSeries, K::Same, kAs63SlowTail);
  add("TCdf", "t = -50, df = 3", V{-50, 3}, tCdf, boostT, kBoostSeries, K::Same, kBothSeries);
  const Ours invT = [](const double* v, Convergence* s) { return InvT(v[0], v[1], s); };
  const Fn boostInvT = [](const double* v) {
    return bm::quantile(bm::students_t_distribution<double, Policy>(v[1]), v[0]);
  };
  add("InvT", "p = 0.95, df = 10 (row 16)", V{0.95, 10}, invT, boostInvT, "Hill's method",
      K::Different, kSearch);
  add("InvT", "p = 0.95, df = 200", V{0.95, 200}, invT, boostInvT, "Hill's method", K::Different,
      kSearch);
  add("InvT", "p = 1e-9, df = 3", V{1e-9, 3}, invT, boostInvT, "Hill's method", K::Different,
      kSearch);

  // Normal distribution.
  const Ours normal = [](const double* v, Convergence* s) { return NormalCdf(v[0], s); };
  const Fn boostNormal = [](const double* v) {
    return bm::cdf(bm::normal_distribution<double, Policy>(), v[0]);
  };
  add("NormalCdf", "z = 1.96 (row 13)", V{1.96}, normal, boostNormal, kBoostRational, K::Different,
      kErfSeries);
  // Half the square of z is 1.4999, so this meets the same slow region of the incomplete gamma
  // function as Erf at 1.2247.
  add("NormalCdf", "z = 1.732", V{1.732}, normal, boostNormal, kBoostRational, K::Different,
      kErfSeries);
  add("NormalCdf", "z = -6.9", V{-6.9}, normal, boostNormal, kBoostRational, K::Different,
      kErfSeries);
  // InvNormalStart hands back its answer through its second argument, so this wrapper turns it
  // into a return value to fit Ours.
  const Ours start = [](const double* v, Convergence*) {
    double z = 0;
    InvNormalStart(v[0], z);
    return z;
  };
  add("InvNormalStart", "p = 0.05 (row 14)", V{0.05}, start, nullptr, nullptr, K::None, nullptr);
  add("InvNormalStart", "p = 0.3", V{0.3}, start, nullptr, nullptr, K::None, nullptr);
  add("InvNormalStart", "p = 1e-5", V{1e-5}, start, nullptr, nullptr, K::None, nullptr);
  const Ours invNormal = [](const double* v, Convergence* s) { return InvNormal(v[0], s); };
  const Fn boostInvNormal = [](const double* v) {
    return bm::quantile(bm::normal_distribution<double, Policy>(), v[0]);
  };
  add("InvNormal", "p = 0.05 (row 14)", V{0.05}, invNormal, boostInvNormal, kBoostRational,
      K::Different, kRefinedStart);
  add("InvNormal", "p = 1e-9", V{1e-9}, invNormal, boostInvNormal, kBoostRational, K::Different,
      kRefinedStart);
  add("InvNormal", "p = 0.999999", V{0.999999}, invNormal, boostInvNormal, kBoostRational,
      K::Different, kRefinedStart);

  // Noncentral beta and F.
  const Ours ncBeta = [](const double* v, Convergence* s) {
    return NoncentralBetaCdf(v[0], v[1], v[2], v[3], s);
  };
  const Fn boostNcBeta = [](const double* v) {
    return bm::cdf(bm::non_central_beta_distribution<double, Policy>(v[1], v[2], v[3]), v[0]);
  };
  // The Poisson weights have mean NCP / 2 = 0.5, so the largest is that of term 0. Starting from
  // the mode and starting from term 0 then come to the same thing, and the pair counts as the same
  // kind.
  add("NoncentralBetaCdf", "x = 0.7, a = 1, b = 2, NCP = 1 (row 1)", V{0.7, 1, 2, 1}, ncBeta,
      boostNcBeta, kBoostFromMode, K::Same, kLoggedTerms);
  // Here the Poisson mean is 500. A sum from term 0 must climb through hundreds of small weights
  // before reaching the large ones where Boost starts, so the pair is marked as different.
  add("NoncentralBetaCdf", "x = 0.5, a = b = 10, NCP = 1000", V{0.5, 10, 10, 1000}, ncBeta,
      boostNcBeta, kBoostFromMode, K::Different, kModeStart);
  add("NoncentralBetaCdf", "x = 0.3, a = b = 1000, NCP = 10", V{0.3, 1000, 1000, 10}, ncBeta,
      boostNcBeta, kBoostFromMode, K::Same, kLoggedTerms);
  const Ours invNcBeta = [](const double* v, Convergence* s) {
    // The probability takes the place of x, and the parameters keep the places they have in the
    // distribution function.
    return InvNoncentralBeta(v[0], v[1], v[2], v[3], s);
  };
  const Fn boostInvNcBeta = [](const double* v) {
    return bm::quantile(bm::non_central_beta_distribution<double, Policy>(v[1], v[2], v[3]), v[0]);
  };
  add("InvNoncentralBeta", "p = 0.05, a = 1, b = 2, NCP = 1 (row 2)", V{0.05, 1, 2, 1}, invNcBeta,
      boostInvNcBeta, kBoostRootFinder, K::Different, kSearch);
  add("InvNoncentralBeta", "p = 0.5, a = b = 10, NCP = 1000", V{0.5, 10, 10, 1000}, invNcBeta,
      boostInvNcBeta, kBoostRootFinder, K::Different, kSearch);
  add("InvNoncentralBeta", "p = 1e-6, a = 1, b = 2, NCP = 1", V{1e-6, 1, 2, 1}, invNcBeta,
      boostInvNcBeta, kBoostRootFinder, K::Different, kSearch);
  const Ours ncF = [](const double* v, Convergence* s) {
    return NoncentralFCdf(v[0], v[1], v[2], v[3], s);
  };
  const Fn boostNcF = [](const double* v) {
    return bm::cdf(bm::non_central_f_distribution<double, Policy>(v[1], v[2], v[3]), v[0]);
  };
  add("NoncentralFCdf", "f = 3, df1 = 1, df2 = 10, NCP = 1 (row 9)", V{3, 1, 10, 1}, ncF, boostNcF,
      kBoostFromMode, K::Same, kLoggedTerms);
  add("NoncentralFCdf", "f = 3, df1 = df2 = 10, NCP = 1000", V{3, 10, 10, 1000}, ncF, boostNcF,
      kBoostFromMode, K::Different, kModeStart);
  add("NoncentralFCdf", "f = 1000, df1 = 1, df2 = 10, NCP = 1", V{1000, 1, 10, 1}, ncF, boostNcF,
      kBoostFromMode, K::Same, kLoggedTerms);
  const Ours invNcF = [](const double* v, Convergence* s) {
    return InvNoncentralF(v[0], v[1], v[2], v[3], s);
  };
  const Fn boostInvNcF = [](const double* v) {
    return bm::quantile(bm::non_central_f_distribution<double, Policy>(v[1], v[2], v[3]), v[0]);
  };
  add("InvNoncentralF", "p = 0.95, df1 = 1, df2 = 10, NCP = 1 (row 10)", V{0.95, 1, 10, 1}, invNcF,
      boostInvNcF, kBoostRootFinder, K::Different, kSearch);
  add("InvNoncentralF", "p = 0.95, df1 = df2 = 10, NCP = 1000", V{0.95, 10, 10, 1000}, invNcF,
      boostInvNcF, kBoostRootFinder, K::Different, kSearch);
  add("InvNoncentralF", "p = 1 - 1e-9, df1 = 1, df2 = 10, NCP = 1", V{1 - 1e-9, 1, 10, 1}, invNcF,
      boostInvNcF, kBoostRootFinder, K::Different, kSearch);

  // Noncentral t.
  const Ours ncT = [](const double* v, Convergence* s) {
    return NoncentralTCdf(v[0], v[1], v[2], s);
  };
  const Fn boostNcT = [](const double* v) {
    return bm::cdf(bm::non_central_t_distribution<double, Policy>(v[1], v[2]), v[0]);
  };
  add("NoncentralTCdf", "t = 3, df = 10, NCP = 1 (row 15)", V{3, 10, 1}, ncT, boostNcT,
      kBoostFromMode, K::Same, kLoggedRepetitions);
  // For the noncentral t the Poisson mean is NCP^2 / 2, here 684.5. The weight of term 0 is
  // exp(-684.5), about 5e-298, still a normal double but not far above the smallest one. At NCP =
  // 1 the mean is 0.5, which is why the row 15 case is of the same kind.
  add("NoncentralTCdf", "t = 40, df = 10, NCP = 37", V{40, 10, 37}, ncT, boostNcT, kBoostFromMode,
      K::Different, kModeStart);
  add("NoncentralTCdf", "t = 3, df = 1e5, NCP = 1", V{3, 1e5, 1}, ncT, boostNcT, kBoostFromMode,
      K::Same, kNctSlowTail);
  const Ours invNcT = [](const double* v, Convergence* s) {
    return InvNoncentralT(v[0], v[1], v[2], s);
  };
  const Fn boostInvNcT = [](const double* v) {
    return bm::quantile(bm::non_central_t_distribution<double, Policy>(v[1], v[2]), v[0]);
  };
  add("InvNoncentralT", "p = 0.95, df = 10, NCP = 1 (row 16)", V{0.95, 10, 1}, invNcT, boostInvNcT,
      kBoostRootFinder, K::Different, kSearch);
  add("InvNoncentralT", "p = 0.95, df = 10, NCP = 37", V{0.95, 10, 37}, invNcT, boostInvNcT,
      kBoostRootFinder, K::Different, kSearch);
  add("InvNoncentralT", "p = 1e-9, df = 10, NCP = 1", V{1e-9, 10, 1}, invNcT, boostInvNcT,
      kBoostRootFinder, K::Different, kSearch);

  // Noncentral chi-square.
  const Ours ncChi = [](const double* v, Convergence* s) {
    return NoncentralChiSquareCdf(v[0], v[1], v[2], s);
  };
  const Fn boostNcChi = [](const double* v) {
    return bm::cdf(bm::non_central_chi_squared_distribution<double, Policy>(v[1], v[2]), v[0]);
  };
  add("NoncentralChiSquareCdf", "x = 3.98, df = 1, NCP = 1 (row 6)", V{3.98, 1, 1}, ncChi,
      boostNcChi, kBoostFromMode, K::Same, kUnderflowStop);
  // The Poisson mean is 5000, and exp(-5000) lies below the range of a double. The first weights
  // therefore vanish unless they are carried as logarithms.
  add("NoncentralChiSquareCdf", "x = 1e4, df = 100, NCP = 1e4", V{1e4, 100, 1e4}, ncChi, boostNcChi,
      kBoostFromMode, K::Different, kModeStart);
  add("NoncentralChiSquareCdf", "x = 200, df = 1, NCP = 1", V{200, 1, 1}, ncChi, boostNcChi,
      kBoostFromMode, K::Same, kUnderflowStop);
  const Ours invNcChi = [](const double* v, Convergence* s) {
    return InvNoncentralChiSquare(v[0], v[1], v[2], s);
  };
  const Fn boostInvNcChi = [](const double* v) {
    return bm::quantile(bm::non_central_chi_squared_distribution<double, Policy>(v[1], v[2]), v[0]);
  };
  add("InvNoncentralChiSquare", "p = 0.95, df = 1, NCP = 1 (row 7)", V{0.95, 1, 1}, invNcChi,
      boostInvNcChi, kBoostRootFinder, K::Different, kSearch);
  add("InvNoncentralChiSquare", "p = 0.95, df = 100, NCP = 1e4", V{0.95, 100, 1e4}, invNcChi,
      boostInvNcChi, kBoostRootFinder, K::Different, kSearch);
  add("InvNoncentralChiSquare", "p = 1 - 1e-9, df = 1, NCP = 1", V{1 - 1e-9, 1, 1}, invNcChi,
      boostInvNcChi, kBoostRootFinder, K::Different, kSearch);

  // Correlation coefficient: Boost has no such distribution.
  const Ours corr = [](const double* v, Convergence* s) {
    return CorrelationCdf(v[0], v[1], v[2], s);
  };
  // With no partner there is no method, kind or note to give. The table then shows this function's
  // count and time and leaves the comparison columns empty.
  add("CorrelationCdf", "r = 0.5, n = 10, rho = 0.2 (row 8)", V{0.5, 10, 0.2}, corr, nullptr,
      nullptr, K::None, nullptr);
  add("CorrelationCdf", "r = 0.5, n = 1e4, rho = 0.2", V{0.5, 1e4, 0.2}, corr, nullptr, nullptr,
      K::None, nullptr);
  add("CorrelationCdf", "r = -0.99, n = 10, rho = 0.9", V{-0.99, 10, 0.9}, corr, nullptr, nullptr,
      K::None, nullptr);
  const Ours invCorr = [](const double* v, Convergence* s) {
    return InvCorrelation(v[0], v[1], v[2], s);
  };
  add("InvCorrelation", "p = 0.95, n = 10, rho = 0.2 (row 24)", V{0.95, 10, 0.2}, invCorr, nullptr,
      nullptr, K::None, nullptr);
  add("InvCorrelation", "p = 0.95, n = 1e4, rho = 0.2", V{0.95, 1e4, 0.2}, invCorr, nullptr,
      nullptr, K::None, nullptr);
  add("InvCorrelation", "p = 1e-9, n = 10, rho = 0.2", V{1e-9, 10, 0.2}, invCorr, nullptr, nullptr,
      K::None, nullptr);

  // Bivariate normal, against Owen's T.
  const Ours bvn = [](const double* v, Convergence* s) {
    return BivariateNormalCdf(v[0], v[1], v[2], s);
  };
  // OwenBivariateNormal takes h, k and r in our order, so the arguments pass straight through.
  const Fn owen = [](const double* v) { return OwenBivariateNormal(v[0], v[1], v[2]); };
  add("BivariateNormalCdf", "h = 1, k = 2, r = 0.5 (row 5)", V{1, 2, 0.5}, bvn, owen, kBoostOwen,
      K::Same, kBivariateNormals);
  add("BivariateNormalCdf", "h = k = -5, r = 0.999", V{-5, -5, 0.999}, bvn, owen, kBoostOwen,
      K::Same, kBivariateNormals);
  // This case has h and k of opposite sign, so it is the one that takes the 1/2 branch of beta in
  // OwenBivariateNormal.
  add("BivariateNormalCdf", "h = 3, k = -3, r = -0.9", V{3, -3, -0.9}, bvn, owen, kBoostOwen,
      K::Same, kBivariateNormals);

  // Binomial.
  const Ours binomial = [](const double* v, Convergence* s) {
    return BinomialCdf(v[0], v[1], v[2], s);
  };
  // The number of trials and the success probability belong to Boost's distribution object, and
  // the count x goes to cdf.
  const Fn boostBinomial = [](const double* v) {
    return bm::cdf(bm::binomial_distribution<double, Policy>(v[1], v[2]), v[0]);
  };
  // The exact value is (1 + 5 + 10 + 10) / 32 = 0.8125, the probability that the InvBinomial case
  // below starts from.
  add("BinomialCdf", "x = 3, n = 5, p = 0.5 (row 3)", V{3, 5, 0.5}, binomial, boostBinomial,
      kBoostFiniteSum, K::Same, kAs63Fixed);
  add("BinomialCdf", "x = 5e5, n = 1e6, p = 0.5", V{5e5, 1e6, 0.5}, binomial, boostBinomial,
      kBoostFraction, K::Same, kAs63Terms);
  // The exact probability is of the order of 2^-999823, far below the range of a double, so it
  // rounds to 0.
  add("BinomialCdf", "x = 10, n = 1e6, p = 0.5", V{10, 1e6, 0.5}, binomial, boostBinomial,
      kBoostFiniteSum, K::Same, kAs63Fixed);
  const Ours invBinomial = [](const double* v, Convergence* s) {
    return InvBinomial(v[0], v[1], v[2], s);
  };
  const Fn boostInvBinomial = [](const double* v) {
    return bm::quantile(bm::binomial_distribution<double, Policy>(v[1], v[2]), v[0]);
  };
  // 0.8125 is 26/32, which a double holds exactly, and it equals the cumulative probability at 3.
  // The search thus lands right on a step of the distribution, where a rounding error in the sum
  // can decide between neighbouring counts.
  add("InvBinomial", "prob = 0.8125, n = 5, p = 0.5 (row 4)", V{0.8125, 5, 0.5}, invBinomial,
      boostInvBinomial, kBoostRootFinder, K::Different, kInvBinomialSum);
  add("InvBinomial", "prob = 0.5, n = 1e6, p = 0.5", V{0.5, 1e6, 0.5}, invBinomial,
      boostInvBinomial, kBoostRootFinder, K::Different, kInvBinomialSum);
  add("InvBinomial", "prob = 1e-10, n = 1e4, p = 0.3", V{1e-10, 1e4, 0.3}, invBinomial,
      boostInvBinomial, kBoostRootFinder, K::Different, kInvBinomialSum);

  // Poisson, negative binomial, hypergeometric.
  const Ours poisson = [](const double* v, Convergence* s) { return PoissonCdf(v[0], v[1], s); };
  const Fn boostPoisson = [](const double* v) {
    return bm::cdf(bm::poisson_distribution<double, Policy>(v[1]), v[0]);
  };
  // The exact sum is exp(-10) * (1 + 10 + 50 + 166.67), about 0.0103, from four terms.
  add("PoissonCdf", "x = 3, mean = 10 (row 19)", V{3, 10}, poisson, boostPoisson, kBoostFiniteSum,
      K::Same, kLoggedCounts);
  add("PoissonCdf", "x = 1e6, mean = 1e6", V{1e6, 1e6}, poisson, boostPoisson, kBoostTemme,
      K::Different, kSumFromZero);
  // X lies far above the mean, so nearly all the terms from 0 to 1000 add nothing visible to a sum
  // that has already reached 1.
  add("PoissonCdf", "x = 1000, mean = 10", V{1000, 10}, poisson, boostPoisson, kBoostSeries,
      K::Different, kOtherTail);
  const Ours negBinomial = [](const double* v, Convergence* s) {
    return NegBinomialCdf(v[0], v[1], v[2], s);
  };
  const Fn boostNegBinomial = [](const double* v) {
    return bm::cdf(bm::negative_binomial_distribution<double, Policy>(v[1], v[2]), v[0]);
  };
  // Here x counts failures before the fifth success: 0.5^5 * (1 + 2.5 + 3.75) = 0.2266.
  add("NegBinomialCdf", "x = 2, r = 5, p = 0.5 (row 18)", V{2, 5, 0.5}, negBinomial,
      boostNegBinomial, kBoostIncBeta, K::Different, kSumFromZero);
  add("NegBinomialCdf", "x = 1e6, r = 1e6, p = 0.5", V{1e6, 1e6, 0.5}, negBinomial,
      boostNegBinomial, kBoostIncBeta, K::Different, kSumFromZero);
  add("NegBinomialCdf", "x = 1000, r = 5, p = 0.5", V{1000, 5, 0.5}, negBinomial, boostNegBinomial,
      kBoostIncBeta, K::Different, kSumFromZero);
  const Ours hyper = [](const double* v, Convergence* s) {
    return HypergeometricCdf(v[0], v[1], v[2], v[3], s);
  };
  const Fn boostHyper = [](const double* v) {
    // Boost's order: marked items, sample size, population size.
    const bm::hypergeometric_distribution<double, Policy> d(
        static_cast<unsigned>(v[3]), static_cast<unsigned>(v[2]), static_cast<unsigned>(v[1]));
    // Boost's interface takes unsigned counts, so the values in v must be whole and not negative.
    // The distribution is symmetric in marked items and sample size, so exchanging those two would
    // give the same probability and the "Differ by" column would not reveal it.
    return bm::cdf(d, static_cast<unsigned>(v[0]));
  };
  add("HypergeometricCdf", "x = 2, N = 55, R = 20, M = 4 (row 17)", V{2, 55, 20, 4}, hyper,
      boostHyper, kBoostFiniteSum, K::Same, kHypergeometricLogs);
  // The mean is 1e4 * 5e5 / 1e6 = 5000, so x sits at the centre of the distribution. In the next
  // case the mean is 50 and x = 10 is far out in the lower tail.
  add("HypergeometricCdf", "x = 5000, N = 1e6, R = 1e4, M = 5e5", V{5000, 1e6, 1e4, 5e5}, hyper,
      boostHyper, kBoostFiniteSum, K::Same, kHypergeometricLogs);
  add("HypergeometricCdf", "x = 10, N = 1e4, R = 100, M = 5000", V{10, 1e4, 100, 5000}, hyper,
      boostHyper, kBoostFiniteSum, K::Same, kHypergeometricLogs);

  // Weibull.
  const Ours weibull = [](const double* v, Convergence*) { return WeibullCdf(v[0], v[1], v[2]); };
  const Fn boostWeibull = [](const double* v) {
    // Boost takes the shape and then a scale, while lambda multiplies t, so the scale is 1 /
    // lambda, which needs a nonzero lambda. For t = 0.3, lambda = 2, gamma = 1 the exponent is 0.6
    // and the value 1 - exp(-0.6) = 0.4512.
    return bm::cdf(bm::weibull_distribution<double, Policy>(v[2], 1 / v[1]), v[0]);
  };
  add("WeibullCdf", "t = 0.3, lambda = 2, gamma = 1 (row 20)", V{0.3, 2, 1}, weibull, boostWeibull,
      kBoostClosedForm, K::Same, kClosedForms);
  add("WeibullCdf", "t = 1000, lambda = 2, gamma = 3.7", V{1000, 2, 3.7}, weibull, boostWeibull,
      kBoostClosedForm, K::Same, kClosedForms);
  // The exponent is (0.5 * 1e-8)^0.5, about 7.07e-5, and the probability is nearly equal to it.
  // Such small results lose digits if formed as 1 minus an exponential.
  add("WeibullCdf", "t = 1e-8, lambda = 0.5, gamma = 0.5", V{1e-8, 0.5, 0.5}, weibull, boostWeibull,
      kBoostClosedForm, K::Same, kClosedForms);
  const Ours invWeibull = [](const double* v, Convergence*) {
    return InvWeibull(v[0], v[1], v[2]);
  };
  const Fn boostInvWeibull = [](const double* v) {
    return bm::quantile(bm::weibull_distribution<double, Policy>(v[2], 1 / v[1]), v[0]);
  };
  // The exact answer is -ln(0.05) / 2 = 1.498.
  add("InvWeibull", "p = 0.95, lambda = 2, gamma = 1 (row 21)", V{0.95, 2, 1}, invWeibull,
      boostInvWeibull, kBoostClosedForm, K::Same, kClosedForms);
  add("InvWeibull", "p = 1 - 1e-12, lambda = 2, gamma = 3.7", V{1 - 1e-12, 2, 3.7}, invWeibull,
      boostInvWeibull, kBoostClosedForm, K::Same, kClosedForms);
  // For so small a p the answer is about p^2 / 0.5 = 2e-24, because the shape of 0.5 squares the
  // probability.
  add("InvWeibull", "p = 1e-12, lambda = 0.5, gamma = 0.5", V{1e-12, 0.5, 0.5}, invWeibull,
      boostInvWeibull, kBoostClosedForm, K::Same, kClosedForms);

  // Studentized range: Boost has no such distribution.
  const Ours approx = [](const double* v, Convergence*) { return ApproxNormalCdf(v[0]); };
  add("ApproxNormalCdf", "z = 1.96", V{1.96}, approx, nullptr, nullptr, K::None, nullptr);
  add("ApproxNormalCdf", "z = 0.5", V{0.5}, approx, nullptr, nullptr, K::None, nullptr);
  add("ApproxNormalCdf", "z = -5", V{-5}, approx, nullptr, nullptr, K::None, nullptr);
  const Ours tail = [](const double* v, Convergence* s) {
    return StudentizedRangeTail(v[0], v[1], v[2], s);
  };
  add("StudentizedRangeTail", "q = 2, k = 4, nu = 9", V{2, 4, 9}, tail, nullptr, nullptr, K::None,
      nullptr);
  add("StudentizedRangeTail", "q = 5, k = 200, nu = 9", V{5, 200, 9}, tail, nullptr, nullptr,
      K::None, nullptr);
  add("StudentizedRangeTail", "q = 2, k = 4, nu = 1e5", V{2, 4, 1e5}, tail, nullptr, nullptr,
      K::None, nullptr);
  const Ours rangeCdf = [](const double* v, Convergence* s) {
    return StudentizedRangeCdf(v[0], v[1], v[2], s);
  };
  add("StudentizedRangeCdf", "q = 2, r = 4, nu = 9 (row 22)", V{2, 4, 9}, rangeCdf, nullptr,
      nullptr, K::None, nullptr);
  add("StudentizedRangeCdf", "q = 5, r = 200, nu = 9", V{5, 200, 9}, rangeCdf, nullptr, nullptr,
      K::None, nullptr);
  add("StudentizedRangeCdf", "q = 2, r = 4, nu = 1e5", V{2, 4, 1e5}, rangeCdf, nullptr, nullptr,
      K::None, nullptr);
  const Ours rangeStart = [](const double* v, Convergence*) {
    // The number of groups is a 16-bit integer in this interface while v holds doubles, so the
    // value must be whole and at most 32767. The cases use 4 and 200.
    return StudentizedRangeStart(v[0], static_cast<std::int16_t>(v[1]), v[2]);
  };
  add("StudentizedRangeStart", "p = 0.95, r = 4, nu = 9 (row 23)", V{0.95, 4, 9}, rangeStart,
      nullptr, nullptr, K::None, nullptr);
  add("StudentizedRangeStart", "p = 0.95, r = 200, nu = 1", V{0.95, 200, 1}, rangeStart, nullptr,
      nullptr, K::None, nullptr);
  add("StudentizedRangeStart", "p = 0.999999, r = 4, nu = 9", V{0.999999, 4, 9}, rangeStart,
      nullptr, nullptr, K::None, nullptr);
  const Ours invRange = [](const double* v, Convergence* s) {
    return InvStudentizedRange(v[0], static_cast<std::int16_t>(v[1]), v[2], s);
  };
  add("InvStudentizedRange", "p = 0.95, r = 4, nu = 9 (row 23)", V{0.95, 4, 9}, invRange, nullptr,
      nullptr, K::None, nullptr);
  add("InvStudentizedRange", "p = 0.95, r = 200, nu = 1", V{0.95, 200, 1}, invRange, nullptr,
      nullptr, K::None, nullptr);
  add("InvStudentizedRange", "p = 0.999999, r = 4, nu = 9", V{0.999999, 4, 9}, invRange, nullptr,
      nullptr, K::None, nullptr);
  return c;
}

// Built once, on the first call, and shared by registration and table writing. Both therefore see
// the same order, and the indices in the benchmark names agree. References to its elements stay
// valid because the vector does not change afterwards.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = MakeCases();
  return cases;
}

// Forms the key that joins a timing to its case, such as "function/0/ours" or "function/0/boost".
// Registration and lookup both go through it, so a change to the format here reaches both.
std::string Name(std::size_t i, const char* side) {
  return "function/" + std::to_string(i) + "/" + side;
}

// Passes a null status so that the timed call does not report its counts. WriteFunctionTable makes
// a separate call with a status to obtain them. DoNotOptimize keeps the compiler from dropping a
// result nobody reads.
void TimeOurs(benchmark::State& state, Ours f, const std::array<double, 4>& v) {
  for (auto _ : state) {
    const double r = f(v.data(), nullptr);
    benchmark::DoNotOptimize(r);
  }
}

void TimeBoost(benchmark::State& state, Fn f, const std::array<double, 4>& v) {
  for (auto _ : state) {
    const double r = f(v.data());
    benchmark::DoNotOptimize(r);
  }
}

// How far apart the two values are, relative to the larger of 1 and Boost's
// value: the column that shows both sides compute the same quantity.
std::string Agreement(double ours, double boost) {
  // Tested first so that two infinities of the same sign count as equal. Two NaNs do not compare
  // equal and fall through to "differ".
  if (ours == boost) return "equal";
  if (!std::isfinite(ours) || !std::isfinite(boost)) return "differ";
  std::ostringstream text;
  text.precision(0);
  // The divisor is at least 1: values of 1e-39 and 2e-39 give 1e-39, whereas 2000 against 2000.002
  // gives 1e-06. Precision 0 leaves one significant digit, enough to show the size of the gap.
  text << std::scientific << std::fabs(ours - boost) / std::fmax(1.0, std::fabs(boost));
  return text.str();
}

}  // namespace

// Has to run before the benchmarks are started, since it adds them to the library's list. A case
// without a Boost partner registers just our side.
void RegisterFunctionBenchmarks() {
  const std::vector<Case>& cases = Cases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // The library keeps its own copies of the name and the arguments, so the temporary string may
    // end with this statement.
    benchmark::RegisterBenchmark(Name(i, "ours").c_str(), TimeOurs, c.ours, c.v);
    if (c.boost != nullptr) {
      benchmark::RegisterBenchmark(Name(i, "boost").c_str(), TimeBoost, c.boost, c.v);
    }
  }
}

// Writes one row per case in the order of Cases(), then the numbered notes, and adds a single
// bullet to summary. The results must come from a run of the same list of cases, because rows are
// matched by index. Each path through the loop has to fill the nine columns of the header, and the
// early exits do so with empty cells.
void WriteFunctionTable(std::ostream& out, std::ostream& summary, const Results& results) {
  out << "| Function | Inputs | Count | Ours | Ours / Boost | Differ by | Boost here | Kind | "
         "Goal |\n"
      << "|---|---|---:|---:|---:|---:|---|---|---|\n";
  const std::vector<Case>& cases = Cases();
  // The notes the table refers to, numbered in order of first use.
  std::vector<std::string> notes;
  // Returns the tag, such as "(1)", for a note and appends the note if it is new. The comparison
  // is by text and not by address, so cases sharing a note share its number. The argument must not
  // be null.
  const auto note = [&notes](const char* text) {
    std::size_t n = 0;
    while (n < notes.size() && notes[n] != text)
      ++n;
    if (n == notes.size()) notes.emplace_back(text);
    std::string tag = "(";
    tag += std::to_string(n + 1);
    tag += ')';
    return tag;
  };
  int same = 0;
  int met = 0;
  int different = 0;
  std::string misses;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    out << "| `" << c.function << "` | " << c.inputs << " | ";
    const auto ours = results.find(Name(i, "ours"));
    // Covers a benchmark that was left out of the run or gave no usable time. The row is closed
    // here and enters none of the totals.
    if (ours == results.end() || !ours->second.Ran()) {
      out << " | not run | | | | | |\n";
      continue;
    }
    // One more call outside the timing loop, this time with a status, yields both the count for
    // the table and the value compared with Boost's.
    Convergence status;
    const double value = c.ours(c.v.data(), &status);
    out << (status.count > 0 ? std::to_string(status.count) : std::string()) << " | "
        << Duration(ours->second.Median()) << " | ";
    // A case without a Boost function gets the end iterator directly, so both situations meet in
    // the one test below.
    const auto boost = c.boost == nullptr ? results.end() : results.find(Name(i, "boost"));
    if (boost == results.end() || !boost->second.Ran()) {
      out << "none in Boost | | | | |\n";
      continue;
    }
    // Above 1 means that ours is slower. Medians keep a few disturbed repetitions from shifting
    // the ratio.
    const double ratio = ours->second.Median() / boost->second.Median();
    out << Ratio(ratio) << " | " << Agreement(value, c.boost(c.v.data())) << " | " << c.method
        << " | ";
    if (c.kind == Kind::Same) {
      ++same;
      out << "same | ";
      // The limit itself counts as met. A met row cites no note, so a note used just by such rows
      // does not appear in the list at all.
      if (ratio <= 1.5) {
        ++met;
        out << "met";
      } else {
        // Some Same cases have no note, and their tag is then left empty.
        const std::string tag = c.note != nullptr ? note(c.note) : std::string();
        out << "**missed** " << tag;
        // The separator goes in front of each entry after the first, so the list needs no trimming
        // at the end.
        misses += misses.empty() ? "" : "; ";
        misses +=
            std::string("`") + c.function + "` at " + c.inputs + " " + Ratio(ratio) + " " + tag;
      }
    } else {
      ++different;
      // Different kinds are not held to the limit, so each gets its reason in place of a verdict.
      out << "different " << note(c.note) << " | reported";
    }
    out << " |\n";
  }
  out << "\nCount: the terms, steps or evaluations of our routine (its counting hook). "
         "Differ by: |ours - Boost| / max(1, |Boost|). Notes:\n\n";
  for (std::size_t n = 0; n < notes.size(); ++n) {
    std::string text = notes[n];
    // toupper is undefined for negative values other than EOF, and plain char may be signed, hence
    // the cast to unsigned char.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    out << n + 1 << ". " << text << ".\n";
  }

  // Counts the pairs that were actually compared, so same can be smaller than the number of Same
  // cases when some did not run.
  summary << "- Numeric functions beside Boost.Math: " << met << " of " << same
          << " pairs of the same kind of algorithm within 1.5 times Boost's time";
  // The list of misses appears only when there is one, and its tags refer to the notes printed
  // under the table.
  if (!misses.empty()) summary << "; over it, each for the cause in its note: " << misses;
  summary << ". " << different << " pairs of different kinds reported with the reason.\n";
}

}  // namespace probcalc::bench
