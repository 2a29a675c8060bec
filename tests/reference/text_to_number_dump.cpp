// The conversion of reading texts, one a line on standard input, written out field by field so
// that the exact model can hold every bit of the extended result against its own:
//   SIGN EXPONENT SIGNIFICAND   ("+" or "-", 4 and 16 hex digits; zero of either sign as "0")
//   overflow                     (the conversion raised "Floating point overflow")
//   not a number                 (the text is not a well-formed number)
#include <cstdio>
#include <iostream>
#include <string>

#include "calc/convert.h"
#include "calc/errors.h"
#include "calc/extended.h"

int main() {
  tgdelta::FpuReset();
  std::string line;
  std::string out;
  char fields[32];
  while (std::getline(std::cin, line)) {
    try {
      const std::optional<tgdelta::Extended> value = tgdelta::TextToNumber(line);
      if (!value) {
        out += "not a number\n";
        continue;
      }
      const tgdelta::ExtendedParts parts = value->Parts();
      if (parts.exponent == 0 && parts.significand == 0) {
        out += "0\n";
        continue;
      }
      std::snprintf(fields, sizeof fields, "%c%04X %016llX\n", parts.negative ? '-' : '+',
                    static_cast<unsigned>(parts.exponent),
                    static_cast<unsigned long long>(parts.significand));
      out += fields;
    } catch (const tgdelta::EOverflow&) {
      tgdelta::FpuReset();
      out += "overflow\n";
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 2;
}
