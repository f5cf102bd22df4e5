/*
 * Starts the Qt application, names it, shows the calculator's main window and runs the event loop.
 */
#include <QApplication>

#include "app/windows/probcalc_frm.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("probcalc"));
  QGuiApplication::setDesktopFileName(QStringLiteral("com.example.probcalc"));
  probcalc::ProbCalcFrm window;
  window.show();
  return QApplication::exec();
}
