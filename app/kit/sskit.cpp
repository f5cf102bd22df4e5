/*
 * Draws the kit's frame, option button and panel by hand and gives the option button its selection
 * rules. A mouse click, an arrow key and a screen reader's action all end in the button's click,
 * which reaches nextCheckState; the toggled handler then clears the sibling options and emits
 * Click. Frame and panel keep their caption themselves, and setting it also renews the accessible
 * name and asks for a repaint.
 */
#include "app/kit/sskit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace probcalc {

namespace {

// The two shades of a plain 3-D bevel on the light grey background.
const QColor kShadow(128, 128, 128);
const QColor kHighlight(255, 255, 255);

// The caption without its mnemonic marks: "&Normal" becomes "Normal". Widths are measured on this
// text, since the mark takes no room on screen.
QString VisibleText(const QString& caption) {
  QString text = caption;
  text.remove(QLatin1Char('&'));
  return text;
}

// An option button as a screen reader sees it: a radio button, checked or
// not, named by its accessible name (or its caption), whose press and
// toggle actions do what a click does, so that the selected one stays
// selected.
class SSOptionAccessible : public QAccessibleWidget {
 public:
  explicit SSOptionAccessible(SSOption* option)
      : QAccessibleWidget(option, QAccessible::RadioButton) {}

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Name && Option()->accessibleName().isEmpty())
      return VisibleText(Option()->text());
    return QAccessibleWidget::text(type);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = Option()->isChecked();
    return state;
  }
  // A disabled option offers neither action, and doAction checks again because the state may
  // change between the two calls.
  QStringList actionNames() const override {
    QStringList names;
    if (Option()->isEnabled()) names << pressAction() << toggleAction();
    return names + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction() || action == toggleAction()) {
      if (Option()->isEnabled()) Option()->click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  SSOption* Option() const { return static_cast<SSOption*>(widget()); }
};

QAccessibleInterface* OptionFactory(const QString& key, QObject* object) {
  // Qt asks installed factories by class name. The null result for other classes lets it go on to
  // its own interfaces, and the name test is what makes the static casts here and in Option()
  // valid.
  if (key == QLatin1String(SSOption::staticMetaObject.className()))
    return new SSOptionAccessible(static_cast<SSOption*>(object));
  return nullptr;
}

}  // namespace

void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
  // Each number is rounded by itself, so a right edge can differ from the rounded sum: left 8 and
  // width 8 give 1 + 1 = 2 pixels, while Twips(16) is 1.
  widget->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
}

// ---------------------------------------------------------------------------

SSFrame::SSFrame(const QString& caption, QWidget* parent) : QFrame(parent) {
  setCaption(caption);
}

void SSFrame::setCaption(const QString& caption) {
  caption_ = caption;
  setAccessibleName(VisibleText(caption));
  update();
}

void SSFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics = fontMetrics();
  // The top line runs at half the caption's height, so that the caption sits across it. The 2
  // pixels taken off the right and bottom leave room for the highlight, which is drawn one pixel
  // further out.
  const int top = metrics.height() / 2;
  const QRect box = rect().adjusted(0, top, -2, -2);
  // An etched line: shadow, then highlight one pixel below and to the right.
  painter.setPen(kShadow);
  painter.drawRect(box);
  painter.setPen(kHighlight);
  painter.drawRect(box.translated(1, 1));
  if (caption_.isEmpty()) return;
  const QString text = VisibleText(caption_);
  const QRect textRect(8, 0, metrics.horizontalAdvance(text) + 6, metrics.height());
  // Painting the background over the line opens the gap for the caption, so this must follow both
  // rectangles. The 6 extra pixels leave 3 on each side of the text.
  painter.fillRect(textRect, palette().window());
  painter.setPen(palette().windowText().color());
  painter.drawText(textRect, Qt::AlignCenter, text);
}

// ---------------------------------------------------------------------------

SSOption::SSOption(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {
  // The static makes the installation happen once per process, with the first option created.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(OptionFactory);
    return true;
  }();
  (void)factoryInstalled;
  // With Qt's own exclusivity on, the checked button of a group refuses to be unchecked, and
  // setValue(false) could not leave a group with nothing selected.
  setAutoExclusive(false);
  connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
    if (!checked) return;
    if (parentWidget() != nullptr) {
      // Siblings are cleared before Click is emitted, so its receivers find a single option
      // selected. Each cleared sibling fires toggled(false), which returns at once above, so there
      // is no recursion. Only direct children count: options in a nested container form their own
      // group.
      for (SSOption* other :
           parentWidget()->findChildren<SSOption*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != this) other->setChecked(false);
      }
    }
    emit Click(true);
  });
}

void SSOption::setValue(bool value) {
  // Click follows a change only: setting true on a selected option, or setting false, raises none.
  setChecked(value);
}

void SSOption::nextCheckState() {
  // The inherited step would switch a selected button off on a second click.
  if (!isChecked()) setChecked(true);
}

void SSOption::SetArrowOrder(const QList<SSOption*>& order) {
  const qsizetype count = order.size();
  for (qsizetype i = 0; i < count; ++i) {
    // Adding `count` keeps the index from going negative: with three buttons, the first gets (0 +
    // 3 - 1) % 3 = 2 as its previous one. A single button is linked to itself. The links are plain
    // pointers without ownership, so the buttons of a group must live equally long.
    order[i]->previous_ = order[(i + count - 1) % count];
    order[i]->next_ = order[(i + 1) % count];
  }
}

void SSOption::keyPressEvent(QKeyEvent* event) {
  // Arrow keys can arrive with the keypad modifier set, which must not count as a held modifier
  // key.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  SSOption* target = nullptr;
  if (modifiers == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_Down:
      case Qt::Key_Right:
        target = next_;
        break;
      case Qt::Key_Up:
      case Qt::Key_Left:
        target = previous_;
        break;
      default:
        break;
    }
  }
  // Other keys, and arrows on a button that was given no order, keep Qt's own handling.
  if (target == nullptr) {
    QRadioButton::keyPressEvent(event);
    return;
  }
  target->setFocus(Qt::TabFocusReason);
  target->click();
  event->accept();
}

bool SSOption::hitButton(const QPoint& pos) const {
  // The whole rectangle reacts, including the space beside the caption, because the style's hit
  // area need not match what paintEvent draws.
  return rect().contains(pos);
}

QSize SSOption::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  // These sizes mirror paintEvent: at a font height of 16 the circle takes 14 pixels and the text
  // starts 5 after it. Change both together, or captions will be cut off.
  const int indicator = metrics.height() - 2;
  const QString label = VisibleText(text());
  const int width =
      label.isEmpty() ? indicator + 2 : indicator + 5 + metrics.horizontalAdvance(label);
  return {width, metrics.height()};
}

void SSOption::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics metrics = fontMetrics();
  const int d = qMin(metrics.height() - 2, height() - 2);
  const QRectF circle(1.5, (height() - d) / 2.0 + 0.5, d - 1, d - 1);

  // A sunken well: dark upper left, light lower right, white inside.
  painter.setPen(Qt::NoPen);
  painter.setBrush(isEnabled() ? QColor(Qt::white) : palette().window().color());
  painter.drawEllipse(circle);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kShadow, 1.2));
  // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock: this half runs
  // from 45 to 225 degrees, and the highlight takes the rest.
  painter.drawArc(circle, 45 * 16, 180 * 16);
  painter.setPen(QPen(kHighlight, 1.2));
  painter.drawArc(circle, 225 * 16, 180 * 16);
  if (isChecked()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().windowText());
    const double dot = circle.width() * 0.42;
    painter.drawEllipse(circle.center(), dot / 2, dot / 2);
  }

  // A dotted focus frame, outlined only.
  const auto drawFocus = [&](const QRect& frame) {
    // Smoothing would blur the one-pixel dots. The painter is left changed, so the frame is the
    // last thing drawn on both paths.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().windowText().color(), 1, Qt::DotLine));
    painter.drawRect(frame);
  };

  const QString label = text();
  if (label.isEmpty()) {
    if (hasFocus()) drawFocus(rect().adjusted(0, 0, -1, -1));
    return;
  }
  const QRect textRect(d + 5, 0, width() - d - 5, height());
  painter.setPen(palette().windowText().color());
  painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, label);
  if (hasFocus()) {
    const int w = metrics.horizontalAdvance(VisibleText(label));
    drawFocus(
        QRect(textRect.left() - 1, (height() - metrics.height()) / 2, w + 2, metrics.height() - 1));
  }
}

// ---------------------------------------------------------------------------

SSPanel::SSPanel(const QString& caption, QWidget* parent) : QFrame(parent) {
  setCaption(caption);
}

void SSPanel::setCaption(const QString& caption) {
  caption_ = caption;
  setAccessibleName(VisibleText(caption));
  update();
}

void SSPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect().adjusted(0, 0, -1, -1);
  // A raised bevel two pixels deep.
  for (int i = 0; i < 2; ++i) {
    const QRect b = r.adjusted(i, i, -i, -i);
    painter.setPen(kHighlight);
    painter.drawLine(b.topLeft(), b.topRight());
    painter.drawLine(b.topLeft(), b.bottomLeft());
    // The shadow comes second and so wins the two corners it shares with the highlight.
    painter.setPen(kShadow);
    painter.drawLine(b.bottomLeft(), b.bottomRight());
    painter.drawLine(b.topRight(), b.bottomRight());
  }
  painter.setPen(palette().windowText().color());
  painter.drawText(r.adjusted(8, 4, -8, -4), Qt::AlignCenter | Qt::TextWordWrap,
                   VisibleText(caption_));
}

}  // namespace probcalc
