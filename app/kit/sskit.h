// Our small 3-D control kit: a captioned frame, an option button with a
// Value property and a Click event that carries the new value, and a
// captioned panel, all drawn with a plain 3-D look.
#ifndef PROBCALC_APP_KIT_SSKIT_H
#define PROBCALC_APP_KIT_SSKIT_H

#include <QFrame>
#include <QRadioButton>
#include <QString>

namespace probcalc {

// Twips at 15 per logical pixel, so that high-DPI scaling keeps the
// proportions of the layout.
constexpr int Twips(int twips) {
  return (twips + 7) / 15;
}

// Places a widget at a rectangle given in twips.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height);

// A frame with an etched 3-D border and its caption set into the top edge.
class SSFrame : public QFrame {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ caption WRITE setCaption)

 public:
  explicit SSFrame(const QString& caption, QWidget* parent = nullptr);
  QString caption() const { return caption_; }
  void setCaption(const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

// An option button.  Setting Value to true clears the other option buttons
// of the same container and raises Click(true); a mouse click or the space
// bar sets it to true.  An option button that is already selected stays
// selected when clicked again.  A screen reader sees one of a group of
// exclusive choices (a radio button), and its press action is a click.
class SSOption : public QRadioButton {
  Q_OBJECT
  Q_PROPERTY(bool Value READ value WRITE setValue)

 public:
  explicit SSOption(const QString& caption, QWidget* parent = nullptr);
  bool value() const { return isChecked(); }
  void setValue(bool value);
  QSize sizeHint() const override;

  // The order in which the arrow keys go through a group of option
  // buttons: Down and Right click the next one, Up and Left the previous
  // one, wrapping at the ends, and the focus goes with them.
  static void SetArrowOrder(const QList<SSOption*>& order);

 signals:
  void Click(bool value);

 protected:
  void nextCheckState() override;
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  SSOption* previous_ = nullptr;
  SSOption* next_ = nullptr;
};

// A panel with a raised 3-D bevel and a centred, wrapped caption.
class SSPanel : public QFrame {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ caption WRITE setCaption)

 public:
  explicit SSPanel(const QString& caption, QWidget* parent = nullptr);
  QString caption() const { return caption_; }
  void setCaption(const QString& caption);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace probcalc

#endif  // PROBCALC_APP_KIT_SSKIT_H
