// What start-up gives the application before the window is created: the language of the record
// (texts::Current(), with Qt's own translations in Russian), the application title (task bar,
// error boxes), the application icon and the desktop entry name.
#pragma once

namespace tgdelta::app {

void InitApplication();

}  // namespace tgdelta::app
