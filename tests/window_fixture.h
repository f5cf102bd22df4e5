// A main window opened as the program opens it, and ways to find its
// controls by what a person sees: their accessible names.
#ifndef PROBCALC_TESTS_WINDOW_FIXTURE_H
#define PROBCALC_TESTS_WINDOW_FIXTURE_H

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "app/kit/sskit.h"
#include "app/windows/probcalc_frm.h"

namespace probcalc {

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<ProbCalcFrm>();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // The visible control of type T whose accessible name is `name`.
  template <typename T>
  T* Find(const QString& name) const {
    for (T* widget : window->findChildren<T*>()) {
      if (widget->accessibleName() == name && widget->isVisible()) return widget;
    }
    ADD_FAILURE() << "no visible control named " << name.toStdString();
    return nullptr;
  }

  void Click(const QString& name) {
    QAbstractButton* button = Find<QAbstractButton>(name);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
  }

  // Replaces the text of a box as a person would: select all, type.
  void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
  }

  // Lets events run until `done` holds or `ms` have passed (an access key
  // clicks its button after the button's press animation).
  template <typename Predicate>
  static bool WaitFor(Predicate done, int ms = 1000) {
    for (int waited = 0; !done() && waited < ms; waited += 10)
      QTest::qWait(10);
    return done();
  }

  QString Result(int j) const { return window->Text2[static_cast<std::size_t>(j)]->text(); }

  std::unique_ptr<ProbCalcFrm> window;
};

}  // namespace probcalc

#endif  // PROBCALC_TESTS_WINDOW_FIXTURE_H
