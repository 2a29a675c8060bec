#include "qt/controls.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <limits>

#include "entry/paste.h"
#include "qt/dispatch.h"

namespace tgdelta::ui {

namespace {

// Positions in the 8-bit text against positions in the widget's UTF-16 text.
int BytePosition(const QString& text, int position) {
  if (position <= 0) return 0;
  return static_cast<int>(text.left(position).toUtf8().size());
}

int WidgetPosition(const QString& text, int bytePosition) {
  if (bytePosition <= 0) return 0;
  return static_cast<int>(QString::fromUtf8(text.toUtf8().left(bytePosition)).size());
}

// The 8-bit character code of a typed character: Latin-1 codes stand for themselves, anything
// beyond is a character none of the rules accepts.
char CodeOf(QChar c) {
  constexpr char kForeign = 0x1A;
  return c.unicode() < 256 ? static_cast<char>(c.unicode()) : kForeign;
}

bool IsEditingCommand(QKeyEvent* event) {
  return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
         event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
         event->matches(QKeySequence::SelectAll);
}

// Keys that move the caret or the selection, or delete forward, without typing a character:
// the field handles them itself.
bool IsCaretKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Delete:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::uint16_t VirtualKeyOf(int qtKey) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<std::uint16_t>(qtKey);
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<std::uint16_t>(qtKey);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_Comma:
      return 188;
    case Qt::Key_Minus:
      return 189;
    case Qt::Key_Period:
      return 190;
    default:
      return 0;
  }
}

// ---- TEdit -------------------------------------------------------------------------------

TEdit::TEdit(const QString& name, QWidget* parent) : QLineEdit(parent), TComponent(name) {
  setObjectName(name);
  setFrame(true);
  setMaxLength(std::numeric_limits<int>::max());  // no length limit
}

std::string TEdit::Text() const {
  return text().toStdString();
}

void TEdit::SetText(const std::string& text) {
  const QString value = QString::fromStdString(text);
  if (value != this->text()) setText(value);
}

int TEdit::SelStart() const {
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  return BytePosition(text(), start);
}

int TEdit::SelLength() const {
  if (!hasSelectedText()) return 0;
  const QString t = text();
  const int start = selectionStart();
  return BytePosition(t, start + static_cast<int>(selectedText().size())) - BytePosition(t, start);
}

void TEdit::DeleteSelection() {
  if (hasSelectedText()) del();
}

void TEdit::SetCaret(int position) {
  deselect();
  setCursorPosition(WidgetPosition(text(), position));  // -1 and beyond the end are clamped
}

std::string TEdit::Name() const {
  return ComponentName().toStdString();
}

void TEdit::TypeCharacter(char key) {
  if (OnKeyPress) Guarded([&] { OnKeyPress(this, key); });
  if (key == 0) return;
  if (key == 8) {
    backspace();
  } else {
    insert(QString(QChar(static_cast<unsigned char>(key))));
  }
}

void TEdit::PasteReading(QClipboard::Mode mode) {
  if (isReadOnly()) return;
  const QString pasted = QGuiApplication::clipboard()->text(mode);
  if (pasted.isEmpty() && !hasSelectedText()) return;
  insert(QString::fromStdString(PastedReading(pasted.toStdString())));
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  pressedKeys_.insert(event->key(), ErrorBoxesOpened());
  if (event->matches(QKeySequence::Paste)) {  // Ctrl+V, Shift+Insert
    event->accept();
    PasteReading(QClipboard::Clipboard);
    return;
  }
  if (IsEditingCommand(event)) {  // clipboard and undo: not typed characters
    QLineEdit::keyPressEvent(event);
    return;
  }
  const int key = event->key();
  const bool control = event->modifiers() & Qt::ControlModifier;
  if (IsCaretKey(key) && !(control && key == Qt::Key_Delete)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();
  // With Ctrl, Alt or Meta held a key types no character of its own (Ctrl+letter gives a
  // control character, which the filter refuses anyway); Enter and Escape still reach it.
  const bool chord =
      event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (key == Qt::Key_Backspace) {
    TypeCharacter(chord ? 127 : 8);  // Ctrl+Backspace types DEL, which no rule accepts
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    TypeCharacter(13);
  } else if (key == Qt::Key_Escape) {
    TypeCharacter(27);
  } else if (!chord) {
    for (const QChar c : event->text()) TypeCharacter(CodeOf(c));
  } else {
    for (const QChar c : event->text())
      if (c.unicode() < 32) TypeCharacter(CodeOf(c));
  }
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Composed characters (dead keys, compose, input methods) are typed characters too; the
  // pre-edit text is not shown, since only the filter decides what enters the field.
  for (const QChar c : event->commitString()) TypeCharacter(CodeOf(c));
  event->accept();
}

void TEdit::keyReleaseEvent(QKeyEvent* event) {
  if (event->isAutoRepeat()) return;
  // Only the release of a key pressed here, and not held while an error box opened: a key
  // pressed in an error box (or in another control) and released after the focus came back
  // is not this field's.
  const auto pressed = pressedKeys_.constFind(event->key());
  if (pressed == pressedKeys_.constEnd()) return;
  const bool heldOverABox = pressed.value() != ErrorBoxesOpened();
  pressedKeys_.erase(pressed);
  if (heldOverABox) return;
  std::uint16_t key = VirtualKeyOf(event->key());
  if (OnKeyUp) Guarded([&] { OnKeyUp(this, key, event->modifiers()); });
}

void TEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:  // the Enter navigation
      selectAll();
      break;
    default:
      break;
  }
}

void TEdit::focusOutEvent(QFocusEvent* event) {
  pressedKeys_.clear();
  QLineEdit::focusOutEvent(event);
  // Leaving for another control of the window; not a box or menu taking the focus for a
  // while, nor the window losing its activation.
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  if (OnExit) Guarded([&] { OnExit(this); });
}

// The field's own menu, with its Paste inserting a pasted reading: the action that the field
// connected to its plain paste is connected to the reading paste instead.
void TEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (QAction* action : menu->actions()) {
    // Connected by name or by member pointer, depending on the toolkit's version.
    const bool byName = disconnect(action, SIGNAL(triggered()), this, SLOT(paste()));
    const bool byMember = disconnect(action, &QAction::triggered, this, &QLineEdit::paste);
    if (byName || byMember)
      connect(action, &QAction::triggered, this, [this] { PasteReading(QClipboard::Clipboard); });
  }
  menu->popup(event->globalPos());
  event->accept();
}

// The middle button pastes the mouse selection of the X11 desktop.
void TEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    event->accept();
    deselect();
    PasteReading(QClipboard::Selection);
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

// A text dropped on the field is pasted as a reading.
void TEdit::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasText()) {
    QLineEdit::dropEvent(event);
    return;
  }
  QMimeData reading;
  reading.setText(QString::fromStdString(PastedReading(event->mimeData()->text().toStdString())));
  QDropEvent drop(event->position(), event->possibleActions(), &reading, event->buttons(),
                  event->modifiers(), event->type());
  drop.setDropAction(event->dropAction());
  QLineEdit::dropEvent(&drop);
  event->setDropAction(drop.dropAction());
  event->setAccepted(drop.isAccepted());
}

// ---- TLabel, TStaticText -----------------------------------------------------------------

TLabel::TLabel(const QString& name, const QString& caption, QWidget* parent)
    : QLabel(caption, parent), TComponent(name) {
  setObjectName(name);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
}

TStaticText::TStaticText(const QString& name, QWidget* parent) : QLabel(parent), TComponent(name) {
  setObjectName(name);
  setAlignment(Qt::AlignCenter);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setFocusPolicy(Qt::NoFocus);
  setTextFormat(Qt::PlainText);
}

bool TStaticText::SetCaption(const QString& text) {
  if (text == this->text()) return false;
  setText(text);  // the label tells assistive technology of its new name itself
  UpdateToolTip();
  return true;
}

void TStaticText::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const QString figure = text().trimmed();
  QAction* copy = menu.addAction(QStringLiteral("&Copy"));
  copy->setObjectName("CopyAction");
  copy->setEnabled(!figure.isEmpty());
  connect(copy, &QAction::triggered, this,
          [figure] { QGuiApplication::clipboard()->setText(figure); });
  if (!menuActions_.isEmpty()) {
    menu.addSeparator();
    menu.addActions(menuActions_);
  }
  menu.exec(event->globalPos());
  event->accept();
}

QString TStaticText::ShownText() const {
  const QString whole = text();
  const QFontMetrics metrics = fontMetrics();
  const int room = contentsRect().width() - 2;  // a pixel of air inside the border
  if (metrics.horizontalAdvance(whole) <= room) return whole;
  const QString figure = whole.trimmed();  // blanks in front only pad the figure to a width
  if (metrics.horizontalAdvance(figure) <= room) return figure;
  return metrics.elidedText(figure, Qt::ElideRight, room);
}

void TStaticText::UpdateToolTip() {
  const QString figure = text().trimmed();
  setToolTip(ShownText().trimmed() == figure ? QString() : figure);
}

void TStaticText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  style()->drawItemText(&painter, contentsRect(),
                        QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                        isEnabled(), ShownText(), foregroundRole());
}

void TStaticText::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  UpdateToolTip();
}

void TStaticText::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateToolTip();
}

// ---- TCheckBox ---------------------------------------------------------------------------

TCheckBox::TCheckBox(const QString& name, const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent), TComponent(name) {
  setObjectName(name);
  setTristate(false);
  connect(this, &QCheckBox::clicked, this, [this] {
    if (OnClick) Guarded([&] { OnClick(this); });
  });
}

bool TCheckBox::hitButton(const QPoint& pos) const {
  return rect().contains(pos);
}

// ---- TRadioButton ------------------------------------------------------------------------

TRadioButton::TRadioButton(const QString& name, const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent), TComponent(name) {
  setObjectName(name);
  setFocusPolicy(Qt::ClickFocus);
  // Connected after construction: only a check made by the operator from now on (a click, an
  // arrow key, the space bar) raises OnClick; a click on the checked button changes nothing.
  connect(this, &QRadioButton::toggled, this, [this](bool checked) {
    UpdateTabStops();
    if (checked && OnClick) Guarded([&] { OnClick(this); });
  });
}

void TRadioButton::SetCheckedAtLoad(bool checked) {
  const QSignalBlocker blocker(this);
  setChecked(checked);
  UpdateTabStops();
}

bool TRadioButton::hitButton(const QPoint& pos) const {
  return rect().contains(pos);
}

void TRadioButton::UpdateTabStops() {
  if (!parentWidget()) return;
  for (QRadioButton* button :
       parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
    button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

// ---- TGroupBox ---------------------------------------------------------------------------

namespace {

// The classic desktop look of a frame: the caption sits in the frame line, its middle on the
// line, so the controls placed below it are inside the frame. One style object for all frames,
// living as long as the application.
QStyle* FrameStyle() {
  static QPointer<QStyle> style;
  if (style.isNull()) {
    style = QStyleFactory::create(QStringLiteral("Windows"));
    if (style) style->setParent(QCoreApplication::instance());
  }
  return style.data();
}

}  // namespace

TGroupBox::TGroupBox(const QString& name, const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), TComponent(name) {
  setObjectName(name);
  setFocusPolicy(Qt::NoFocus);
  if (QStyle* style = FrameStyle()) setStyle(style);
}

void TGroupBox::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void TGroupBox::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click && OnClick) Guarded([&] { OnClick(this); });
}

}  // namespace tgdelta::ui
