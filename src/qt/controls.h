// The controls of the measurement window: Qt widgets with the behaviour the window's handlers
// rely on.
//  - Every control has a component Name (also its Qt object name) and an integer Tag.
//  - TEdit: OnKeyPress for every typed character before the field applies it (the handler may
//    replace it, or refuse it with 0); input-method commits pass the same way. OnKeyUp after
//    the character was applied, only for a key whose press this field received. OnExit when
//    the focus goes to another control. The whole text is selected when the field gets the
//    focus by keyboard or by the Enter navigation, not by a mouse click.
//  - TRadioButton: OnClick only when the operator checks it; only the checked button of a
//    group is a tab stop.
//  - TCheckBox: OnClick when the operator toggles it.
//  - TGroupBox: OnClick for a mouse click on its own area.
// Every handler runs under the guarded dispatch.
#pragma once

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdint>
#include <functional>
#include <string>

#include "entry/field.h"

namespace tgdelta::ui {

class TComponent {
 public:
  explicit TComponent(QString name) : name_(std::move(name)) {}
  const QString& ComponentName() const { return name_; }
  int ComponentTag() const { return tag_; }
  void SetComponentTag(int tag) { tag_ = tag; }

 private:
  QString name_;
  int tag_ = 0;
};

class TEdit;
using TKeyPressEvent = std::function<void(TEdit* sender, char& key)>;
using TKeyEvent = std::function<void(TEdit* sender, std::uint16_t& key, Qt::KeyboardModifiers)>;
using TEditNotifyEvent = std::function<void(TEdit* sender)>;
using TNotifyEvent = std::function<void(QObject* sender)>;

// The virtual-key code of a Qt key, as OnKeyUp reports it (13 for both Enter
// keys). Keys without a code of their own report 0.
std::uint16_t VirtualKeyOf(int qtKey);

class TEdit : public QLineEdit, public TComponent, public EditField {
 public:
  TEdit(const QString& name, QWidget* parent);

  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TEditNotifyEvent OnExit;

  // EditField: the text as 8-bit characters (UTF-8; everything outside ASCII is foreign to
  // the rules) with positions counted in those characters.
  std::string Text() const override;
  void SetText(const std::string& text) override;
  int SelStart() const override;
  int SelLength() const override;
  void DeleteSelection() override;
  void SetCaret(int position) override;
  std::string Name() const override;
  int Tag() const override { return ComponentTag(); }
  void SetTag(int tag) override { SetComponentTag(tag); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void TypeCharacter(char key);
  // Inserts the text of the clipboard (or of the mouse selection) as a pasted reading.
  void PasteReading(QClipboard::Mode mode);
  QHash<int, int> pressedKeys_;  // key -> error boxes opened before its press
};

class TLabel : public QLabel, public TComponent {
 public:
  TLabel(const QString& name, const QString& caption, QWidget* parent);
};

// A result box. Its shown text is also its accessible name, so a screen reader speaks the
// figure when it reaches the box. Its context menu offers Copy and the window's actions given
// to it, without taking the keyboard focus from the field the operator is typing in.
class TStaticText : public QLabel, public TComponent {
 public:
  TStaticText(const QString& name, QWidget* parent);
  // Returns whether the text changed.
  bool SetCaption(const QString& text);
  // What the box shows of its text: the text, or its front and an ellipsis when the figure is
  // wider than the box.
  QString ShownText() const;
  // Actions of the window offered in the context menu after Copy.
  void SetMenuActions(QList<QAction*> actions) { menuActions_ = std::move(actions); }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateToolTip();
  QList<QAction*> menuActions_;
};

class TCheckBox : public QCheckBox, public TComponent {
 public:
  TCheckBox(const QString& name, const QString& caption, QWidget* parent);
  TNotifyEvent OnClick;

 protected:
  bool hitButton(const QPoint& pos) const override;
};

class TRadioButton : public QRadioButton, public TComponent {
 public:
  TRadioButton(const QString& name, const QString& caption, QWidget* parent);
  TNotifyEvent OnClick;
  // The initial check, made at load: raises no OnClick.
  void SetCheckedAtLoad(bool checked);

 protected:
  bool hitButton(const QPoint& pos) const override;

 private:
  void UpdateTabStops();
};

class TGroupBox : public QGroupBox, public TComponent {
 public:
  TGroupBox(const QString& name, const QString& caption, QWidget* parent);
  TNotifyEvent OnClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

}  // namespace tgdelta::ui
