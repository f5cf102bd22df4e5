// The smallest Qt Widgets program to set the window's start-up against: one
// window of the calculator's size holding one label, built with the same
// compiler, flags and Qt as the calculator.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(434, 380);  // the calculator window's size in pixels
  QLabel label(QStringLiteral("Minimal"), &window);
  label.move(8, 8);
  window.show();
  return QApplication::exec();
}
