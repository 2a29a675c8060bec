/*
 * Builds the main form at fixed coordinates and connects its controls to the entry functions. The
 * constructor creates the controls, sets their starting state, and only then assigns the
 * callbacks. Each callback ends in a short handler that passes the form, the field concerned or
 * the shared `Unit1::State` on, so the calculation itself stays out of this code. The accessors at
 * the end give the form's choices, fields and result boxes to a caller that need not know the
 * widgets.
 */
#include "ui/Unit1.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QVBoxLayout>

#include "calc/phase.h"
#include "ui/icon.h"

namespace Unit1 {
// One state for the whole process: a second form would share it with the first.
tgdelta::EntryState State;
// Null until it is assigned; the constructor does not do so.
tgdelta::ui::TForm1* Form1 = nullptr;
}  // namespace Unit1

namespace tgdelta::ui {

const char* const kFormCaption = "Расчет тангенса угла диэлектрических потерь";
const char* const kApplicationTitle = "Расчет тангенса диэлектрических потерь";

namespace {

// The size all the coordinates below are laid out for; it is both the opening size and the least
// size of the client area.
constexpr int kClientWidth = 391;
constexpr int kClientHeight = 287;

enum class Weight { Regular, Bold, BoldItalic };

// "MS Sans Serif" at a pixel height; where it is missing the platform's sans-serif stands in.
void SetFont(QWidget* w, int pixelHeight, const QColor& colour, Weight weight) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  // Pixels, not points: the controls have fixed pixel sizes, and a point size would grow with the
  // screen's resolution setting and overrun them.
  font.setPixelSize(pixelHeight);
  font.setBold(weight != Weight::Regular);
  font.setItalic(weight == Weight::BoldItalic);
  w->setFont(font);
  // Starts from the widget's own palette so that its other colours stay. Three roles are set
  // because labels, buttons and edit fields each draw their text with a different one.
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour);
  p.setColor(QPalette::ButtonText, colour);
  p.setColor(QPalette::Text, colour);
  w->setPalette(p);
}

const QColor kRed(255, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kBlack(0, 0, 0);

void FontA(QWidget* w) {
  SetFont(w, 19, kRed, Weight::Regular);
}
void FontB(QWidget* w) {
  SetFont(w, 16, kNavy, Weight::BoldItalic);
}
void FontC(QWidget* w) {
  SetFont(w, 16, kBlack, Weight::Bold);
}
void FontD(QWidget* w) {
  SetFont(w, 13, kBlack, Weight::Regular);
}
void FontE(QWidget* w) {
  SetFont(w, 16, kBlack, Weight::Regular);
}
void FontF(QWidget* w) {
  // Takes the platform's text colour at the time of the call, so it needs a running application
  // and cannot be a constant like the colours above.
  SetFont(w, 16, QApplication::palette().color(QPalette::WindowText), Weight::Regular);
}

// Hands the control back with its own type, so that creating, placing and storing it fit in one
// statement. The coordinates are relative to the parent.
template <typename Control>
Control* Place(Control* c, int left, int top, int width, int height) {
  c->setGeometry(left, top, width, height);
  return c;
}

TLabel* AutoSizedLabel(const char* name, const char* caption, QWidget* parent, int left, int top,
                       void (*font)(QWidget*)) {
  auto* label = new TLabel(name, QString::fromUtf8(caption), parent);
  // The font must be set before `adjustSize`, which measures the caption in the current font.
  font(label);
  label->move(left, top);
  label->adjustSize();  // a label takes the size of its caption
  return label;
}

}  // namespace

// With `CustomizeWindowHint` the title bar gets just the parts listed here, so there is no
// maximize button.
TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("Form1");
  setWindowTitle(QString::fromUtf8(kFormCaption));
  // The task bar shows the application title, the caption bar the window caption.
  setWindowIconText(QString::fromUtf8(kApplicationTitle));
  setWindowIcon(QIcon(QPixmap(tgdelta_xpm)));

  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  // The client area grows with the window but stops shrinking at its minimum size; below that,
  // scroll bars appear instead of controls being cut off.
  scroll_->setWidgetResizable(true);
  client_ = new QWidget;
  client_->setObjectName("ClientArea");
  client_->setMinimumSize(kClientWidth, kClientHeight);
  // The scroll area takes ownership of `client_`, which was created without a parent.
  scroll_->setWidget(client_);
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(scroll_);
  QWidget* form = client_;

  // Controls in the order of creation.
  Label5 = AutoSizedLabel("Label5", "tg D =", form, 8, 248, FontA);
  Label6 = AutoSizedLabel("Label6", "%", form, 152, 248, FontA);
  Label7 = AutoSizedLabel("Label7", "C x =", form, 200, 248, FontA);
  Label8 = AutoSizedLabel("Label8", "pF", form, 360, 248, FontA);
  CheckBox2 = Place(new TCheckBox("CheckBox2", QString::fromUtf8("влияние смены фазы"), form), 32,
                    80, 217, 17);
  FontB(CheckBox2);
  StaticText1 = Place(new TStaticText("StaticText1", form), 64, 248, 81, 25);
  FontC(StaticText1);
  StaticText2 = Place(new TStaticText("StaticText2", form), 256, 248, 97, 25);
  FontC(StaticText2);

  GroupBox1 = Place(new TGroupBox("GroupBox1", "  0 ", form), 8, 104, 369, 65);
  // Children inherit the font of their group box in Qt, so each control inside sets its own.
  FontB(GroupBox1);
  Label4 = AutoSizedLabel("Label4", "R3", GroupBox1, 192, 24, FontB);
  Label2 = AutoSizedLabel("Label2", "   C4", GroupBox1, 2, 24, FontB);
  // Placed within the group box: 232, 24 here is 240, 128 on the client area, as the box stands at
  // 8, 104.
  Edit4 = Place(new TEdit("Edit4", GroupBox1), 232, 24, 121, 24);
  FontD(Edit4);
  Edit2 = Place(new TEdit("Edit2", GroupBox1), 56, 24, 121, 24);
  FontD(Edit2);

  GroupBox2 = Place(new TGroupBox("GroupBox2", "180", form), 8, 171, 369, 65);
  FontB(GroupBox2);
  Label1 = AutoSizedLabel("Label1", "R3", GroupBox2, 192, 24, FontB);
  Label3 = AutoSizedLabel("Label3", "   C4", GroupBox2, 2, 24, FontB);
  Edit3 = Place(new TEdit("Edit3", GroupBox2), 232, 24, 121, 24);
  FontD(Edit3);
  Edit1 = Place(new TEdit("Edit1", GroupBox2), 56, 24, 121, 24);
  FontD(Edit1);

  GroupBox3 = Place(new TGroupBox("GroupBox3", " Co ", form), 136, 0, 89, 65);
  FontB(GroupBox3);
  // The two buttons of a pair share a group box as parent. Qt keeps exclusive buttons apart by
  // parent, so choosing a Co value leaves the other pair as it is.
  RadioButton3 = Place(new TRadioButton("RadioButton3", "50.7", GroupBox3), 8, 19, 57, 17);
  FontE(RadioButton3);
  RadioButton4 = Place(new TRadioButton("RadioButton4", "49.71", GroupBox3), 8, 40, 73, 17);
  FontE(RadioButton4);

  GroupBox4 = Place(new TGroupBox("GroupBox4", " R3 ", form), 24, 0, 89, 65);
  FontB(GroupBox4);
  RadioButton1 = Place(new TRadioButton("RadioButton1", "3183", GroupBox4), 8, 19, 65, 17);
  FontF(RadioButton1);
  RadioButton2 = Place(new TRadioButton("RadioButton2", "318,3", GroupBox4), 8, 40, 73, 17);
  FontF(RadioButton2);

  // Initial state.
  RadioButton3->SetCheckedAtLoad(true);
  // Done while `OnClick` is still unassigned, so setting the defaults cannot reach
  // `GroupBox4Click`.
  RadioButton1->SetCheckedAtLoad(true);
  // Matches what `CheckBox2Click` sets for an unticked switch; the two places must agree, or the
  // form opens in a mixed mode.
  GroupBox2->setVisible(false);
  Label1->setEnabled(false);
  Label3->setEnabled(false);

  // What a screen reader says of each control.
  Edit2->setAccessibleName(QString::fromUtf8("C4, 0°"));
  // The field numbers do not follow the layout: 2 and 4 are the 0° pair, 1 and 3 the 180° pair,
  // with C4 first in each.
  Edit4->setAccessibleName(QString::fromUtf8("R3, 0°"));
  Edit1->setAccessibleName(QString::fromUtf8("C4, 180°"));
  Edit3->setAccessibleName(QString::fromUtf8("R3, 180°"));
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           CheckBox2, RadioButton1, RadioButton2, RadioButton3, RadioButton4})
    b->setAccessibleName(b->text());
  for (QGroupBox* g : {GroupBox1, GroupBox2, GroupBox3, GroupBox4})
    g->setAccessibleName(g->title().trimmed());
  StaticText1->setAccessibleDescription(QString::fromUtf8("tg δ, %"));
  StaticText2->setAccessibleDescription(QStringLiteral("Cx, pF"));

  // Keyboard focus order: the switch, the 0-degree fields, the 180-degree fields, the checked
  // Co button, the checked R4 button.
  QWidget* const order[] = {CheckBox2,    Edit2,        Edit4,        Edit1,       Edit3,
                            RadioButton3, RadioButton4, RadioButton1, RadioButton2};
  // Links neighbours pair by pair, nine controls in eight calls. Each call must start from the
  // control the last one ended with, or the chain breaks.
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

  // Event wiring.
  for (TEdit* edit : {Edit1, Edit2, Edit3, Edit4}) {
    // The four fields share their handlers; the sender tells which one it was.
    edit->OnKeyPress = [this](TEdit* s, char& key) { Edit2KeyPress(s, key); };
    edit->OnKeyUp = [this](TEdit* s, std::uint16_t& key, Qt::KeyboardModifiers m) {
      Edit3KeyUp(s, key, m);
    };
    edit->OnExit = [this](TEdit* s) { Edit3Exit(s); };
  }
  CheckBox2->OnClick = [this](QObject* s) { CheckBox2Click(s); };
  // Both pairs use one handler, which ignores the sender: the current choices are read from the
  // buttons through `CoIs50_7` and `R4Is3183`.
  for (TRadioButton* button : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
    button->OnClick = [this](QObject* s) { GroupBox4Click(s); };
  GroupBox3->OnClick = [this](QObject* s) { GroupBox4Click(s); };

  move(115, 65);
  resize(kClientWidth, kClientHeight);
  Edit2->setFocus(Qt::OtherFocusReason);  // the active control when the window opens
}

// ---- Handlers ----------------------------------------------------------------------------

void TForm1::CheckBox2Click(QObject*) {
  // The 180° controls are switched before `TwoPhaseToggled` runs, so it meets a form that already
  // shows the new mode. This handler leaves the texts of the hidden fields alone.
  const bool twoPhase = CheckBox2->isChecked();
  Label1->setEnabled(twoPhase);
  Label3->setEnabled(twoPhase);
  GroupBox2->setVisible(twoPhase);
  TwoPhaseToggled(*this, Unit1::State);
}

void TForm1::BitBtn1Click(QObject*) {
  ShowResults(*this, Unit1::State);
}

void TForm1::Edit2KeyPress(TEdit* sender, char& key) {
  // `key` is passed on by reference, so a change made by the filter reaches the code that raised
  // the event.
  FilterKey(*sender, key);
}

void TForm1::Edit3KeyUp(TEdit* sender, std::uint16_t& key, Qt::KeyboardModifiers) {
  KeyReleased(*this, Unit1::State, *sender, key);
}

void TForm1::Edit3Exit(TEdit* sender) {
  CompleteOnLeave(*sender);
}

void TForm1::GroupBox4Click(QObject*) {
  ChoiceMade(*this, Unit1::State);
}

// ---- EntryWindow -------------------------------------------------------------------------

bool TForm1::CoIs50_7() const {
  return RadioButton3->isChecked();
}
bool TForm1::R4Is3183() const {
  return RadioButton1->isChecked();
}
bool TForm1::TwoPhaseMode() const {
  return CheckBox2->isChecked();
}

// Numbers are those of the `Edit` controls. Any value other than 1, 2 or 3 gives `Edit4`, so the
// reference is valid even for a number out of range.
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
  // A field that is not one of the form's widget type is ignored.
  if (edit == nullptr) return;
  // Must be read before `setFocus`, which replaces it; afterwards the field being left could no
  // longer be found and its exit handler would not run.
  QWidget* previous = focusWidget();
  edit->setFocus(Qt::OtherFocusReason);
  if (!isActiveWindow()) {
    // Without the activation the toolkit sends no focus events: run what they would.
    if (auto* left = dynamic_cast<TEdit*>(previous); left && left != edit && left->OnExit)
      left->OnExit(left);
    // Needed even when no field was left. Going from `Edit2` to `Edit4` in an inactive window
    // first completes `Edit2`, then selects the text of `Edit4`.
    edit->selectAll();
  }
}

// The tg δ box; the Cx box is `SetStaticText2`. The text is taken as UTF-8 and shown as given,
// with no formatting here.
void TForm1::SetStaticText1(const std::string& text) {
  StaticText1->SetCaption(QString::fromStdString(text));
}

void TForm1::SetStaticText2(const std::string& text) {
  StaticText2->SetCaption(QString::fromStdString(text));
}

}  // namespace tgdelta::ui
