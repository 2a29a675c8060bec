// The language of the program on Windows: the one of the user's interface
// (GetUserDefaultUILanguage), Russian when its primary language is Russian, English otherwise.
// Toolkit-free, so the mapping is tested on every platform.
#pragma once

#include "record/texts.h"

namespace tgdelta::win32 {

// The program's language for a Windows language identifier (LANGID: the primary language in
// its low ten bits, the sublanguage above them).
texts::Language LanguageOf(unsigned short languageId);

}  // namespace tgdelta::win32
