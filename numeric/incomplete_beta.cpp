// Incomplete beta function and the central beta, F and t distributions.
#include "numeric/numeric.h"

namespace probcalc {}  // namespace probcalc
