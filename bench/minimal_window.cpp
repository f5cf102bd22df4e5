// The smallest Qt Widgets program to set the window's start-up against: one
// window of the calculator's size holding one label, built with the same
// compiler, flags and Qt as the calculator.  With --icon FILE the window
// also takes FILE as its icon, to measure what an SVG window icon costs.
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(434, 380);  // the calculator window's size in pixels
  const QStringList args = QCoreApplication::arguments();
  const qsizetype icon = args.indexOf(QStringLiteral("--icon"));
  if (icon >= 0 && icon + 1 < args.size()) window.setWindowIcon(QIcon(args[icon + 1]));
  QLabel label(QStringLiteral("Minimal"), &window);
  label.move(8, 8);
  window.show();
  return QApplication::exec();
}
