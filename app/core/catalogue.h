// The catalogue of the 24 calculations: what the window shows while an entry
// is selected, and the input texts and results each entry holds while the
// program runs.
#ifndef PROBCALC_APP_CORE_CATALOGUE_H
#define PROBCALC_APP_CORE_CATALOGUE_H

#include <array>
#include <cstdint>
#include <string>

namespace probcalc {

inline constexpr int kEntryCount = 24;
// The entry selected when the window first opens ("Normal").
inline constexpr std::int16_t kStartEntry = 13;

struct DistributionEntry {
  std::int16_t HelpContextId = 0;
  std::string Name;
  // "" marks an input or result the entry does not use.
  std::array<std::string, 4> InputLabel;
  std::array<std::string, 3> ResultLabel;
  // The text of each input box as typed at the last Calculate (at first the
  // start value), and the last formatted result of each result box.
  std::array<std::string, 4> InputText;
  std::array<std::string, 3> ResultText;
  std::string InputCaption;
  std::string ResultCaption;

  bool UsesInput(int i) const { return !InputLabel.at(static_cast<std::size_t>(i)).empty(); }
  bool UsesResult(int j) const { return !ResultLabel.at(static_cast<std::size_t>(j)).empty(); }
};

// The 24 entries, indexed 1 to 24 like the option buttons.
class Catalogue {
 public:
  DistributionEntry& operator[](int index) { return entries_.at(Slot(index)); }
  const DistributionEntry& operator[](int index) const { return entries_.at(Slot(index)); }

 private:
  static std::size_t Slot(int index) { return static_cast<std::size_t>(index - 1); }
  std::array<DistributionEntry, kEntryCount> entries_{};
};

// Writes the names, captions, labels and start texts of all 24 entries, in
// ascending order; HelpContextId and ResultText keep their initial values.
void FillCatalogue(Catalogue& catalogue);

}  // namespace probcalc

#endif  // PROBCALC_APP_CORE_CATALOGUE_H
