/*
 * Takes the title from the form description and sets it with the icon and desktop name; a
 * QApplication must exist first, because QPixmap needs one.
 */
#include "qt/startup.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "form/description.h"
#include "qt/dispatch.h"
#include "qt/icon.h"

namespace tgdelta::app {

void InitApplication() {
  const std::string_view title = form::MainWindow().applicationTitle;
  ui::SetApplicationTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  QApplication::setWindowIcon(QIcon(QPixmap(tgdelta_xpm)));
  QApplication::setDesktopFileName(QStringLiteral("org.tgdelta.tgdelta"));
}

}  // namespace tgdelta::app
