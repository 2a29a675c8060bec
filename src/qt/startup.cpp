#include "qt/startup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>
#include <string>
#include <string_view>
#include <vector>

#include "form/description.h"
#include "qt/dispatch.h"
#include "qt/icon.h"
#include "record/texts.h"

namespace tgdelta::app {

namespace {

// The language of the record and its window: the first language of the user's interface (Qt
// reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG). In Russian the toolkit's own dialogs, buttons
// and menus speak Russian too, from Qt's translations where they are installed.
void ChooseLanguage() {
  const QStringList preferred = QLocale::system().uiLanguages();
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(preferred.size()));
  for (const QString& name : preferred) names.push_back(name.toStdString());
  const std::vector<std::string_view> views(names.begin(), names.end());
  const texts::Language language = texts::FromPreferred(views);
  texts::SetCurrent(language);
  if (language != texts::Language::Russian) return;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

}  // namespace

void InitApplication() {
  ChooseLanguage();
  const std::string_view title = form::MainWindow().applicationTitle;
  ui::SetApplicationTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  QApplication::setWindowIcon(QIcon(QPixmap(tgdelta_xpm)));
  QApplication::setDesktopFileName(QStringLiteral("org.tgdelta.tgdelta"));
}

}  // namespace tgdelta::app
