// The results told to a screen reader while the operator types. The result boxes never hold the
// keyboard focus, and a screen reader says nothing of a change in a control without it, so the
// figures are given to the control that has the focus, as its accessible description, and the
// screen reader is told of that description once per change of the figures.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace tgdelta::ui {

class ResultAnnouncer : public QObject {
 public:
  // `tanDelta` and `cx` are the result boxes of `window`.
  ResultAnnouncer(QWidget* window, QLabel* tanDelta, QLabel* cx);

  // A result box has a new text. The figures are told once the event that changed them has been
  // handled, so that both boxes are written by then; blanks are not told.
  void ResultsChanged();

  // What was told last ("" while the results are blank).
  const QString& Told() const { return told_; }

  // The text told for the figures `tanDelta` and `cx`.
  static QString Speech(const QString& tanDelta, const QString& cx);

 private:
  void Tell();

  QWidget* window_;
  QLabel* tanDelta_;
  QLabel* cx_;
  bool pending_ = false;
  QString told_;
  QPointer<QWidget> described_;  // the control that carries the figures as its description
};

}  // namespace tgdelta::ui
