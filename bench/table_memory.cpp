// probcalc-table-memory: the window's memory while the Table dialog is
// opened and closed again and again, as the result boxes' menu opens it.
// Prints the resident set after the first cycle and every hundred; run it under
// heaptrack to see what stays allocated.
//
//   probcalc-table-memory [CYCLES]      (default 500)
#include <QApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "app/windows/probcalc_frm.h"
#include "app/windows/result_actions.h"
#include "app/windows/table_dialog.h"

namespace {

// The resident set in kilobytes, from /proc/self/status.
long ResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int cycles = argc > 1 ? std::atoi(argv[1]) : 500;
  probcalc::ProbCalcFrm window;
  window.show();
  QCoreApplication::processEvents();
  auto* actions = window.findChild<probcalc::ResultActions*>();
  std::printf("cycles\tresident_kb\n0\t%ld\n", ResidentKb());
  for (int i = 1; i <= cycles; ++i) {
    probcalc::TableDialog* table = actions->OpenTable();
    while (!table->Finished())
      QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    table->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (i == 1 || i % 100 == 0) std::printf("%d\t%ld\n", i, ResidentKb());
  }
  return 0;
}
