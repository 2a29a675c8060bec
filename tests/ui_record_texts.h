// What the record window's tests share for its texts: UTF-8 to Qt, the program's language, the
// text the window shows in it, and typing a text key by key.
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>
#include <string_view>

#include "record/texts.h"

namespace tgdelta::uitest {

inline QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline bool Russian() {
  return texts::Current() == texts::Language::Russian;
}

// The text the window shows in its language.
inline QString Tr(const char* english, const char* russian) {
  return QString::fromUtf8(Russian() ? russian : english);
}

// Types `text` into `w` key by key, each key with its character, also outside Latin-1 (as a
// Cyrillic keyboard layout types).
inline void TypeText(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    const auto key = static_cast<Qt::Key>(c.isLetter() ? c.toUpper().unicode() : c.unicode());
    QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
  }
}

}  // namespace tgdelta::uitest
