/*
 * Turns the texts of a row into its derived figures by decimal arithmetic, and supplies the text,
 * date, clock and id helpers beside it. Derive parses the texts on each call and leaves a figure
 * empty when an input it needs is blank or unreadable, or when the reference is zero. NowLocal
 * finds the UTC offset by comparing two broken-down times, which SecondsOf counts with
 * DaysFromCivil.
 */
#include "record/record.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>

#include "record/decimal.h"

namespace tgdelta::record {

namespace {

bool IsBlankText(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The fields are counted as they stand, with no time zone, so that the difference of two results
// is an offset.
std::int64_t SecondsOf(const std::tm& t) {
  return DaysFromCivil(t.tm_year + 1900, static_cast<unsigned>(t.tm_mon + 1),
                       static_cast<unsigned>(t.tm_mday)) *
             86400 +
         t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

}  // namespace

Derived Derive(const Row& row) {
  return Derive(row, texts::Current());
}

Derived Derive(const Row& row, texts::Language language) {
  Derived derived;
  const std::optional<Decimal> cx = ParseDecimal(row.measurement.cx);
  const std::optional<Decimal> cref = ParseDecimal(row.assessment.cref);
  if (cx && cref && !cref->IsZero()) {
    Decimal hundred;
    hundred.digits = "1";
    hundred.exponent = 2;
    // Multiplied by 100 before the one rounding division: Cx 102 and Cref 100 give 200 / 100 =
    // 2.00.
    derived.deltaC =
        FormatDecimal(DivideRounded(Multiply(Subtract(*cx, *cref), hundred), *cref, 2), 2);
  }
  const std::optional<Decimal> tg = ParseDecimal(row.measurement.tg);
  std::optional<Decimal> judged = tg;  // the figure the verdict is on, as shown
  if (!IsBlankText(row.assessment.k)) {
    const std::optional<Decimal> k = ParseDecimal(row.assessment.k);
    // A k that is typed but unreadable leaves no verdict, rather than one on the uncorrected tg.
    judged.reset();
    if (tg && k) {
      derived.tg20 = FormatDecimal(Multiply(*tg, *k), 2);
      // Read back from the rounded text, so that the verdict agrees with the figure shown: 0.50 ×
      // 1.004 = 0.502 becomes 0.50 and passes a limit of 0.50.
      judged = ParseDecimal(derived.tg20);
    }
  }
  const std::optional<Decimal> limit = ParseDecimal(row.assessment.limit);
  if (judged && limit)
    derived.verdict = texts::Get(
        Compare(*judged, *limit) <= 0 ? texts::Text::WithinLimit : texts::Text::OverLimit,
        language);
  return derived;
}

std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // January and February count to the year before, which puts the leap day last. 1970-01-01 thus
  // falls in year 1969, era 4, day 135080 of it: 584388 + 135080 - 719468 = 0.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

bool IsOptionalNumber(std::string_view text) {
  return IsBlankText(text) || ParseDecimal(text).has_value();
}

std::string NowLocal() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  std::tm utc{};
#ifdef _WIN32
  localtime_s(&local, &now);
  gmtime_s(&utc, &now);
#else
  localtime_r(&now, &local);
  gmtime_r(&now, &utc);
#endif
  const std::int64_t offset = (SecondsOf(local) - SecondsOf(utc)) / 60;
  // The sign is printed apart from the digits: -210 minutes give 3 and 30, hence -03:30.
  const std::int64_t magnitude = offset < 0 ? -offset : offset;
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', static_cast<int>(magnitude / 60),
                static_cast<int>(magnitude % 60));
  return text;
}

std::string NewId() {
  std::random_device device;
  std::uint64_t value = 0;
  for (int i = 0; i < 2; ++i) value = (value << 32) | static_cast<std::uint32_t>(device());
  char text[17];
  // Zero padding keeps every id at 16 digits.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace tgdelta::record
