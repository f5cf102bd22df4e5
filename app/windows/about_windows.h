// The About box and the three windows behind it that describe the maker's
// statistics package (with a viewer of its sample charts) and its
// power-analysis package.  Each is opened modally from the window before
// it, centres itself when it loads and is destroyed when it closes, so
// every opening builds it, and fills its list, anew.
#ifndef PROBCALC_APP_WINDOWS_ABOUT_WINDOWS_H
#define PROBCALC_APP_WINDOWS_ABOUT_WINDOWS_H

#include <QByteArray>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QListWidget>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QTextEdit;

namespace probcalc {

class SSFrame;
class SSPanel;

// A list box that keeps its entries in alphabetical order, ignoring case:
// AddItem puts each new entry where it belongs.
class SortedListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit SortedListBox(QWidget* parent = nullptr);
  void AddItem(const QString& text);
};

// A vector drawing as a picture box holds it.  Boxes share a drawing when
// one takes over another's picture.  It is rendered through Qt's SVG image
// plugin, loaded when the first drawing is read, so that the program does
// not link the SVG library and pays for it only in the viewer.
struct Drawing {
  QByteArray svg;
  QSize defaultSize;
  QString title;  // the drawing's own title, for screen readers
};
using Picture = std::shared_ptr<const Drawing>;

// Reads an SVG drawing; an empty picture when it cannot be read.
Picture LoadPicture(const QString& path);

// A picture box: a sunken frame that shows its drawing scaled to fit,
// keeping its proportions, and raises Click when the left mouse button is
// pressed and released on it.
class PictureBox : public QFrame {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);
  const Picture& picture() const { return picture_; }
  void setPicture(Picture picture);

 signals:
  void Click();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Picture picture_;
  bool pressed_ = false;
  // The drawing rendered at the size last painted.
  QImage rendered_;
};

// What the four windows share: the program's look and icon, a size given in
// twips, a frame that is fixed or sizable but never minimized or maximized,
// and Esc as a press of the cancel button where the window has one.
class InfoWindow : public QDialog {
  Q_OBJECT

 protected:
  InfoWindow(const QString& caption, int width, int height, bool fixedFrame, QWidget* parent);

  // A command button with its caption, which is also its accessible name.
  QPushButton* AddButton(const QString& caption, QWidget* container, int left, int top, int width,
                         int height);
  void SetCancelButton(QPushButton* button) { cancel_ = button; }
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPushButton* cancel_ = nullptr;
};

// The About box: the maker's address, buttons for the two product windows,
// and the note that the calculator may be given away.
class About1 : public InfoWindow {
  Q_OBJECT

 public:
  explicit About1(QWidget* parent = nullptr);

  SSFrame* AddressFrame = nullptr;
  SSFrame* ProductFrame = nullptr;
  std::array<QPushButton*, 2> Command1{};  // 0: the statistics package, 1: power analysis
  QPushButton* Command2 = nullptr;         // Close
  SSPanel* FreePanel = nullptr;

 private:
  void Load();
  void Command1Click(int index);
  void Command2Click();
};

// The statistics package: its features, its price and its procedures.
class Form2 : public InfoWindow {
  Q_OBJECT

 public:
  explicit Form2(QWidget* parent = nullptr);

  QTextEdit* Heading = nullptr;
  std::array<QTextEdit*, 5> Feature{};
  QTextEdit* Price = nullptr;
  SSFrame* ListFrame = nullptr;
  SortedListBox* List1 = nullptr;
  std::array<QPushButton*, 2> Command1{};  // 0: Close, 1: View Sample Graphics

 private:
  void Load();
  void Command1Click(int index);
};

// The sample charts of the statistics package, one at a time.
class Form3 : public InfoWindow {
  Q_OBJECT

 public:
  explicit Form3(QWidget* parent = nullptr);

  // The number of the chart shown.  It lives for the whole run, so the
  // viewer opens again at the chart it showed last.
  static inline std::int16_t PictureIndex = 0;
  static constexpr int kPictureCount = 8;

  PictureBox* Picture2 = nullptr;
  // The stored charts: never shown themselves, only the source of the
  // picture that Picture2 shows.
  std::array<PictureBox*, kPictureCount> Picture1{};
  std::array<QPushButton*, 3> Command1{};  // 0: Previous, 1: Next, 2: Close

 protected:
  // Esc closes the viewer, as Close does, though Close is not its cancel
  // button.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Load();
  void Command1Click(int index);
  void ShowPicture();
};

// The power-analysis package: what it does, its price and its procedures.
class Form4 : public InfoWindow {
  Q_OBJECT

 public:
  explicit Form4(QWidget* parent = nullptr);

  std::array<QTextEdit*, 3> Description{};
  QTextEdit* Price = nullptr;
  SSFrame* ListFrame = nullptr;
  SortedListBox* List1 = nullptr;
  QPushButton* Command1 = nullptr;  // Close

 private:
  void Load();
};

}  // namespace probcalc

#endif  // PROBCALC_APP_WINDOWS_ABOUT_WINDOWS_H
