// An edit field that completes from the names the record already holds, through the system's
// autocompletion: the names that begin with what was typed (in any case) in a list under the
// field, the rest of the first one appended and selected, so that typing on replaces it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace tgdelta::win32 {

class Completion {
 public:
  // `names` is asked when the system starts a completion over (see Renew). Without the
  // system's autocompletion the field stays a plain field.
  Completion(HWND edit, std::function<std::vector<std::string>()> names);
  ~Completion();
  Completion(const Completion&) = delete;
  Completion& operator=(const Completion&) = delete;

  bool Active() const { return complete_ != nullptr; }
  // The names are read again at the next completion (the system keeps the ones it read).
  void Renew();

 private:
  void* complete_ = nullptr;  // the system's IAutoComplete2
};

}  // namespace tgdelta::win32
