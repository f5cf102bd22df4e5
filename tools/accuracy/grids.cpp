/*
 * Builds the input points at which each row is measured. GridFor joins four sources in a fixed
 * order: the broad products of Planned, the points of Narrow and NarrowFar inside regions of their
 * own, and the inputs FoundInputs reads from a file. The first three choose by row; they cross
 * lists of values with Product, thin them with Filter, or lay X out as multiples of a mean. A
 * point fills the boxes from the first, and boxes not given stay 0. Joining does not remove
 * repeats, so a point in two sources stands in the grid twice.
 */
#include "tools/accuracy/grids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "app/core/row_table.h"

namespace probcalc::accuracy {

namespace {

using Values = std::vector<double>;

// Probabilities in every band: the centre, then each decade towards 0 and
// towards 1 as far as doubles reach.
Values Probabilities(bool withEnds) {
  Values p = {1e-3, 0.01, 0.05, 0.1, 0.25, 0.5, 0.75, 0.9, 0.95, 0.99, 0.999};
  // 1 - 1e-15 is still nine spacings of doubles below 1, whereas 1 - 1e-17 would round to 1.
  for (int e = 4; e <= 15; ++e) {
    p.push_back(std::pow(10.0, -e));
    p.push_back(1 - std::pow(10.0, -e));
  }
  for (double tiny : {1e-20, 1e-50, 1e-100, 1e-300})
    p.push_back(tiny);
  // Rows whose quantile is infinite at both 0 and 1, the normal and t, ask for no ends; the gamma
  // and Weibull ask for both and then filter P 1 out, keeping 0.
  if (withEnds) {
    p.push_back(0);
    p.push_back(1);
  }
  return p;
}

// Fewer probabilities, one or two per band, for the rows whose reference
// is a slow root search.
Values FewProbabilities(bool withEnds) {
  // 15 values against the 39 of Probabilities: for the 48 pairs of DF and NCP in the noncentral
  // part of the inverse t, 720 root searches instead of 1872.
  Values p = {1e-3,     0.05, 0.5,      0.95,  0.999,     1e-5,  1 - 1e-5, 1e-7,
              1 - 1e-7, 1e-9, 1 - 1e-9, 1e-11, 1 - 1e-11, 1e-14, 1e-30};
  if (withEnds) {
    p.push_back(0);
    p.push_back(1);
  }
  return p;
}

// Every combination of the value lists, x(1) from the first.
std::vector<EntryInputs> Product(std::initializer_list<Values> lists) {
  // One point of zeros to start from; with an empty vector nothing would ever be extended. Each
  // list then fills the next box and multiplies the count, the last list varying fastest: {1, 2}
  // and {5, 6} give 1 5, 1 6, 2 5, 2 6. There can be no more lists than boxes, and an empty list
  // empties the whole product.
  std::vector<EntryInputs> out{EntryInputs{}};
  std::size_t slot = 0;
  for (const Values& list : lists) {
    std::vector<EntryInputs> next;
    for (const EntryInputs& partial : out) {
      for (double v : list) {
        EntryInputs x = partial;
        x[slot] = v;
        next.push_back(x);
      }
    }
    out = std::move(next);
    ++slot;
  }
  return out;
}

template <typename Keep>
std::vector<EntryInputs> Filter(std::vector<EntryInputs> grid, Keep keep) {
  grid.erase(
      std::remove_if(grid.begin(), grid.end(), [&](const EntryInputs& x) { return !keep(x); }),
      grid.end());
  return grid;
}

// The two arguments have to be different vectors, since a vector may not insert a range of its own
// elements.
void Append(std::vector<EntryInputs>& to, const std::vector<EntryInputs>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// A planned grid with more points after it.
std::vector<EntryInputs> Joined(std::vector<EntryInputs> grid,
                                const std::vector<EntryInputs>& more) {
  Append(grid, more);
  return grid;
}

// The narrower regions (app/core/accuracy_notes.cpp) where the fuzzing
// found a row coarser than its wider region: points around the inputs it
// found, across each region.
std::vector<EntryInputs> Narrow(int row) {
  switch (static_cast<Row>(row)) {
    case Row::Beta: {
      std::vector<EntryInputs> grid = Product({{1e-35, 1e-50, 1e-100, 1e-300},
                                               {1e-300, 1e-60, 1, 100},
                                               {0, 5, 500},
                                               {1e-300, 1e-60, 0.5, 0.999}});
      // B below 1e-30.
      Append(grid, Product({{2.524516204846521e-29, 1e-10, 1, 100},
                            {9.555617934924022e-38, 1e-50, 1e-100},
                            {0, 5},
                            {1e-300, 1e-6, 0.5, 0.7, 0.999}}));
      // A or B beyond 1e6.
      Append(grid, Product({{1, 2e6, 9499999, 9999999},
                            {1, 98, 99, 2000001},
                            {0, 0.7, 6, 50},
                            {1e-6, 0.5, 0.99999, 0.999999}}));
      // B beyond 1e250.
      Append(
          grid,
          Product(
              {{1, 4, 8}, {1e260, 1e300, 2e300}, {0, 5, 100}, {1e-300, 1.1e-299, 5e-299, 1e-298}}));
      return grid;
    }
    case Row::InverseBeta:
      // A first shape below 1e-30, the mass next to 0 and 1.
      return Product({{1e-35, 1e-40, 1e-76, 1e-100, 1e-250},
                      {1e-76, 1e-40, 1, 100},
                      {0, 1e-70, 5},
                      {1e-5, 0.02, 0.3, 0.5, 0.95, 0.975, 0.999}});
    case Row::Binomial: {
      std::vector<EntryInputs> grid;
      for (double n : {2e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e15, 1e20, 1e50, 1e300}) {
        // p is mean / n, so the mean stays put while N grows: N 1e10 with mean 10 gives p 1e-9.
        for (double mean : {1.0, 3.0, 10.0, 100.0, 1000.0}) {
          for (double x : {0.0, 1.0, 2.0, 5.0, std::floor(mean), std::floor(1.1 * mean)})
            grid.push_back({n, mean / n, x, 0});
        }
        for (double x : {std::floor(n / 2), std::floor(n / 2 * 1.0001)})
          grid.push_back({n, 0.5, x, 0});
      }
      // std::unique drops only equal neighbours, so the sort has to come first. Mean 1 alone names
      // X 1 three times: in the list, as the mean and as floor(1.1).
      std::sort(grid.begin(), grid.end());
      grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
      return grid;
    }
    case Row::InverseBinomial:
      return Product({{1, 2, 5, 10, 100, 1000},
                      {1 - 9e-11, 1 - 1e-11, 1 - 1e-12, 1 - 1e-14, 0.9999999999999999},
                      {0}});
    case Row::ChiSquare: {
      std::vector<EntryInputs> grid;
      for (double df : {1.0, 2.0, 10.0, 51.0, 1000.0}) {
        for (double ncp : {2e4, 3e4, 43251.0, 5e4, 1e5, 1e6}) {
          // df + ncp is the mean of the noncentral distribution. At DF 1 and NCP 2e4 a factor 1.01
          // is 0.7 standard deviations out, at NCP 1e6 five.
          for (double f : {0.95, 0.98, 0.99, 1.0, 1.01, 1.02, 1.05})
            grid.push_back({df, ncp, f * (df + ncp), 0});
        }
      }
      return grid;
    }
    case Row::Correlation:
      return Product({{4, 5, 10, 30, 100},
                      {-0.999, -0.99, -0.95, 0.95, 0.99, 0.999},
                      {-0.9999, -0.999, -0.995, 0.995, 0.999, 0.9999}});
    // One large DF is enough to stay in: the first filter keeps DF 2 with 1e7 and drops 1000 with
    // 1000. The second keeps 1 with 50001 and drops 1 with 1; its lists end at 1e5, so it stays
    // inside 1e6.
    case Row::F:
      // DF2 stops at 1e15: beyond it the reference is not to be trusted (at
      // DF2 1e67 it gave a probability off by 9).
      return Joined(
          Filter(Product({{2, 1000, 1e7, 1e10, 1e13, 1e16, 1e25, 5e299},
                          {1, 10, 1000, 1e7, 1e10, 1e15},
                          {5, 500},
                          {1, 3}}),
                 [](const EntryInputs& x) { return x[0] > 1e6 || x[1] > 1e6; }),
          // A DF beyond 1000 up to 1e6.
          Filter(Product({{1, 9121, 9500, 5e4}, {1, 50001, 1e5}, {1, 5, 83, 801}, {1, 2, 3}}),
                 [](const EntryInputs& x) { return x[0] > 1000 || x[1] > 1000; }));
    case Row::InverseF: {
      std::vector<EntryInputs> grid = Filter(
          Product(
              {{2, 50, 1e7, 1e13}, {1, 100, 1e7, 1e10, 1e13, 1e15}, {1, 16}, {0.05, 0.5, 0.95}}),
          [](const EntryInputs& x) { return x[0] > 1e6 || x[1] > 1e6; });
      // P in 1e-3 <= min(P, 1 - P) < 0.05 across DF2, then DF1, from 1e8 to
      // 1e15.
      const Values band = {1e-3, 0.02, 0.952, 0.999};
      Append(grid, Product({{1, 2, 22, 1000},
                            {2e8, 1e9, 1e10, 1e11, 1e12, 3e12, 1e13, 1e14, 5e14, 8.88888881e14,
                             999099943244324, 1e15},
                            {0},
                            band}));
      Append(grid, Product({{1, 2, 22, 1000},
                            {3e10, 1e11, 1e12, 1e13, 3e13, 1e14, 5e14, 999093990494324, 1e15},
                            {1, 5, 50},
                            band}));
      Append(grid, Product({{1e9, 1e11, 999992009199, 1e14, 1e15}, {1, 100}, {0, 1, 5}, band}));
      return grid;
    }
    // The scales are at most 1, so A B, the mean, is still a finite double at shape 1.7e308. The
    // filter takes out the P 1 that FewProbabilities(true) adds and keeps P 0.
    case Row::InverseGamma:
      // Shapes beyond 1e307.
      return Filter(
          Product({{2e307, 4.1e307, 1e308, 1.7e308}, {1, 0.055, 1e-100}, FewProbabilities(true)}),
          [](const EntryInputs& x) { return x[2] < 1; });
    case Row::Gamma:
      // The region is cut by X / B: 1e-90 over 1e252 underflows to 0 and stays, 1e-310 over 1
      // stays, 1e-200 over 1 goes.
      return Filter(Product({{1e-100, 1e-30, 1e-10, 1e-3, 0.5, 1, 100, 1000},
                             {1, 1e100, 1e252, 1e300},
                             {1e-310, 1e-90, 1e-200, 1e-300}}),
                    [](const EntryInputs& x) { return x[2] / x[1] < 1e-300; });
    case Row::T:
      return Joined(Product({{1, 1.5, 2, 5, 30},
                             {0.5, 5, 30, 121, 500},
                             {-1e8, -1e6, 1e4, 1e6, 1e8, 1e12, 1e15, 1e20, 1e300}}),
                    // Below DF 2 beyond NCP 500, then every DF beyond NCP 1e5.
                    Joined(Product({{1, 1.5},
                                    {610, 1211, 61023, 1e6, 1e8, 8e9},
                                    {-1e6, 1e4, 1e6, 1.06e8, 1e9, 9e9, 1e12}}),
                           Product({{2, 9, 43, 1e4},
                                    {6.1e5, 1.3e6, 2.6e8, 2.5e9},
                                    {-1e6, 1.6e8, 1.26e9, 1.2e10, 1e20}})));
    case Row::Weibull:
      // In the first product Lambda T may underflow to 0 and so passes: 1e-188 times 1e-190. The
      // second needs no filter, as its smallest Lambda T is 1e350, beyond the doubles; a Gamma of
      // 1e-3 brings even that back to 10^0.35, about 2.2.
      return Joined(Filter(Product({{1e-300, 1e-188, 1e-150, 1e-100, 1e-10},
                                    {1e-312, 1e-100, 1e-20, 1e-5, 0.5, 1},
                                    {1e-259, 1e-210, 1e-190, 1e-100}}),
                           [](const EntryInputs& x) { return x[0] * x[2] < 1e-300; }),
                    // Lambda * T above 1e300.
                    Product({{1e200, 3e296, 1e308}, {1e-75, 1e-30, 1e-3, 0.009}, {1e150, 3e296}}));
    case Row::StudentizedRange:
      return Joined(
          Product(
              {{2, 3, 5, 9, 50, 222, 1000}, {2, 8, 21, 200}, {0.004, 0.02, 0.05, 0.12, 0.3, 0.45}}),
          Product({{2, 3, 3.5}, {2, 10, 25, 50, 200}, {10, 12, 15, 17, 20, 30}}));
    default:
      return {};
  }
}

// Points across the narrower regions cut for the fourth cross-check run's
// holes: far inputs where the classic error lies far above its wider
// region's.
std::vector<EntryInputs> NarrowFar(int row) {
  switch (static_cast<Row>(row)) {
    case Row::Beta: {
      // X about the mean, 1 - B / (A + B).
      std::vector<EntryInputs> grid;
      for (double a : {2e6, 9999999.0, 5e7}) {
        for (double b : {1.0, 99.0}) {
          for (double ncp : {0.0, 9.99, 9999.0}) {
            // f scales the distance from 1, not X: A 2e6 and B 1 give X 2.5e-7, 5e-7 and 7.5e-7
            // below 1.
            for (double f : {0.5, 1.0, 1.5})
              grid.push_back({a, b, ncp, 1 - f * b / (a + b)});
          }
        }
      }
      return grid;
    }
    case Row::F: {
      std::vector<EntryInputs> grid = Product(
          {{2e4, 31740.952347647682, 1e5, 1e6}, {1, 10}, {1, 9.91, 969, 9691}, {0.5, 1, 2}});
      Append(grid, Product({{5000, 8202.952347647682}, {1}, {969, 999}, {0.5, 1, 2}}));
      // The large DF moves to the second box here; the product after it pairs DFs of at most 1000
      // with F values of 1e5 and more.
      Append(grid, Product({{1, 5}, {2e4, 1e5, 9e5}, {1, 3, 1203}, {1, 2, 3}}));
      Append(grid, Product({{1, 50, 1000}, {1, 10}, {1, 100, 969}, {1e5, 1e9, 4e13}}));
      return grid;
    }
    case Row::InverseF:
      return Product({{1, 2, 10, 1000},
                      {1, 0.9},
                      {0},
                      {0.9999999901, 0.999999992, 0.999999995, 0.9999999999}});
    case Row::Gamma: {
      std::vector<EntryInputs> grid;
      for (double a : {2e5, 999994.0, 1e7, 1e9}) {
        for (double b : {1.0, 10.0}) {
          for (double f : {0.999, 1.0, 1.001, 1.01})
            grid.push_back({a, b, f * a * b, 0});
        }
      }
      return grid;
    }
    case Row::InverseGamma:
      // For small P the quantile falls like B P^(1/A): A 0.5 and P 1e-21 give a factor near 1e-42,
      // which the scale lifts again, while A 0.01 gives one near 1e-2100, below every double.
      return Product({{0.01, 0.1, 0.5}, {1e21, 1e121, 1e300}, {1e-21, 1e-58, 1e-100, 1e-300}});
    case Row::T: {
      std::vector<EntryInputs> grid;
      for (double df : {1.0, 2.0, 5.0, 1e4}) {
        for (double ncp : {2e6, 1e9, 1e30}) {
          for (double f : {0.5, 1.0, 2.0, 1e4})
            grid.push_back({df, ncp, f * ncp, 0});
        }
      }
      Append(grid, Product({{2e4, 1e5, 1e6}, {1, 5, -3}, {1.02, 1.47, 5}}));
      return grid;
    }
    case Row::Weibull:
      // The logarithms are added because Lambda T itself overflows: 1e161 times 1e150 is 1e311,
      // whose logarithm 716 passes 709.8, just above that of the largest double.
      return Filter(
          Product(
              {{1e161, 1e229, 1e300}, {1e-300, 1e-27, 1e-10, 1e-3, 0.01}, {1e150, 1e229, 1e300}}),
          [](const EntryInputs& x) { return std::log(x[0]) + std::log(x[2]) > 709.8; });
    default:
      return {};
  }
}

}  // namespace

namespace {
// GridFor calls Planned before its definition; the unnamed namespace reopened below is the same
// one, so the two match.
std::vector<EntryInputs> Planned(int row);
}

std::vector<EntryInputs> FoundInputs(int row) {
  std::vector<EntryInputs> found;
  // PROBCALC_FOUND_INPUTS names another file, to measure a few at a time.
  const char* other = std::getenv("PROBCALC_FOUND_INPUTS");
  // A file that does not open gives no lines, and so an empty list without a message.
  std::ifstream in(other != nullptr
                       ? std::string(other)
                       : std::string(PROBCALC_SOURCE_DIR) + "/tools/accuracy/found_inputs.tsv");
  const RowRecord& record = *RecordAt(row);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int r = 0;
    // Text in place of the row number fails the read and skips the line, as does another row's
    // number.
    if (!(fields >> r) || r != row) continue;
    EntryInputs x{};
    // A box the row does not use takes no field, since && stops before the read: with boxes 1, 2
    // and 4 in use, 7 8 9 becomes 7, 8, 0, 9. A field missing at the end leaves its box 0.
    for (std::size_t i = 0; i < 4; ++i) {
      std::string text;
      if (record.UsesInput(static_cast<int>(i)) && fields >> text)
        x[i] = std::strtod(text.c_str(), nullptr);
    }
    found.push_back(x);
  }
  return found;
}

std::vector<EntryInputs> GridFor(int row) {
  std::vector<EntryInputs> grid = Planned(row);
  Append(grid, Narrow(row));
  Append(grid, NarrowFar(row));
  Append(grid, FoundInputs(row));
  return grid;
}

namespace {

std::vector<EntryInputs> Planned(int row) {
  // Both lists serve only the beta case, where 8 shapes twice, 8 NCPs and 11 X make 5632 points.
  const Values shapes = {0.1, 0.5, 1, 2, 5, 20, 100, 1000};
  const Values ncps = {0, 0.5, 1, 10, 50, 100, 500, 2000};
  switch (static_cast<Row>(row)) {
    case Row::Beta:
      return Product(
          {shapes, shapes, ncps, {0, 1e-6, 0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99, 1 - 1e-6, 1}});
    case Row::InverseBeta:
      return Product(
          {{0.5, 1, 2, 10, 100}, {0.5, 1, 2, 10, 100}, {0, 1, 10, 100, 1000}, Probabilities(true)});
    case Row::Binomial: {
      std::vector<EntryInputs> grid;
      for (double n : {1.0, 2.0, 5.0, 10.0, 50.0, 100.0, 1000.0, 5000.0, 1e5, 1e6, 1e7}) {
        for (double p : {0.001, 0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99, 0.999}) {
          for (double x : {0.0, 1.0, std::floor(n / 10), std::floor(n / 4), std::floor(n / 2),
                           std::floor(n * p), std::floor(3 * n / 4), n - 1, n, 2.5}) {
            // The test drops the fixed X that a small N cannot hold: 2.5, the one X here that is
            // not whole at every N, goes at N 1 and 2.
            if (x <= n) grid.push_back({n, p, x, 0});
          }
        }
      }
      return grid;
    }
    case Row::InverseBinomial:
      return Product({{1, 2, 5, 10, 50, 100, 1000, 5000, 1e5},
                      {0.001, 0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99, 0.999},
                      {0, 1e-12, 1e-6, 0.01, 0.05, 0.3, 0.5, 0.8125, 0.95, 0.999, 1 - 1e-9, 1}});
    case Row::BivariateNormal: {
      const Values limits = {-5, -2, -1, -0.5, 0, 0.3, 1, 2, 5, 8};
      return Product(
          {limits,
           limits,
           {-0.999999, -0.999, -0.99, -0.9, -0.5, -0.1, 0, 0.1, 0.5, 0.9, 0.99, 0.999, 0.999999}});
    }
    case Row::ChiSquare: {
      std::vector<EntryInputs> grid;
      for (double df : {1.0, 2.0, 3.0, 5.0, 10.0, 30.0, 100.0, 1000.0, 1e4}) {
        for (double ncp : {0.0, 0.5, 1.0, 10.0, 100.0, 1000.0, 1e4}) {
          for (double f : {0.0, 0.01, 0.1, 0.5, 0.8, 1.0, 1.2, 2.0, 5.0})
            grid.push_back({df, ncp, f * (df + ncp), 0});
          // An X that does not follow the mean: above it at DF 1 and NCP 0, far below it at DF
          // 1e4.
          grid.push_back({df, ncp, 3.98, 0});
        }
      }
      return grid;
    }
    case Row::InverseChiSquare:
      return Product(
          {{1, 2, 5, 10, 30, 100, 500, 1000}, {0, 1, 10, 100, 1000}, Probabilities(true)});
    case Row::Correlation:
      return Product({{3, 4, 5, 10, 30, 100, 1000},
                      {-0.99, -0.9, -0.5, -0.2, 0, 0.2, 0.5, 0.9, 0.95, 0.99},
                      {-1, -0.99, -0.9, -0.5, -0.3, 0, 0.2, 0.5, 0.8, 0.9, 0.99, 1}});
    case Row::F: {
      const Values df = {1, 2, 5, 10, 30, 100, 1000};
      return Product(
          {df, df, {0, 1, 10, 100, 1000}, {0, 0.01, 0.1, 0.5, 1, 2, 3, 5, 10, 100, 1e4}});
    }
    case Row::InverseF: {
      const Values df = {1, 2, 5, 10, 100, 1000};
      // NCP 0 gets the full list and the others the short one: 108 combinations by 17 values, not
      // 41. The filter then removes P 1, where the quantile is infinite.
      std::vector<EntryInputs> grid = Product({df, df, {0}, Probabilities(true)});
      Append(grid, Product({df, df, {1, 10, 100}, FewProbabilities(true)}));
      return Filter(grid, [](const EntryInputs& x) { return x[3] < 1; });
    }
    case Row::Gamma: {
      std::vector<EntryInputs> grid;
      for (double a : {0.01, 0.1, 0.5, 1.0, 2.0, 5.0, 10.0, 100.0, 1000.0, 1e4, 1e5}) {
        for (double b : {1.0, 10.0}) {
          for (double f : {0.0, 1e-3, 0.1, 0.5, 0.9, 1.0, 1.1, 1.5, 2.0, 5.0, 30.0})
            grid.push_back({a, b, f * a * b, 0});
        }
      }
      return grid;
    }
    case Row::InverseGamma:
      return Filter(Product({{0.01, 0.1, 0.5, 1, 2, 5, 10, 50, 100, 1000, 1e4, 1e5},
                             {1, 10, 1000},
                             Probabilities(true)}),
                    [](const EntryInputs& x) { return x[2] < 1; });
    case Row::Normal: {
      std::vector<EntryInputs> grid;
      for (double mean : {0.0, 1.0, -5.0, 100.0}) {
        for (double sigma : {1.0, 0.5, 2.0, -1.0, 1e-3, 1e3}) {
          // Sigma may be negative: mean 0, Sigma -1 and z 3 give X -3, and (X - mean) / Sigma is 3
          // again.
          for (double z : {-40.0, -8.0, -7.0, -6.0, -3.0, -1.96, -1.0, -0.1, 0.0, 0.1, 1.0, 1.96,
                           3.0, 6.0, 7.0, 7.0000001, 8.0})
            grid.push_back({mean, sigma, mean + z * sigma, 0});
        }
      }
      return grid;
    }
    case Row::InverseNormal:
      return Product({{0, 10}, {1, -2, 0.5, 1000}, Probabilities(false)});
    case Row::T:
      return Product({{1, 1.5, 2, 3, 5, 10, 30, 100, 200, 201, 500, 1e4},
                      {0, 0.5, 1, 2, 5, 10, 30},
                      {-30, -5, -2, -1, 0, 0.5, 1, 2, 3, 5, 10, 30, 1000}});
    case Row::InverseT: {
      const Values df = {1, 2, 3, 10, 30, 200, 201, 1000};
      std::vector<EntryInputs> grid = Product({df, {0}, Probabilities(false)});
      Append(grid, Product({df, {-2, -0.5, 0.5, 1, 3, 10}, FewProbabilities(false)}));
      return grid;
    }
    case Row::Hypergeometric: {
      std::vector<EntryInputs> grid;
      for (double n : {1.0, 10.0, 55.0, 100.0, 1000.0, 5000.0, 1e5, 1e6}) {
        for (double r : {1.0, std::floor(n / 10), std::floor(n / 2), n}) {
          for (double m : {1.0, std::floor(n / 5), std::floor(n / 2), n}) {
            // At N 1 floor(n / 10), floor(n / 5) and floor(n / 2) are 0; an R or M of 0 is left
            // out.
            if (r < 1 || m < 1) continue;
            const double lo = std::max(0.0, r - n + m);
            const double hi = std::min(m, r);
            // A narrow support makes these meet or step outside: N 10, R 5 and M 10 allow only X
            // 5, so lo + 1 and hi - 1 fail the test and the rest repeat 5, which the sort and
            // unique below reduce to one.
            for (double x : {lo, lo + 1, std::floor((lo + hi) / 2), hi - 1, hi}) {
              if (x >= lo && x <= hi) grid.push_back({x, n, r, m});
            }
          }
        }
      }
      std::sort(grid.begin(), grid.end());
      grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
      return grid;
    }
    case Row::NegativeBinomial: {
      std::vector<EntryInputs> grid;
      for (double r : {1.0, 2.0, 5.0, 10.0, 100.0, 1000.0, 5000.0, 1e5, 1e6}) {
        for (double p : {0.01, 0.1, 0.5, 0.9, 0.99}) {
          for (double x : {0.0, 1.0, std::floor(r / 2), r}) {
            if (x <= r) grid.push_back({r, p, x, 0});
          }
        }
      }
      std::sort(grid.begin(), grid.end());
      grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
      return grid;
    }
    case Row::Poisson: {
      std::vector<EntryInputs> grid;
      for (double mean : {1e-3, 0.5, 1.0, 10.0, 100.0, 1000.0, 1e4, 1e5, 1e6, 1e7}) {
        // With mean 1e-3 the five multiples all floor to 0, leaving X 0, 1 and 3 after the repeats
        // go.
        for (double x : {0.0, 1.0, 3.0, std::floor(mean / 2), std::floor(0.9 * mean),
                         std::floor(mean), std::floor(1.1 * mean), std::floor(2 * mean)})
          grid.push_back({mean, x, 0, 0});
      }
      std::sort(grid.begin(), grid.end());
      grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
      return grid;
    }
    case Row::Weibull: {
      std::vector<EntryInputs> grid;
      for (double lambda : {0.1, 1.0, 2.0, 10.0}) {
        for (double gamma : {0.1, 0.5, 1.0, 1.0000001, 2.0, 5.0, 20.0}) {
          // lt is Lambda T, so each Lambda meets the same probabilities: Lambda 2 and lt 1.5 give
          // T 0.75.
          for (double lt : {0.0, 1e-3, 0.1, 0.5, 1.0, 1.5, 3.0, 10.0})
            grid.push_back({lambda, gamma, lt / lambda, 0});
        }
      }
      return grid;
    }
    case Row::InverseWeibull:
      return Filter(Product({{1, 2, 0.5, 0.001}, {0.1, 0.5, 1, 2, 5, 20}, Probabilities(true)}),
                    [](const EntryInputs& x) { return x[2] < 1; });
    case Row::StudentizedRange:
      return Product({{1, 2, 3, 4, 5, 9, 20, 60, 120, 121, 1000},
                      {2, 3, 4, 10, 21, 50, 200},
                      {0, 0.5, 1, 2, 3, 4.4149166, 6, 10, 20}});
    case Row::InverseStudentizedRange:
      return Product(
          {{1, 2, 5, 9, 20, 120, 121, 1000},
           {2, 4, 10, 50, 200},
           {0.01, 0.05, 0.1, 0.5, 0.9, 0.95, 0.99, 0.999, 1e-4, 1 - 1e-4, 1e-7, 1 - 1e-7}});
    case Row::InverseCorrelation:
      return Product({{3, 5, 10, 30, 100, 1000},
                      {-0.9, -0.5, 0, 0.2, 0.5, 0.9, 0.99},
                      FewProbabilities(true)});
    default:
      return {};
  }
}

}  // namespace

}  // namespace probcalc::accuracy
