/*
 * Centres a window on its screen's whole geometry, falling back to the primary screen and leaving
 * the window where it is when there is none.
 */
#include "app/windows/center_form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace probcalc {

void CenterForm(QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  const int top = area.top() + (area.height() - window->height()) / 2;
  window->move(window->x(), top);
  const int left = area.left() + (area.width() - window->width()) / 2;
  window->move(left, top);
}

}  // namespace probcalc
