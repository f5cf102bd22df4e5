/*
 * Gives screen readers a fuller view of two widgets, a status label and a combo box. Constructing
 * either widget installs a factory, which Qt then calls with a class name to obtain the matching
 * accessible interface. Those interfaces keep no copy of the widget's data but read it on every
 * query, while ShowMessage also reports text changes as events.
 */
#include "app/windows/accessible_widgets.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>

namespace probcalc {

namespace {

// The status line: its name stays "Status", its message is its text.
class StatusAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit StatusAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StatusBar) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast matters: with two base classes, the pointer returned must address the text
    // interface part of the object.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // Both base classes declare a text(), so this one is forwarded by name to stand beside the
  // offset version below.
  QString text(QAccessible::Text type) const override { return QAccessibleWidget::text(type); }

  // The text interface: a read-only text without a caret or selection.
  void selection(int, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
  }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  // The end offset is exclusive: for "Ready", offsets 1 and 3 give "ea".
  QString text(int startOffset, int endOffset) const override {
    return Message().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Message().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // Reports the whole message as a single run without formatting.
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

 private:
  // The cast holds because Factory creates this class only for a StatusLabel.
  QString Message() const { return static_cast<QLabel*>(widget())->text(); }
};

// A combo box with its own name, its shown item as its value, and its list
// as its child, as Qt's combo box has.
class NamedComboAccessible : public QAccessibleWidget {
 public:
  explicit NamedComboAccessible(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::ComboBox) {}

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
  }
  // Compares the underlying widgets, not the interface pointers.
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == Combo()->view() ? 0 : -1;
  }
  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value) return Combo()->currentText();
    return QAccessibleWidget::text(type);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = Combo()->view()->isVisible();
    return state;
  }
  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  // Both actions toggle the list: they open it when closed and close it when open.
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction()) {
      if (Combo()->view()->isVisible()) {
        Combo()->hidePopup();
      } else {
        Combo()->showPopup();
      }
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
};

// The keys come from the meta-objects, so they include the namespace and follow a renaming.
// Returning null lets Qt look further for an interface.
QAccessibleInterface* Factory(const QString& key, QObject* object) {
  if (key == QLatin1String(StatusLabel::staticMetaObject.className()))
    return new StatusAccessible(static_cast<QWidget*>(object));
  if (key == QLatin1String(NamedComboBox::staticMetaObject.className()))
    return new NamedComboAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

void InstallFactory() {
  // A static initializer runs once, so creating many widgets still registers a single factory.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

}  // namespace

StatusLabel::StatusLabel(QWidget* parent) : QLabel(parent) {
  InstallFactory();
}

void StatusLabel::ShowMessage(const QString& message, bool announce) {
  // The old text must be read before setText replaces it, because the event reports both. Going
  // from "Ready" to "Done" is sent as a replacement at position 0.
  const QString before = text();
  setText(message);
  if (!announce) return;
  QAccessibleTextUpdateEvent event(this, 0, before, message);
  QAccessible::updateAccessibility(&event);
}

NamedComboBox::NamedComboBox(QWidget* parent) : QComboBox(parent) {
  InstallFactory();
}

}  // namespace probcalc
