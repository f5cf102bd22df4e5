// Precision changed for one test and restored when the scope ends, so that
// no later test runs with another tolerance, however this one ends.
#ifndef PROBCALC_TESTS_PRECISION_SCOPE_H
#define PROBCALC_TESTS_PRECISION_SCOPE_H

#include "numeric/numeric.h"

namespace probcalc {

class PrecisionScope {
 public:
  explicit PrecisionScope(double value) : saved_(Precision) { Precision = value; }
  ~PrecisionScope() { Precision = saved_; }
  PrecisionScope(const PrecisionScope&) = delete;
  PrecisionScope& operator=(const PrecisionScope&) = delete;

 private:
  double saved_;
};

}  // namespace probcalc

#endif  // PROBCALC_TESTS_PRECISION_SCOPE_H
