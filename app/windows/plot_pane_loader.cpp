/*
 * Tries the plugin file in one folder after another until one yields a pane factory, so a broken
 * copy in an earlier folder does not hide a working one in a later.
 */
#include "app/windows/plot_pane_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include "app/windows/plot_pane.h"

namespace probcalc {

QStringList DefaultPlotPluginDirs() {
  return {QCoreApplication::applicationDirPath(), QStringLiteral(PROBCALC_PLOT_BUILD_DIR)};
}

PlotPane* LoadPlotPane(const QStringList& dirs, QWidget* parent, QString* error) {
  const QString file = QStringLiteral(PROBCALC_PLOT_PLUGIN_FILE);
  QString why =
      QStringLiteral("The plot could not be shown: its module %1 was not found.").arg(file);
  for (const QString& dir : dirs) {
    const QString path = QDir(dir).filePath(file);
    if (!QFileInfo::exists(path)) continue;
    // The library stays loaded for the rest of the run: the panes it
    // creates live as long as their windows.
    QPluginLoader loader(path);
    QObject* root = loader.instance();
    // The cast takes a null root too, so a failed load and a foreign plugin both end up as a null
    // factory.
    auto* factory = qobject_cast<PlotPaneFactory*>(root);
    if (factory != nullptr) return factory->CreatePane(parent);
    // Replaces any earlier reason: the last file that failed is reported, and "was not found"
    // survives only when no folder held the file.
    why = root == nullptr
              ? QStringLiteral("The plot could not be shown: %1").arg(loader.errorString())
              : QStringLiteral("The plot could not be shown: %1 is not a plot module.").arg(path);
  }
  // Reached only on failure; on success the caller's string is left untouched.
  if (error != nullptr) *error = why;
  return nullptr;
}

}  // namespace probcalc
