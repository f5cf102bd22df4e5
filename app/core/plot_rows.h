// The builders of the rows' pictures, one per family: a row and its
// inverse share one, which the row's inverse flag steers.  The row table
// (app/core/row_table.h) names each row's builder.
#ifndef PROBCALC_APP_CORE_PLOT_ROWS_H
#define PROBCALC_APP_CORE_PLOT_ROWS_H

#include "app/core/catalogue.h"
#include "app/core/plot_model.h"
#include "app/core/row_table.h"

namespace probcalc {

// Fills `plot` with the picture of the row from the request's inputs and
// results; false where the inputs cannot be drawn (the plot is then left
// to be discarded).
using PlotBuilder = bool (*)(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                             PlotData& plot);

bool BetaPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
              PlotData& plot);
bool BinomialPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                  PlotData& plot);
bool BivariateNormalPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                         PlotData& plot);
bool ChiSquarePlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                   PlotData& plot);
bool CorrelationPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                     PlotData& plot);
bool FPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse, PlotData& plot);
bool GammaPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
               PlotData& plot);
bool NormalPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                PlotData& plot);
bool TPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse, PlotData& plot);
bool HypergeometricPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                        PlotData& plot);
bool NegativeBinomialPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                          PlotData& plot);
bool PoissonPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                 PlotData& plot);
bool WeibullPlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                 PlotData& plot);
bool StudentizedRangePlot(const PlotRequest& request, const DistributionEntry& row, bool inverse,
                          PlotData& plot);

// The builder of a family, as the row records name it.
PlotBuilder BuilderOf(PlotFamily family);

}  // namespace probcalc

#endif  // PROBCALC_APP_CORE_PLOT_ROWS_H
