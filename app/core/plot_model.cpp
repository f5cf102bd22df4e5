// The picture of a row: the lines of its results, then the builder its
// record names (app/core/row_table.h), or a message where there is nothing
// to draw.
#include "app/core/plot_model.h"

#include "app/core/catalogue.h"
#include "app/core/plot_layout.h"
#include "app/core/plot_rows.h"
#include "app/core/row_table.h"

namespace probcalc {

namespace {

const Catalogue& Entries() {
  static const Catalogue entries = [] {
    Catalogue filled;
    FillCatalogue(filled);
    return filled;
  }();
  return entries;
}

}  // namespace

PlotData BuildPlot(const PlotRequest& request) {
  PlotData plot;
  if (request.index < 1 || request.index > kEntryCount) {
    plot.message = "There is no calculation to draw.";
    return plot;
  }
  const DistributionEntry& row = Entries()[request.index];
  for (int j = 0; j < 3; ++j) {
    const std::string& text = request.resultTexts.at(static_cast<std::size_t>(j));
    if (row.UsesResult(j) && !text.empty())
      plot.resultLines.push_back(row.ResultLabel.at(static_cast<std::size_t>(j)) + " = " + text);
  }
  if (plot.resultLines.empty()) {
    plot.message = "No results for " + row.Name + " yet: press Calculate to draw its distribution.";
    return plot;
  }
  const RowRecord& record = *RecordAt(request.index);
  if (!BuilderOf(record.plot)(request, row, record.inverse(), plot)) {
    plot = PlotData{};
    plot.message = row.Name + " cannot be drawn for these inputs.";
    return plot;
  }
  plot::AddLabels(plot);
  return plot;
}

}  // namespace probcalc
