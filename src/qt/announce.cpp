#include "qt/announce.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#ifdef TGDELTA_ATSPI_SIGNAL
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>
#endif

namespace tgdelta::ui {

namespace {

// Tells the screen reader that `widget` has the accessible description `text`.
//
// Qt 6.4 sends the change of a description to AT-SPI with an object reference where the text
// belongs, and the screen reader then drops it; so the change is sent here as AT-SPI defines
// it. This leans on two details of Qt's own accessibility bridge that no API offers: the name of
// its connection to the accessibility bus ("a11y") and the object path of a control
// ("/org/a11y/atspi/accessible/" and the control's accessibility id). Without that connection
// (no accessibility bus, no screen reader) nothing is sent.
void SendDescriptionChange(QWidget* widget, const QString& text) {
#ifdef TGDELTA_ATSPI_SIGNAL
  if (!QAccessible::isActive()) return;
  QDBusConnection bus(QStringLiteral("a11y"));
  if (!bus.isConnected()) return;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  if (accessible == nullptr) return;
  const QString path = QStringLiteral("/org/a11y/atspi/accessible/") +
                       QString::number(QAccessible::uniqueId(accessible));
  QDBusMessage change = QDBusMessage::createSignal(
      path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
  change << QStringLiteral("accessible-description") << 0 << 0
         << QVariant::fromValue(QDBusVariant(text)) << QVariantMap();
  bus.send(change);
#else
  (void)widget;
  (void)text;
#endif
}

// The control that carries a told text as its description.
QPointer<QWidget>& Described() {
  static QPointer<QWidget> described;
  return described;
}

}  // namespace

void TellThroughFocus(QWidget* window, const QString& text, bool speak) {
  QWidget* focused = QApplication::focusWidget();
  if (focused != nullptr && focused->window() != window) focused = nullptr;
  QPointer<QWidget>& described = Described();
  if (described != nullptr && described != focused) described->setAccessibleDescription({});
  described = focused;
  if (focused == nullptr) return;
  focused->setAccessibleDescription(text);
  if (speak && !text.isEmpty()) SendDescriptionChange(focused, text);
}

ResultAnnouncer::ResultAnnouncer(QWidget* window, QLabel* tanDelta, QLabel* cx)
    : QObject(window), window_(window), tanDelta_(tanDelta), cx_(cx) {}

QString ResultAnnouncer::Speech(const QString& tanDelta, const QString& cx) {
  return QString::fromUtf8("tg δ %1 %, Cx %2 pF").arg(tanDelta.trimmed(), cx.trimmed());
}

void ResultAnnouncer::ResultsChanged() {
  if (pending_) return;
  pending_ = true;
  QMetaObject::invokeMethod(
      this, [this] { Tell(); }, Qt::QueuedConnection);
}

void ResultAnnouncer::Tell() {
  pending_ = false;
  const QString tanDelta = tanDelta_->text().trimmed();
  const QString cx = cx_->text().trimmed();
  const QString speech = tanDelta.isEmpty() || cx.isEmpty() ? QString() : Speech(tanDelta, cx);
  if (speech == told_) return;
  told_ = speech;
  // The control that has the focus when the figures change carries them.
  TellThroughFocus(window_, speech);
}

void ResultAnnouncer::TellNotice(const QString& notice) {
  TellThroughFocus(window_, notice);
}

void ResultAnnouncer::Untell(const QString& notice) {
  QWidget* described = Described();
  if (described != nullptr && described->accessibleDescription() == notice)
    TellThroughFocus(window_, told_, false);
}

}  // namespace tgdelta::ui
