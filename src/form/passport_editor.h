// The editor of an object's passport as data: the object's fields, the table of its test points
// (the test plan, in its order) with their columns, the choices of a reference's source, the
// editor's actions, the check before a passport is saved and its status texts. Toolkit-free, in
// the program's language; each face draws it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "form/record_window.h"
#include "record/passport.h"
#include "record/texts.h"

namespace tgdelta::form {

enum class PassportFieldId { Object, Type, Serial, Year, RatedVoltage, Place, Note };

struct PassportField {
  PassportFieldId id;
  std::string_view objectName;  // "PassportObjectEdit"
  texts::Text label;            // with its mnemonic
  bool number;                  // must be a number when given
  int width;                    // pixels at 96 dpi
};
std::span<const PassportField> PassportFields();
std::string& PassportText(record::ObjectPassport& passport, PassportFieldId id);

enum class PointFieldId { Name, Cref, Source, FactoryTg, FactoryTemperature, Limit };

struct PointField {
  PointFieldId id;
  texts::Text heading;
  bool number;  // must be a number when given
  bool choice;  // one of SourceChoices(), not typed
  int width;    // pixels at 96 dpi
  Align align;
};
std::span<const PointField> PointFields();
// The text of a test point's field; the source as its choice's text.
std::string PointText(const record::PointPassport& point, PointFieldId id);
// Sets a typed field (not the source).
void SetPointText(record::PointPassport& point, PointFieldId id, std::string text);

// The sources of a reference capacitance as a list offers them, in the order of
// record::ReferenceSource (none first).
std::vector<std::string> SourceChoices();
std::string_view SourceText(record::ReferenceSource source);

// The editor's buttons for the test points: add, remove, move up, move down.
std::span<const texts::Text> PointActions();

// The passport the editor opens with for `object`: the one saved (`saved`), else a new one of
// that name with the object's test points already in the record, in the order of their first
// use (none for an object not named).
record::ObjectPassport PassportToEdit(const record::ObjectPassport* saved, std::string_view object,
                                      const std::vector<record::Row>& rows);

// Why the passport cannot be saved as it stands (no object's name, a figure that is not a
// number), or "" when it can.
std::string CheckPassport(const record::ObjectPassport& passport);

// The editor of `passport` as one JSON object, for the web page: its title, the object's fields
// (id, label with its mnemonic, number, width, text), the label of the test points, their
// columns (heading, number, choice, width, right-aligned), the source choices, the labels of
// the point actions, the points (a list of texts in the columns' order, the source as the
// index of its choice) and the texts of OK and Cancel.
std::string PassportEditorJson(const record::ObjectPassport& passport);

// The passport as the editor's texts give it, in the order of PassportEditorJson: the object's
// fields, then each point's columns (the source as the index of its choice); every text trimmed.
record::ObjectPassport PassportOfTexts(const std::vector<std::string>& texts);

namespace status {
std::string PassportSaved(std::string_view object);
std::string PassportNotSaved(std::string_view object, std::string_view error);
}  // namespace status

}  // namespace tgdelta::form
