// Finding and loading the plot pane's plugin.
#ifndef PROBCALC_APP_WINDOWS_PLOT_PANE_LOADER_H
#define PROBCALC_APP_WINDOWS_PLOT_PANE_LOADER_H

#include <QString>
#include <QStringList>

class QWidget;

namespace probcalc {

class PlotPane;

// The folders searched for the plugin, in order: the program's own folder
// (where it is installed) and the build tree's.
QStringList DefaultPlotPluginDirs();

// Loads the plugin from the first folder that holds it and creates a pane
// as a child of `parent`; nullptr, with `error` saying why in a sentence,
// when no folder holds a plugin that loads.
PlotPane* LoadPlotPane(const QStringList& dirs, QWidget* parent, QString* error);

}  // namespace probcalc

#endif  // PROBCALC_APP_WINDOWS_PLOT_PANE_LOADER_H
