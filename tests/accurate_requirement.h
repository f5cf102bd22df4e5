// The accuracy the full-accuracy mode promises, as the tests of the accurate
// methods check it, and the reading of the reference data files.
#ifndef PROBCALC_TESTS_ACCURATE_REQUIREMENT_H
#define PROBCALC_TESTS_ACCURATE_REQUIREMENT_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace probcalc::testing {

// The shown text of a value in the full-accuracy mode: ten decimals, or ten
// significant digits in exponent form where 0 < |v| < 1e-5.
inline std::string AccurateText(double v) {
  char buffer[64];
  const double a = std::fabs(v);
  if (a > 0 && a < 1e-5) {
    std::snprintf(buffer, sizeof buffer, "%.9e", v);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.10f", v);
  }
  return buffer;
}

// How far the text of `shown` is from `truth`, over what the requirement
// allows there: a fixed-decimal text within 0.5e-10 + 1e-12 max(1, |truth|),
// an exponent-form text within half a unit of its tenth significant digit
// plus 1e-11 |truth|.  At most 1 meets the requirement.
inline double RequirementRatio(double shown, double truth) {
  const std::string text = AccurateText(shown);
  const double read = std::strtod(text.c_str(), nullptr);
  const double error = std::fabs(read - truth);
  double allowed = 0;
  if (text.find('e') != std::string::npos) {
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(read))));
    allowed = 0.5 * std::pow(10.0, exponent - 9) + 1e-11 * std::fabs(truth);
  } else {
    allowed = 0.5e-10 + 1e-12 * std::max(1.0, std::fabs(truth));
  }
  return error / allowed;
}

// The rows of a reference data file: tab-separated numbers ("inf" allowed),
// lines starting with '#' left out.
inline std::vector<std::vector<double>> ReadTable(const std::string& name) {
  std::vector<std::vector<double>> rows;
  std::ifstream in(std::string(PROBCALC_TEST_DATA_DIR) + "/" + name);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<double> row;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t'))
      row.push_back(std::strtod(field.c_str(), nullptr));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace probcalc::testing

#endif  // PROBCALC_TESTS_ACCURATE_REQUIREMENT_H
