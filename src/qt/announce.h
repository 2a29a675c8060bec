// The results told to a screen reader while the operator types. The result boxes never hold the
// keyboard focus, and a screen reader says nothing of a change in a control without it, so the
// figures are given to the control that has the focus, as its accessible description, and the
// screen reader is told of that description once per change of the figures.
#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QWidget;

namespace tgdelta::ui {

// Tells a screen reader `text` through the control of `window` that has the keyboard focus: the
// text becomes that control's accessible description and, with `speak`, the screen reader is
// told of the new description (a screen reader speaks of no other control). One control at a
// time carries a told text: the one before gives it up. Nothing is told when no control of
// `window` has the focus; an empty text only takes the description back.
void TellThroughFocus(QWidget* window, const QString& text, bool speak = true);

class ResultAnnouncer : public QObject {
 public:
  // `tanDelta` and `cx` are the result boxes of `window`.
  ResultAnnouncer(QWidget* window, QLabel* tanDelta, QLabel* cx);

  // A result box has a new text. The figures are told once the event that changed them has been
  // handled, so that both boxes are written by then; blanks are not told.
  void ResultsChanged();

  // What was told last ("" while the results are blank).
  const QString& Told() const { return told_; }

  // Tells a notice of the window ("Recorded: row 12") at once; `Untell` gives the focused
  // control the figures back as its description when it still carries the notice.
  void TellNotice(const QString& notice);
  void Untell(const QString& notice);

  // The text told for the figures `tanDelta` and `cx`.
  static QString Speech(const QString& tanDelta, const QString& cx);

 private:
  void Tell();

  QWidget* window_;
  QLabel* tanDelta_;
  QLabel* cx_;
  bool pending_ = false;
  QString told_;
};

}  // namespace tgdelta::ui
