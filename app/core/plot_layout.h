// The range of a picture and what is drawn across it, from the row's
// distribution and the region it shades (plot_layout.cpp).
#ifndef PROBCALC_APP_CORE_PLOT_LAYOUT_H
#define PROBCALC_APP_CORE_PLOT_LAYOUT_H

#include "app/core/plot_densities.h"
#include "app/core/plot_model.h"

namespace probcalc::plot {

// The density over a range that holds nearly all of its mass and takes in
// a near mark (plot.markX), the part over plot.shaded filled; false where
// the distribution has no such range.
bool DrawDensity(PlotData& plot, const Continuous& d);

// The point probabilities of the count, those up to x counted; false where
// the counts cannot be told apart in a double or have no range.
bool DrawBars(PlotData& plot, const Discrete& d, double x);

// The contours of two standard normals with correlation rho, the quadrant
// X < h, Y < k shaded.
void DrawJoint(PlotData& plot, double h, double k, double rho);

// The labels of a drawn picture, in the order they are placed
// (plot_labels.cpp): the marks, the probability, the contours' shares.
void AddLabels(PlotData& plot);

}  // namespace probcalc::plot

#endif  // PROBCALC_APP_CORE_PLOT_LAYOUT_H
