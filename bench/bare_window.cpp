// The toolkit's floor for the start-up benchmark: a bare Qt 6 window with the same 23 controls
// as the measurement window (4 labels, 2 static texts, 1 check box, 4 group boxes with 4 more
// labels, 4 line edits and 4 radio buttons), the same fonts and places, and no logic.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "qt/startup_probe.h"

namespace {

// Gives a control its font and its place in the parent's coordinates, then hands back the same
// pointer with its own type, so a call can go on to setChecked or keep the box as a parent. The
// size is in pixels, so the text height does not follow the screen's points-per-inch setting.
template <typename W>
W* At(W* w, int x, int y, int width, int height, int pixels, bool bold = false) {
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  w->setFont(f);
  w->setGeometry(x, y, width, height);
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QString::fromUtf8("Расчет тангенса угла диэлектрических потерь"));
  auto* scroll = new QScrollArea(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  // Created without a parent; setWidget below hands it to the scroll area, which then owns and
  // deletes it.
  auto* client = new QWidget;
  // The client stretches with the viewport but never below this size, so a smaller window gets
  // scroll bars and the fixed places stay valid.
  client->setMinimumSize(391, 287);
  scroll->setWidgetResizable(true);
  scroll->setWidget(client);

  At(new QLabel("tg D =", client), 8, 248, 49, 24, 19);
  At(new QLabel("%", client), 152, 248, 15, 24, 19);
  At(new QLabel("C x =", client), 200, 248, 44, 24, 19);
  At(new QLabel("pF", client), 360, 248, 23, 24, 19);
  At(new QCheckBox(QString::fromUtf8("влияние смены фазы"), client), 32, 80, 217, 17, 16, true);
  At(new QLabel(client), 64, 248, 81, 25, 16, true);
  At(new QLabel(client), 256, 248, 97, 25, 16, true);
  // Places inside a box count from the box: the field at 232, 24 lies at 240, 128 in the client.
  auto* g1 = At(new QGroupBox("  0 ", client), 8, 104, 369, 65, 16, true);
  At(new QLabel("R3", g1), 192, 24, 33, 20, 16, true);
  At(new QLabel("   C4", g1), 2, 24, 47, 20, 16, true);
  At(new QLineEdit(g1), 232, 24, 121, 24, 13);
  At(new QLineEdit(g1), 56, 24, 121, 24, 13);
  auto* g2 = At(new QGroupBox("180", client), 8, 171, 369, 65, 16, true);
  At(new QLabel("R3", g2), 192, 24, 33, 20, 16, true);
  At(new QLabel("   C4", g2), 2, 24, 47, 20, 16, true);
  At(new QLineEdit(g2), 232, 24, 121, 24, 13);
  At(new QLineEdit(g2), 56, 24, 121, 24, 13);
  // An explicit hide outlasts window.show() and takes the children with it; they are still created
  // and so still count towards start-up.
  g2->hide();
  auto* g3 = At(new QGroupBox(" Co ", client), 136, 0, 89, 65, 16, true);
  // Radio buttons exclude each other within one parent, so each box keeps its own choice.
  At(new QRadioButton("50.7", g3), 8, 19, 57, 17, 16)->setChecked(true);
  At(new QRadioButton("49.71", g3), 8, 40, 73, 17, 16);
  auto* g4 = At(new QGroupBox(" R3 ", client), 24, 0, 89, 65, 16, true);
  At(new QRadioButton("3183", g4), 8, 19, 65, 17, 16)->setChecked(true);
  At(new QRadioButton("318,3", g4), 8, 40, 73, 17, 16);

  window.move(115, 65);
  window.resize(391, 287);
  // Comes before show(), so that it is in place when the first paint happens.
  tgdelta::app::StartupProbe::InstallIfAsked(&window);
  window.show();
  return app.exec();
}
