/*
 * Sets the application-wide title, icon and desktop file name; a QApplication must already exist,
 * since QPixmap cannot be built without one.
 */
#include "app/startup.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "ui/Unit1.h"
#include "ui/dispatch.h"
#include "ui/icon.h"

namespace tgdelta::app {

void InitApplication() {
  ui::SetApplicationTitle(QString::fromUtf8(ui::kApplicationTitle));
  QApplication::setWindowIcon(QIcon(QPixmap(tgdelta_xpm)));
  QApplication::setDesktopFileName(QStringLiteral("org.tgdelta.tgdelta"));
}

}  // namespace tgdelta::app
