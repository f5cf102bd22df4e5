// Shared numeric values and the elementary functions Atan2 and LnGamma.
#include "numeric/numeric.h"

namespace probcalc {

double Precision = 1e-10;

}  // namespace probcalc
