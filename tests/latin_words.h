// The words of Latin letters in a text, two letters or more, less the notation that stays Latin
// in Russian too (tg δ, Cx, R3, CSV...): what a Russian text must not hold.
#pragma once

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tgdelta::wording {

inline std::vector<std::string> LatinWords(std::string_view text,
                                           const std::set<std::string>& alsoAllowed = {}) {
  static const std::set<std::string> kNotation = {"tg",  "Cx",  "Co",     "Cref",
                                                  "CSV", "UTC", "tgdelta"};
  std::vector<std::string> words;
  std::string word;
  const auto flush = [&] {
    if (word.size() >= 2 && kNotation.count(word) == 0 && alsoAllowed.count(word) == 0)
      words.push_back(word);
    word.clear();
  };
  for (const char c : text) {
    if (std::isalpha(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80)
      word += c;
    else
      flush();
  }
  flush();
  return words;
}

}  // namespace tgdelta::wording
