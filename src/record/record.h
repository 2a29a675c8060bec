// The measurement record: every result the operator chose to keep, with the readings it came
// from, the choices of the window and the operator's context. Toolkit-free: a face shows the
// rows and hands the operator's actions to `Record`; the journal keeps them on disk.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/texts.h"

namespace tgdelta::record {

// What the operator says about the measurement, each entry optional (empty when not given),
// kept as typed (UTF-8).
struct Context {
  std::string object;       // the object under test: transformer, bushing, cable...
  std::string connection;   // connection or test point: CH, CHL, C1...
  std::string voltage;      // test voltage, kV
  std::string temperature;  // °C
  std::string humidity;     // %
  std::string note;

  bool operator==(const Context&) const = default;
};

// The optional inputs of the derived figures of one row, as typed (empty when not given).
struct Assessment {
  std::string cref;    // reference capacitance (nameplate, factory or earlier test), pF
  std::string k;       // correction factor of tg δ to 20 °C
  std::string kTable;  // the name of the table k was taken from
  std::string limit;   // tg δ limit, %

  bool operator==(const Assessment&) const = default;
};

// Exactly what the measurement window showed when the row was added: never edited.
struct Measurement {
  bool twoPhase = false;
  bool co50_7 = true;   // Co = 50.7 pF, else 49.71 pF
  bool r4_3183 = true;  // R4 = 3183 Ω, else 318.3 Ω
  // The texts of the fields C4 0°, R3 0°, C4 180°, R3 180° (the last two empty in one phase).
  std::array<std::string, 4> readings;
  std::string tg;  // the text of the tg δ box, %
  std::string cx;  // the text of the Cx box, pF

  bool operator==(const Measurement&) const = default;
};

struct Row {
  std::string id;    // unique across windows and machines (16 hex digits)
  std::string when;  // local time with its UTC offset: "2026-12-15T19:33:24+03:00"
  Context context;
  Measurement measurement;
  Assessment assessment;
  bool saved = false;  // on disk (written and flushed); false while only in this window

  bool operator==(const Row&) const = default;
};

// The figures derived from a row's texts in exact decimal arithmetic; empty when their input
// is not given (or is not a number).
struct Derived {
  std::string deltaC;  // ΔC = (Cx - Cref) / Cref, %, 2 decimals
  std::string tg20;    // tg δ at 20 °C = tg δ × k, %, 2 decimals
  // "within the limit" / "over the limit" in the language asked for (tg δ at 20 °C when k is
  // given).
  std::string verdict;
};
Derived Derive(const Row& row);  // in the program's language
Derived Derive(const Row& row, texts::Language language);

// The text without the blanks and tabs around it.
std::string Trimmed(std::string_view text);

// Whether an optional figure the operator typed is a usable decimal number ("", "12", "-0.5",
// "1,5" with a decimal comma): a face checks its fields with this before it edits a row.
bool IsOptionalNumber(std::string_view text);

// Days since 1970-01-01 of a civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day);

// The local time now with its UTC offset, as `Row::when` holds it.
std::string NowLocal();

// A fresh row id.
std::string NewId();

}  // namespace tgdelta::record
