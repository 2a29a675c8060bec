/*
 * Reduces a Windows language identifier to its low ten bits and compares them: 0x0419 gives 0x19,
 * Russian, while 0x0409 gives 9, English.
 */
#include "win32/language.h"

namespace tgdelta::win32 {

namespace {

constexpr unsigned short kPrimaryMask = 0x3FF;  // PRIMARYLANGID
constexpr unsigned short kRussian = 0x19;       // LANG_RUSSIAN

}  // namespace

texts::Language LanguageOf(unsigned short languageId) {
  return (languageId & kPrimaryMask) == kRussian ? texts::Language::Russian
                                                 : texts::Language::English;
}

}  // namespace tgdelta::win32
