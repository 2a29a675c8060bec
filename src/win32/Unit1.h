// The measurement window Form1 of class TForm1 on Win32: four reading fields, the two-phase
// switch, the Co and R4 choices and the two result boxes, built from the window's description
// and wired to the keyboard rules and the computation as the description says.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "entry/field.h"
#include "entry/rules.h"
#include "form/window_logic.h"
#include "win32/control_ids.h"
#include "win32/controls.h"
#include "win32/record_window.h"

namespace tgdelta::win32 {

class TForm1 : public form::FormView {
 public:
  // Creates the window and its controls, hidden, owned by `owner` (the application window).
  explicit TForm1(HWND owner);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return handle_; }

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
  void CheckBox2Click(TControl* sender);
  void BitBtn1Click(TControl* sender);
  void Edit2KeyPress(TEdit* sender, char& key);
  void Edit3KeyUp(TEdit* sender, std::uint16_t& key);
  void Edit3Exit(TEdit* sender);
  void GroupBox4Click(TControl* sender);

  // FormView.
  bool Checked(std::string_view control) const override;
  void SetEnabled(std::string_view control, bool enabled) override;
  void SetVisible(std::string_view control, bool visible) override;
  EditField& Field(int number) const override;
  void FocusField(EditField& target) override;
  void SetStaticText1(const std::string& text) override;
  void SetStaticText2(const std::string& text) override;

  // Shows the window; its active control gets the focus.
  void Show();
  // The keyboard navigation between the controls (Tab, Shift+Tab), applied to a message before
  // it is dispatched. Returns whether the message was used.
  bool IsDialogKey(const MSG& message);

  // The measurement record: Ctrl+R adds the measurement shown, Ctrl+Shift+R opens the record
  // window (also in the result boxes' context menu and the window's system menu). The record
  // window and its journal are made at the first use of either.
  void AddToRecord();
  void OpenRecord();
  RecordWindow* Record();
  // What the window shows now: the mode, the choices, the readings of the fields the mode uses
  // and the texts of the result boxes.
  record::Measurement ShownMeasurement() const;
  // The record's keys, in this window and in the record window, and the record window's own
  // keyboard, applied to a message before it is dispatched. Returns whether it was used.
  bool IsRecordKey(MSG& message);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
  TControl* Control(std::string_view name) const;
  void Wire();
  void PlaceFieldsAfterTheirLabels();
  void FocusControl(HWND control);
  // Places every control and makes every font for `dpi`.
  void LayOut(int dpi);
  void UpdateScrollBars();
  // Tells a screen reader the pair of results the boxes show, when it is new.
  void AnnounceResults();
  // The notice under the result row after Ctrl+R while the record window is not shown: shown
  // for form::notice::kShownFor ms, never focused, told to a screen reader as an announcement.
  void CreateNotice();
  void PlaceNotice();
  void ShowNotice(const std::string& text);
  void HideNotice();
  void Scroll(int bar, WPARAM request);

  HWND handle_ = nullptr;
  int dpi_ = 96;                 // the DPI the window is laid out for
  std::map<char, HFONT> fonts_;  // by the description's font id
  std::vector<std::unique_ptr<TControl>> owned_;
  std::map<std::string, TControl*, std::less<>> controls_;  // by component Name
  HWND focused_ = nullptr;  // the control that gets the focus back when the window is activated
  POINT scrolled_{0, 0};    // how far the client area is scrolled
  bool resultsChanged_ = false;    // tg delta changed, Cx not set yet
  std::wstring told_;              // the results last told ("" while blank)
  TControl* described_ = nullptr;  // the control whose description tells them
  std::unique_ptr<RecordWindow> record_;
  HWND notice_ = nullptr;
  HFONT noticeFont_ = nullptr;
};

}  // namespace tgdelta::win32

namespace Unit1 {
// What lives as long as the program besides the window: R3, TanDelta, Cx and InputsReady.
extern tgdelta::EntryState State;
extern tgdelta::win32::TForm1* Form1;
}  // namespace Unit1
