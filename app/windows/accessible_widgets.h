// Two controls that tell a screen reader more than Qt's own would: the
// status line, whose message is read as its text and announced when a new
// one appears, and a combo box named by its own accessible name rather than
// by the item it shows.
#ifndef PROBCALC_APP_WINDOWS_ACCESSIBLE_WIDGETS_H
#define PROBCALC_APP_WINDOWS_ACCESSIBLE_WIDGETS_H

#include <QComboBox>
#include <QLabel>

namespace probcalc {

// A status line: a label whose accessible name says what it is ("Status")
// while its message is exposed as its text.
class StatusLabel : public QLabel {
  Q_OBJECT

 public:
  explicit StatusLabel(QWidget* parent = nullptr);

  // Shows `text`.  With `announce`, a screen reader is told that a new
  // message is there, as a live region tells it, even when the text is the
  // same as before (the same answer to a new press of Calculate).
  void ShowMessage(const QString& text, bool announce);
};

// A combo box whose accessible name is the one it is given ("Vary"); Qt's
// own combo box on Linux is named by its current item.
class NamedComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit NamedComboBox(QWidget* parent = nullptr);
};

}  // namespace probcalc

#endif  // PROBCALC_APP_WINDOWS_ACCESSIBLE_WIDGETS_H
