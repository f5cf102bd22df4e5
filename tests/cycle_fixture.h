// A calculator started as the window starts it, and a short way to run one
// entry with given input texts and read the result texts it shows.
#ifndef PROBCALC_TESTS_CYCLE_FIXTURE_H
#define PROBCALC_TESTS_CYCLE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/calculator.h"

namespace probcalc {

using Inputs = std::vector<std::string>;
using Results = std::vector<std::string>;

class CycleTest : public testing::Test {
 protected:
  void SetUp() override { calculator.StartUp(); }

  // Selects `entry`, types `inputs` into the first boxes (the others keep
  // the entry's texts) and presses Calculate; gives the texts of the used
  // result boxes.
  Results Run(int entry, const Inputs& inputs) {
    calculator.Select(entry);
    std::array<std::string, 4> texts = calculator.Selected().InputText;
    for (std::size_t i = 0; i < inputs.size() && i < 4; ++i)
      texts[i] = inputs[i];
    last = calculator.Calculate(texts);
    Results shown;
    const DistributionEntry& selected = calculator.Selected();
    for (int j = 0; j < 3; ++j) {
      if (selected.UsesResult(j)) shown.push_back(selected.ResultText[static_cast<std::size_t>(j)]);
    }
    return shown;
  }

  // Runs an entry with its start texts.
  Results RunDefaults(int entry) { return Run(entry, {}); }

  Calculator calculator;
  CalculationReport last;
};

}  // namespace probcalc

#endif  // PROBCALC_TESTS_CYCLE_FIXTURE_H
