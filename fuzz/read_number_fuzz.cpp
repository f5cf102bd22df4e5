// The text-to-number rule on arbitrary bytes, and the result formats on the
// values it reads: never infinite or NaN, and every formatted text well
// formed and read back to the rounded value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/core/number_text.h"
#include "fuzz/result_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const probcalc::NumberRead read = probcalc::ReadNumber(text);
  if (!std::isfinite(read.value)) std::abort();
  if (read.outOfRange && read.value != 0) std::abort();

  for (const std::string_view format : {probcalc::ProbabilityFormat, probcalc::CountFormat}) {
    const std::string shown = probcalc::FormatValue(read.value, format);
    if (!probcalc::fuzz::WellFormed(shown, format == probcalc::ProbabilityFormat)) std::abort();
    // The shown text reads back within half a unit of its last place.
    const double back = probcalc::ReadNumber(shown).value;
    const double unit = format == probcalc::ProbabilityFormat ? 1e-10 : 1.0;
    if (std::fabs(back - read.value) > unit / 2 + std::fabs(read.value) * 1e-15) std::abort();
  }
  return 0;
}
