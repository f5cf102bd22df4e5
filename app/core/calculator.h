// The calculation cycle that the window and the command line share: the
// catalogue with its selection, and one Calculate that stores the input
// texts, reads them as numbers, runs the selected entry and stores its
// formatted results.
#ifndef PROBCALC_APP_CORE_CALCULATOR_H
#define PROBCALC_APP_CORE_CALCULATOR_H

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/core/catalogue.h"
#include "numeric/numeric.h"

namespace probcalc {

// How a Calculate computes: the classic methods, or the full-accuracy ones.
enum class Method { Classic, Accurate };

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
  // The method whose values an accepted calculation stored: the classic one
  // where the row has no full-accuracy method yet.
  Method method = Method::Classic;
};

class Calculator {
 public:
  // The start-up steps of the cycle: the tolerance, the start entry unless
  // one is selected, and the catalogue filled once.  `beforeFill`, where
  // given, runs just before the catalogue is filled; an exception from it
  // (or from the filling) leaves the catalogue unloaded and reaches the
  // caller.
  void StartUp(const std::function<void()>& beforeFill = {});

  // Makes `index` the selected entry.
  void Select(int index);

  // The method of every later Calculate; switching it changes nothing
  // stored.  Classic at first.
  void SetMethod(Method method) { method_ = method; }
  Method CurrentMethod() const { return method_; }
  // How a note names the way to the full-accuracy value: the window's button
  // by default, "--accurate" on the command line.
  void SetAccurateHint(std::string hint) { accurateHint_ = std::move(hint); }

  // One press of Calculate on the selected entry with the texts of the four
  // input boxes (hidden boxes included).
  CalculationReport Calculate(const std::array<std::string, 4>& inputTexts);

  const DistributionEntry& Selected() const { return catalogue_[selectedEntry_]; }
  const probcalc::Catalogue& Catalogue() const { return catalogue_; }
  // 1 once the catalogue is filled, 0 before.
  std::int16_t CatalogueLoaded() const { return catalogueLoaded_; }
  // The catalogue index of the selected entry; 0 before start-up.
  std::int16_t SelectedEntry() const { return selectedEntry_; }

  // The input vector of the entry's last accepted calculation, as the entry
  // read it (counts truncated); all zeros before the first.
  const std::array<double, 4>& AcceptedInputs(int index) const {
    return acceptedInputs_.at(static_cast<std::size_t>(index - 1));
  }
  // The values behind the result texts of that calculation (0 in unused
  // boxes); all zeros before the first.
  const std::array<double, 3>& AcceptedResults(int index) const {
    return acceptedResults_.at(static_cast<std::size_t>(index - 1));
  }
  // The accuracy note of that calculation; empty where it needs none.
  const std::string& AcceptedNote(int index) const {
    return acceptedNotes_.at(static_cast<std::size_t>(index - 1));
  }
  // The method that computed the entry's stored results.
  Method AcceptedMethod(int index) const {
    return acceptedMethods_.at(static_cast<std::size_t>(index - 1));
  }

 private:
  probcalc::Catalogue catalogue_;
  std::int16_t catalogueLoaded_ = 0;
  std::int16_t selectedEntry_ = 0;
  std::array<std::array<double, 4>, kEntryCount> acceptedInputs_{};
  std::array<std::array<double, 3>, kEntryCount> acceptedResults_{};
  std::array<std::string, kEntryCount> acceptedNotes_{};
  std::array<Method, kEntryCount> acceptedMethods_{};
  Method method_ = Method::Classic;
  std::string accurateHint_ = "Full accuracy (Alt+F)";
};

}  // namespace probcalc

#endif  // PROBCALC_APP_CORE_CALCULATOR_H
