// The calculation cycle that the window and the command line share: the
// catalogue with its selection, and one Calculate that stores the input
// texts, reads them as numbers, runs the selected entry and stores its
// formatted results.
#ifndef PROBCALC_APP_CORE_CALCULATOR_H
#define PROBCALC_APP_CORE_CALCULATOR_H

#include <array>
#include <cstdint>
#include <string>

#include "app/core/catalogue.h"
#include "numeric/numeric.h"

namespace probcalc {

// The calculation entry of a catalogue index; nullptr outside 1 to 24.
CalculationEntry EntryFor(int index);

struct CalculationReport {
  enum class Kind {
    Accepted,    // the results were stored
    Rejected,    // the entry's own check failed; nothing was stored
    OutOfRange,  // an input lies beyond the double range; nothing was run
    Failed,      // a result could not be computed; nothing was stored
  };
  Kind kind = Kind::Accepted;
  // What went wrong, in a sentence; empty for an accepted calculation.
  std::string message;
  // For an accepted calculation whose inputs lie where the row's shown
  // values are coarser than their ten decimals, a short note on how many
  // decimals they hold (app/core/accuracy_notes.h); empty otherwise.
  std::string note;
  // For an accepted calculation, a sentence for each used input whose text
  // goes on past the number read from it (app/core/read_past.h); empty
  // otherwise.
  std::string readPast;
  // The window's status line: the message with a word on the results the
  // boxes keep showing, or for an accepted calculation the read-past
  // sentences and, on the next line, its note.
  std::string status;
};

class Calculator {
 public:
  // The start-up steps of the cycle: the tolerance, the start entry unless
  // one is selected, and the catalogue filled once.
  void StartUp();

  // Makes `index` the selected entry.
  void Select(int index);

  // One press of Calculate on the selected entry with the texts of the four
  // input boxes (hidden boxes included).
  CalculationReport Calculate(const std::array<std::string, 4>& inputTexts);

  const DistributionEntry& Selected() const { return Catalogue[SelectedEntry]; }

  // The input vector of the entry's last accepted calculation, as the entry
  // read it (counts truncated); all zeros before the first.
  const std::array<double, 4>& AcceptedInputs(int index) const {
    return acceptedInputs_.at(static_cast<std::size_t>(index - 1));
  }
  // The accuracy note of that calculation; empty where it needs none.
  const std::string& AcceptedNote(int index) const {
    return acceptedNotes_.at(static_cast<std::size_t>(index - 1));
  }

  probcalc::Catalogue Catalogue;
  std::int16_t CatalogueLoaded = 0;
  std::int16_t SelectedEntry = 0;

 private:
  std::array<std::array<double, 4>, kEntryCount> acceptedInputs_{};
  std::array<std::string, kEntryCount> acceptedNotes_{};
};

}  // namespace probcalc

#endif  // PROBCALC_APP_CORE_CALCULATOR_H
