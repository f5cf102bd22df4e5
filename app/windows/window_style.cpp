#include "app/windows/window_style.h"

#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QWidget>

namespace probcalc {

QIcon ProgramIcon() {
  QIcon icon;
  // The sizes of title bars and task switchers; the menu entry takes the
  // installed SVG.  Every size is decoded when the window is shown.
  for (const int size : {16, 24, 32, 48, 64}) {
    icon.addFile(QStringLiteral(":/icons/probcalc-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

void ApplyWindowStyle(QWidget* window) {
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, QColor(192, 192, 192));
  palette.setColor(QPalette::Button, QColor(192, 192, 192));
  window->setPalette(palette);
  window->setAutoFillBackground(true);

  // The twips layout was drawn for a dialog font with Arial's widths;
  // Liberation Sans has them, and at 9 points every caption and label fits
  // its control.
  QFont font = window->font();
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  font.setPointSizeF(9.0);
  window->setFont(font);
}

}  // namespace probcalc
