// The measurement window Form1 of class TForm1 on Qt: four reading fields, the two-phase switch,
// the Co and R4 choices and the two result boxes, built from the window's description and wired
// to the keyboard rules and the computation as the description says.
#pragma once

#include <QHash>
#include <QScrollArea>
#include <QWidget>
#include <memory>

#include "entry/field.h"
#include "entry/rules.h"
#include "form/window_logic.h"
#include "qt/announce.h"
#include "qt/controls.h"
#include "record/record.h"

class QAction;
class QLabel;
class QTimer;

namespace tgdelta::ui {

class RecordWindow;

class TForm1 : public QWidget, public form::FormView {
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Controls, in declaration order.
  TLabel* Label5;
  TStaticText* StaticText1;
  TLabel* Label6;
  TLabel* Label7;
  TStaticText* StaticText2;
  TLabel* Label8;
  TGroupBox* GroupBox1;
  TLabel* Label4;
  TLabel* Label2;
  TEdit* Edit4;
  TGroupBox* GroupBox2;
  TLabel* Label1;
  TLabel* Label3;
  TEdit* Edit3;
  TCheckBox* CheckBox2;
  TEdit* Edit1;
  TEdit* Edit2;
  TGroupBox* GroupBox3;
  TRadioButton* RadioButton3;
  TRadioButton* RadioButton4;
  TGroupBox* GroupBox4;
  TRadioButton* RadioButton1;
  TRadioButton* RadioButton2;

  // Handlers.
  void CheckBox2Click(QObject* sender);
  void BitBtn1Click(QObject* sender);
  void Edit2KeyPress(TEdit* sender, char& key);
  void Edit3KeyUp(TEdit* sender, std::uint16_t& key, Qt::KeyboardModifiers shift);
  void Edit3Exit(TEdit* sender);
  void GroupBox4Click(QObject* sender);

  // FormView.
  bool Checked(std::string_view control) const override;
  void SetEnabled(std::string_view control, bool enabled) override;
  void SetVisible(std::string_view control, bool visible) override;
  EditField& Field(int number) const override;
  void FocusField(EditField& target) override;
  void SetStaticText1(const std::string& text) override;
  void SetStaticText2(const std::string& text) override;

  // The client area the controls are placed on, inside the window's scroll area.
  QWidget* ClientArea() const { return client_; }

  // The measurement record: a key adds the measurement shown (also in the result boxes'
  // context menu), another opens the record window. The window and its journal are made at
  // the first use of either.
  QAction* RecordAddAction;
  QAction* RecordOpenAction;
  void AddToRecord();
  void OpenRecord();
  // The record window, made at its first use; RecordIfMade() does not make it.
  RecordWindow* Record();
  RecordWindow* RecordIfMade() const { return record_.get(); }
  // The notice of a row kept or refused by the key while the record window is not shown
  // ("Recorded: row 12"): under the result row for a moment, told to a screen reader.
  QLabel* Notice;
  // What the window shows now: the mode, the choices, the readings of the fields the mode
  // uses, and the texts of the result boxes.
  record::Measurement ShownMeasurement() const;

 private:
  QWidget* Control(std::string_view name) const;
  void Wire();
  void ShowNotice(const QString& text);

  QScrollArea* scroll_;
  QWidget* client_;
  QHash<QString, QWidget*> controls_;     // by component Name
  ResultAnnouncer* announcer_;            // the results told to a screen reader
  std::unique_ptr<RecordWindow> record_;  // a window of its own, owned here
  QTimer* noticeTimer_;                   // hides the notice
};

}  // namespace tgdelta::ui

namespace Unit1 {
// What lives as long as the program besides the window: R3, TanDelta, Cx and InputsReady.
extern tgdelta::EntryState State;
extern tgdelta::ui::TForm1* Form1;
}  // namespace Unit1
