// A start-up timer linked into the window's program and into the minimal Qt
// program beside it (nothing else links it).  When PROBCALC_LAUNCH_NS holds
// the wall-clock time in nanoseconds at which the caller started the
// program, the timer watches for the first paint of a widget, lets that
// frame reach the screen, prints "first-frame-ms W cpu-ms C" with the
// milliseconds since the launch and the processor time the program has used
// so far (all its threads), and quits.  Without the variable it does nothing.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long Ns(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class FirstPaint : public QObject {
 public:
  explicit FirstPaint(long long launchNs) : launchNs_(launchNs) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
      seen_ = true;
      // The paint events of one frame and the flush of the frame to the
      // window run in one pass; a zero timer fires after it.
      QTimer::singleShot(0, this, [this] {
        const long long wall = Ns(CLOCK_REALTIME) - launchNs_;
        const long long cpu = Ns(CLOCK_PROCESS_CPUTIME_ID);
        std::printf("first-frame-ms %.3f cpu-ms %.3f\n", static_cast<double>(wall) / 1e6,
                    static_cast<double>(cpu) / 1e6);
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return false;
  }

 private:
  long long launchNs_;
  bool seen_ = false;
};

void InstallFirstPaint() {
  const char* launch = std::getenv("PROBCALC_LAUNCH_NS");
  if (launch == nullptr) return;
  auto* timer = new FirstPaint(std::atoll(launch));
  timer->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(timer);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaint)
