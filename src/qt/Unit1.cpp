#include "qt/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "calc/phase.h"
#include "form/description.h"
#include "form/record_window.h"
#include "form/window_logic.h"
#include "qt/dispatch.h"
#include "qt/icon.h"
#include "qt/record_window.h"
#include "record/texts.h"

namespace Unit1 {
// One state for the whole process, not one per window: a second TForm1 would share it.
tgdelta::EntryState State;
tgdelta::ui::TForm1* Form1 = nullptr;
}  // namespace Unit1

namespace tgdelta::ui {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Faces of the same widths as "MS Sans Serif" at the window's sizes, with Cyrillic, for a
// desktop that lacks it: the Helvetica-metric sans faces of Linux distributions. Without one
// of them a much wider sans would stand in and the labels would outgrow their places.
void SubstituteMissingFace(const QString& face) {
  static const QStringList kSameWidths{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                       QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")};
  // ApplyFont comes here for each control; the test leaves an existing list of substitutes alone,
  // so the later calls change nothing.
  if (QFont::substitutes(face).isEmpty()) QFont::insertSubstitutions(face, kSameWidths);
}

// "MS Sans Serif" at its pixel height, or a face of its widths where it is missing.
void ApplyFont(QWidget* w, const form::Font& f) {
  SubstituteMissingFace(FromUtf8(f.face));
  QFont font(FromUtf8(f.face));
  font.setStyleHint(QFont::SansSerif);
  // Set in pixels because the controls have fixed pixel places; a point size would grow with the
  // screen's resolution and the text would outgrow them.
  font.setPixelSize(f.pixelHeight);
  font.setBold(f.bold);
  font.setItalic(f.italic);
  w->setFont(font);
  // Only font F, used by the R4 choice, carries the flag and follows the desktop's text colour.
  // The other fonts keep their fixed RGB values.
  const QColor colour = f.colour.systemWindowText
                            ? QApplication::palette().color(QPalette::WindowText)
                            : QColor(f.colour.red, f.colour.green, f.colour.blue);
  // Labels, buttons and edit fields draw their text in different palette roles, so the three roles
  // get the same colour whatever the widget is.
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour);
  p.setColor(QPalette::ButtonText, colour);
  p.setColor(QPalette::Text, colour);
  w->setPalette(p);
}

// The notice's font: the window's "MS Sans Serif" at 8 points (11 pixels at 96 dpi).
constexpr form::Font kNoticeFont{'N', "MS Sans Serif", 11, 8, {0, 0, 0, true}, false, false};

// Static texts and edit fields are made without the caption, which is empty for them in the table.
QWidget* Create(const form::Control& c, QWidget* parent) {
  const QString name = FromUtf8(c.name);
  const QString caption = FromUtf8(c.caption);
  switch (c.cls) {
    case form::ControlClass::TLabel:
      return new TLabel(name, caption, parent);
    case form::ControlClass::TStaticText:
      return new TStaticText(name, parent);
    case form::ControlClass::TEdit:
      return new TEdit(name, parent);
    case form::ControlClass::TCheckBox:
      return new TCheckBox(name, caption, parent);
    case form::ControlClass::TRadioButton:
      return new TRadioButton(name, caption, parent);
    case form::ControlClass::TGroupBox:
      return new TGroupBox(name, caption, parent);
  }
  // Reached only with a value outside the enumeration. The switch has no default, so a compiler
  // can warn when a new class lacks its case.
  return nullptr;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  const form::Window& window = form::MainWindow();
  setObjectName(FromUtf8(window.name));
  setWindowTitle(FromUtf8(window.caption));
  // The task bar shows the application title, the caption bar the window caption.
  setWindowIconText(FromUtf8(window.applicationTitle));
  setWindowIcon(QIcon(QPixmap(tgdelta_xpm)));

  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(true);
  client_ = new QWidget;
  client_->setObjectName("ClientArea");
  client_->setMinimumSize(window.clientWidth, window.clientHeight);
  scroll_->setWidget(client_);
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(scroll_);

  // The controls in the order of creation, each on its parent: the client area ("Form1") or
  // a group box created before it.
  controls_.insert(FromUtf8(window.name), client_);
  for (const form::Control& c : form::Controls()) {
    QWidget* w = Create(c, controls_.value(FromUtf8(c.parent)));
    ApplyFont(w, *c.font);
    if (c.autoSize) {
      w->move(c.left, c.top);
      w->adjustSize();  // a label takes the size of its caption
    } else {
      w->setGeometry(c.left, c.top, c.width, c.height);
    }
    if (!c.accessibleName.empty()) w->setAccessibleName(FromUtf8(c.accessibleName));
    if (!c.accessibleDescription.empty())
      w->setAccessibleDescription(FromUtf8(c.accessibleDescription));
    if (!c.visible) w->setVisible(false);
    if (!c.enabled) w->setEnabled(false);
    if (auto* radio = dynamic_cast<TRadioButton*>(w)) radio->SetCheckedAtLoad(c.checked);
    controls_.insert(FromUtf8(c.name), w);
  }

  Label5 = static_cast<TLabel*>(Control("Label5"));
  StaticText1 = static_cast<TStaticText*>(Control("StaticText1"));
  Label6 = static_cast<TLabel*>(Control("Label6"));
  Label7 = static_cast<TLabel*>(Control("Label7"));
  StaticText2 = static_cast<TStaticText*>(Control("StaticText2"));
  Label8 = static_cast<TLabel*>(Control("Label8"));
  GroupBox1 = static_cast<TGroupBox*>(Control("GroupBox1"));
  Label4 = static_cast<TLabel*>(Control("Label4"));
  Label2 = static_cast<TLabel*>(Control("Label2"));
  Edit4 = static_cast<TEdit*>(Control("Edit4"));
  GroupBox2 = static_cast<TGroupBox*>(Control("GroupBox2"));
  Label1 = static_cast<TLabel*>(Control("Label1"));
  Label3 = static_cast<TLabel*>(Control("Label3"));
  Edit3 = static_cast<TEdit*>(Control("Edit3"));
  CheckBox2 = static_cast<TCheckBox*>(Control("CheckBox2"));
  Edit1 = static_cast<TEdit*>(Control("Edit1"));
  Edit2 = static_cast<TEdit*>(Control("Edit2"));
  GroupBox3 = static_cast<TGroupBox*>(Control("GroupBox3"));
  RadioButton3 = static_cast<TRadioButton*>(Control("RadioButton3"));
  RadioButton4 = static_cast<TRadioButton*>(Control("RadioButton4"));
  GroupBox4 = static_cast<TGroupBox*>(Control("GroupBox4"));
  RadioButton1 = static_cast<TRadioButton*>(Control("RadioButton1"));
  RadioButton2 = static_cast<TRadioButton*>(Control("RadioButton2"));
  announcer_ = new ResultAnnouncer(this, StaticText1, StaticText2);

  // Keyboard focus order: the switch, the 0-degree fields, the 180-degree fields, the Co
  // buttons, the R4 buttons (only the checked button of a group is a tab stop).
  const std::vector<const form::Control*> order = form::TabSequence();
  for (std::size_t i = 0; i + 1 < order.size(); ++i)
    setTabOrder(Control(order[i]->name), Control(order[i + 1]->name));

  Wire();

  // The record's actions, with their words and keys from the record window's description.
  const auto recordAction = [this](form::RecordAction id) {
    const form::RecordActionInfo& info = form::ActionOf(id);
    auto* action = new QAction(FromUtf8(texts::Get(info.label)), this);
    action->setObjectName(FromUtf8(info.objectName));
    action->setShortcut(QKeySequence(FromUtf8(info.key), QKeySequence::PortableText));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    addAction(action);
    return action;
  };
  RecordAddAction = recordAction(form::RecordAction::Add);
  RecordOpenAction = recordAction(form::RecordAction::Open);
  connect(RecordAddAction, &QAction::triggered, this,
          [this] { Guarded([this] { AddToRecord(); }); });
  connect(RecordOpenAction, &QAction::triggered, this,
          [this] { Guarded([this] { OpenRecord(); }); });
  for (TStaticText* box : {StaticText1, StaticText2})
    box->SetMenuActions({RecordAddAction, RecordOpenAction});

  // The notice of a row kept or refused: under the result row, over no control, in the window's
  // font; hidden except while it is shown, never a tab stop, never in the mouse's way.
  const form::notice::Place& place = form::notice::kPlace;
  Notice = new QLabel(client_);
  Notice->setObjectName("RecordNotice");
  Notice->setGeometry(place.left, place.top, place.width, place.height);
  Notice->setFocusPolicy(Qt::NoFocus);
  Notice->setTextFormat(Qt::PlainText);
  Notice->setAttribute(Qt::WA_TransparentForMouseEvents);
  ApplyFont(Notice, kNoticeFont);
  Notice->hide();
  noticeTimer_ = new QTimer(this);
  noticeTimer_->setSingleShot(true);
  noticeTimer_->setTimerType(Qt::PreciseTimer);  // the whole two seconds, never less
  noticeTimer_->setInterval(form::notice::kShownFor);
  connect(noticeTimer_, &QTimer::timeout, this, [this] {
    Notice->hide();
    announcer_->Untell(Notice->text());
  });

  move(window.left, window.top);
  resize(window.clientWidth, window.clientHeight);
  Control(window.activeControl)->setFocus(Qt::OtherFocusReason);
}

// Defined here, where RecordWindow is a complete type, as deleting the record window requires.
TForm1::~TForm1() = default;

// An unknown name gives nullptr. "Form1" gives the client area and not this window, because the
// constructor entered it under that name.
QWidget* TForm1::Control(std::string_view name) const {
  return controls_.value(FromUtf8(name));
}

// Every control event the description wires to a handler.
void TForm1::Wire() {
  for (const form::Wiring& w : form::Wirings()) {
    QWidget* control = Control(w.control);
    // Each control holds one handler per event, so an assignment replaces an earlier one. The key
    // and exit cases cast without a check and rely on the table to name edit fields there.
    switch (w.event) {
      case form::Event::OnKeyPress:
        static_cast<TEdit*>(control)->OnKeyPress = [this](TEdit* s, char& key) {
          Edit2KeyPress(s, key);
        };
        break;
      case form::Event::OnKeyUp:
        static_cast<TEdit*>(control)->OnKeyUp = [this](TEdit* s, std::uint16_t& key,
                                                       Qt::KeyboardModifiers m) {
          Edit3KeyUp(s, key, m);
        };
        break;
      case form::Event::OnExit:
        static_cast<TEdit*>(control)->OnExit = [this](TEdit* s) { Edit3Exit(s); };
        break;
      case form::Event::OnClick: {
        TNotifyEvent handler;
        // Any click handler other than CheckBox2Click is taken as GroupBox4Click, so a third one
        // would need its own branch.
        if (w.handler == form::Handler::CheckBox2Click)
          handler = [this](QObject* s) { CheckBox2Click(s); };
        else
          handler = [this](QObject* s) { GroupBox4Click(s); };
        // The three clickable classes have separate OnClick members; the cast that succeeds
        // decides which is set, and a control of another class gets none.
        if (auto* box = dynamic_cast<TCheckBox*>(control)) box->OnClick = handler;
        if (auto* radio = dynamic_cast<TRadioButton*>(control)) radio->OnClick = handler;
        if (auto* group = dynamic_cast<TGroupBox*>(control)) group->OnClick = handler;
        break;
      }
    }
  }
}

// ---- Handlers ----------------------------------------------------------------------------

void TForm1::CheckBox2Click(QObject*) {
  // The form:: qualifier is needed: inside this method the bare name would find the method itself
  // and not the free function.
  form::CheckBox2Click(*this, Unit1::State);
}

void TForm1::BitBtn1Click(QObject*) {
  ShowResults(*this, Unit1::State);
}

void TForm1::Edit2KeyPress(TEdit* sender, char& key) {
  FilterKey(*sender, key);
}

void TForm1::Edit3KeyUp(TEdit* sender, std::uint16_t& key, Qt::KeyboardModifiers) {
  KeyReleased(*this, Unit1::State, *sender, key);
}

void TForm1::Edit3Exit(TEdit* sender) {
  CompleteOnLeave(*sender);
}

void TForm1::GroupBox4Click(QObject*) {
  form::GroupBox4Click(*this, Unit1::State);
}

// ---- The measurement record ------------------------------------------------------------

record::Measurement TForm1::ShownMeasurement() const {
  record::Measurement m;
  m.twoPhase = CheckBox2->isChecked();
  m.co50_7 = RadioButton3->isChecked();
  m.r4_3183 = RadioButton1->isChecked();
  // The order C4, R3 at 0 degrees, then C4, R3 at 180 is what RecordedReadings indexes by. With
  // the switch off, the hidden fields may still hold text, so empty strings are stored for them.
  m.readings = {Edit2->Text(), Edit4->Text(), m.twoPhase ? Edit1->Text() : std::string(),
                m.twoPhase ? Edit3->Text() : std::string()};
  m.tg = StaticText1->text().toStdString();
  m.cx = StaticText2->text().toStdString();
  return m;
}

// The record window is created on the first call and then kept, so later calls reach the same one
// and the result is not null.
RecordWindow* TForm1::Record() {
  if (!record_) record_ = std::make_unique<RecordWindow>(RecordAddAction);
  return record_.get();
}

void TForm1::AddToRecord() {
  const record::Measurement m = ShownMeasurement();
  RecordWindow* record = Record();
  const bool recordShown = record->isVisible();
  std::string notice;
  if (const std::optional<form::Refusal> why = form::RefusalOf(m)) {
    record->Refuse(*why);
    notice = form::notice::Refused(*why);
  } else {
    const RecordWindow::Added added = record->Add(m);
    notice =
        added.saved ? form::notice::Recorded(added.number) : form::notice::NotSaved(added.number);
  }
  // The record window's status line says it; while that window is not shown, the notice here.
  // A screen reader hears the notice through the field being typed in, or the whole status
  // when the record window came up to show what opening the journal found.
  if (!recordShown) ShowNotice(FromUtf8(notice));
  announcer_->TellNotice(!recordShown && record->isVisible() ? record->Status() : FromUtf8(notice));
}

void TForm1::ShowNotice(const QString& text) {
  Notice->setText(text);
  Notice->show();
  noticeTimer_->start();
}

void TForm1::OpenRecord() {
  Record()->Open();
}

// ---- FormView ----------------------------------------------------------------------------

bool TForm1::Checked(std::string_view control) const {
  // One cast serves the check box and the radio buttons alike. An unknown name or a control that
  // is no button reads as not checked.
  const auto* button = dynamic_cast<const QAbstractButton*>(Control(control));
  return button != nullptr && button->isChecked();
}

void TForm1::SetEnabled(std::string_view control, bool enabled) {
  if (QWidget* w = Control(control)) w->setEnabled(enabled);
}

void TForm1::SetVisible(std::string_view control, bool visible) {
  if (QWidget* w = Control(control)) w->setVisible(visible);
}

// The number is the one in the field's name: 2 and 4 are C4 and R3 at 0 degrees, 1 and 3 the same
// at 180. A number outside 1 to 3 gives Edit4.
EditField& TForm1::Field(int number) const {
  switch (number) {
    case 1:
      return *Edit1;
    case 2:
      return *Edit2;
    case 3:
      return *Edit3;
    default:
      return *Edit4;
  }
}

void TForm1::FocusField(EditField& target) {
  auto* edit = dynamic_cast<TEdit*>(&target);
  if (edit == nullptr) return;
  // Read before setFocus, which changes the answer. It is compared with the target below, so that
  // focusing the field that already has the focus does not count as leaving it.
  QWidget* previous = focusWidget();
  edit->setFocus(Qt::OtherFocusReason);
  if (!isActiveWindow()) {
    // Without the activation the toolkit sends no focus events: run what they would.
    if (auto* left = dynamic_cast<TEdit*>(previous); left && left != edit && left->OnExit)
      left->OnExit(left);
    edit->selectAll();
  }
}

void TForm1::SetStaticText1(const std::string& text) {
  // The announcer hears of the text only when SetCaption returns true; the second result box
  // follows the same rule.
  if (StaticText1->SetCaption(QString::fromStdString(text))) announcer_->ResultsChanged();
}

void TForm1::SetStaticText2(const std::string& text) {
  if (StaticText2->SetCaption(QString::fromStdString(text))) announcer_->ResultsChanged();
}

}  // namespace tgdelta::ui
