// Prints the window's description as JSON: run at build time under node, so that the page
// carries the description and builds its controls while its module is still being compiled.
#include <cstdio>

#include "form/description.h"

int main() {
  const std::string json = tgdelta::form::DescriptionJson();
  std::fwrite(json.data(), 1, json.size(), stdout);
  std::fputc('\n', stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
