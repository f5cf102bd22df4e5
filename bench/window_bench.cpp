// probcalc-bench-window: the latency of each row's start values through the
// window itself on Qt's offscreen platform, from the click on Calculate to
// the repainted result boxes: the calculation cycle plus the window's own
// work (reading the boxes, setting the result texts and the status line,
// painting).  With --markdown=FILE it writes the table into FILE.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/kit/sskit.h"
#include "app/windows/probcalc_frm.h"

namespace {

std::map<int, std::vector<double>> measured;  // row -> CPU ns per click

probcalc::ProbCalcFrm* window = nullptr;

void Click(benchmark::State& state, int row) {
  window->opt[static_cast<std::size_t>(row)]->setValue(true);
  QCoreApplication::processEvents();
  for (auto _ : state) {
    window->Butt[0]->click();
    QCoreApplication::processEvents();
  }
}

class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      measured[std::stoi(name.substr(name.find('/') + 1))].push_back(run.GetAdjustedCPUTime());
    }
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string markdown;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    constexpr const char* kFlag = "--markdown=";
    if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0) {
      markdown = argv[i] + std::strlen(kFlag);
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  QApplication application(count, args.data());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 64;

  probcalc::ProbCalcFrm frm;
  frm.show();
  QCoreApplication::processEvents();
  window = &frm;
  for (int row = 1; row <= 24; ++row)
    benchmark::RegisterBenchmark(("window/" + std::to_string(row)).c_str(), Click, row);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  if (!markdown.empty()) {
    std::ofstream out(markdown);
    out << "| Row | Calculation | Click to repainted results |\n|---:|---|---:|\n";
    for (const auto& [row, ns] : measured) {
      const probcalc::DistributionEntry& entry = frm.calculator().Catalogue()[row];
      out << "| " << row << " | " << entry.Name << " | ";
      char text[32];
      std::snprintf(text, sizeof text, "%.1f us", Median(ns) / 1e3);
      out << text << " |\n";
    }
  }
  return 0;
}
