// The protocol of the measurement from the record window, driven by real key and mouse events on
// a real X server. Rows recorded through the measurement window (two objects, a passport for
// one); the protocol of the selected rows picked from the table's menu with the keyboard, its
// settings typed, its file named in the save dialog; the document audited by tgdelta-calc and
// read by python-docx (tests/protocol_docx_read.py) against what the record window shows; the
// settings kept beside the record for the next protocol. The protocol printed through the print
// dialog to a PDF file read by pdftotext. A folder the protocol cannot be written to, and settings
// that can be neither read nor kept. In the language of the environment (ui_protocol_ru,
// ui_protocol_en); each test has a data folder of its own (XDG_DATA_HOME).
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <memory>

#include "form/protocol_settings.h"
#include "qt/protocol_dialog.h"
#include "qt/record_window.h"
#include "qt/startup.h"
#include "record/journal.h"
#include "record/passport_book.h"
#include "record/protocol.h"
#include "record/texts.h"
#include "ui_fixture.h"
#include "ui_record_texts.h"

namespace record = tgdelta::record;
namespace texts = tgdelta::texts;

using tgdelta::ui::ProtocolSettingsDialog;
using tgdelta::ui::RecordModel;
using tgdelta::ui::RecordWindow;
using tgdelta::uitest::BoxWatcher;
using tgdelta::uitest::Q;
using tgdelta::uitest::Russian;
using tgdelta::uitest::Tr;
using tgdelta::uitest::TypeText;
using tgdelta::uitest::WindowFixture;

namespace {

const char* const kFirst = "Т-1 ТДН-16000";
const char* const kSecond = "Т-2 ТМН-6300";
// What the operator types into the protocol's settings: Cyrillic, quotes and the characters
// that mean something in the document's XML and in the printed HTML.
const char* const kOrganisation = "ООО «Лаборатория <&> испытаний»";
const char* const kTestedBy = "Иванов И. И.";

struct Ran {
  int status = -1;  // -1: did not start or did not end
  QString out;
  QString err;
};

Ran Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  Ran ran;
  if (!process.waitForStarted(10000)) return ran;
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return ran;
  }
  ran.out = QString::fromUtf8(process.readAllStandardOutput());
  ran.err = QString::fromUtf8(process.readAllStandardError());
  if (process.exitStatus() == QProcess::NormalExit) ran.status = process.exitCode();
  return ran;
}

int Col(record::Column column) {
  return RecordModel::ColumnOf(column);
}

QString Text(texts::Text text) {
  return Q(texts::Get(text));
}

// A dialog's button of the role given (OK: accept, Cancel: reject).
QAbstractButton* ButtonOf(QDialog* dialog, QDialogButtonBox::ButtonRole role) {
  auto* box = dialog->findChild<QDialogButtonBox*>();
  if (box == nullptr) return nullptr;
  for (QAbstractButton* b : box->buttons())
    if (box->buttonRole(b) == role) return b;
  return nullptr;
}

// Types `text` over the whole text of a field, reached with a click.
void TypeInto(QLineEdit* field, const QString& text) {
  QTest::mouseClick(field, Qt::LeftButton);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  TypeText(field, text);
}

// Makes `folder` read-only for this program: by its permissions for an ordinary user; for root,
// who writes through them, by a read-only mount seen only by this test's main thread, which
// writes the files. Returns "" or why it cannot be done here.
QString MakeReadOnly(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  if (::geteuid() != 0)
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner) ? QString()
                                                                             : "chmod failed";
  static bool ownMounts = false;
  if (!ownMounts) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return QString("no mounts of its own here: ") + std::strerror(errno);
    ownMounts = true;
  }
  if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0 ||
      ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    return QString("no read-only mount here: ") + std::strerror(errno);
  return {};
}

void MakeWritable(const QString& folder) {
  if (::geteuid() != 0) {
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  } else {
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
  }
}

}  // namespace

class ProtocolTest : public QObject {
  Q_OBJECT

 private:
  WindowFixture w_;
  std::unique_ptr<QTemporaryDir> data_;
  QStringList shown_;  // each row's tg δ and Cx as the record window shows them, "tg|Cx"

  tgdelta::ui::TForm1& F() { return w_.Form(); }
  RecordWindow* Shown() { return w_.Form().RecordIfMade(); }
  QString JournalPath() const { return data_->path() + "/tgdelta/record.journal"; }
  std::string SettingsPath() const { return record::SettingsPath(JournalPath().toStdString()); }

  static void AddKey() { WindowFixture::Key(Qt::Key_R, Qt::ControlModifier); }
  void OpenRecordWindow() {
    F().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&F()));
    WindowFixture::Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(Shown() != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(Shown()));
  }
  // The object the next rows take, typed in the record window's fields reached by their
  // mnemonics.
  void NextObject(const char* object) {
    OpenRecordWindow();
    const struct {
      Qt::Key english;
      const char* russian;
      const char* typed;
    } fields[] = {{Qt::Key_O, "О", object}, {Qt::Key_C, "Т", "CHL"}, {Qt::Key_V, "Н", "10"}};
    for (const auto& f : fields) {
      const Qt::Key key = Russian()
                              ? static_cast<Qt::Key>(QString::fromUtf8(f.russian).at(0).unicode())
                              : f.english;
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, QString(),
                          Qt::AltModifier);
      QWidget* field = QApplication::focusWidget();
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      TypeText(field, QString::fromUtf8(f.typed));
      // The name completes from the passport's: its list closed as the operator would.
      if (QWidget* list = QApplication::activePopupWidget()) QTest::keyClick(list, Qt::Key_Escape);
      QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    }
    QCOMPARE(Shown()->ContextEdit(tgdelta::form::RecordFieldId::Object)->text(),
             QString::fromUtf8(object));
    F().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&F()));
  }
  void RecordReadings(const char* c4, const char* r3) {
    F().Edit2->setFocus(Qt::TabFocusReason);
    WindowFixture::Type(QString(c4) + "\r" + r3);
    AddKey();
  }

  // Three rows through the measurement window: two of the first object, whose passport is on
  // disk (Cref and the tg δ limit of its test point), and one of the second, which has none.
  void RecordThreeRows() {
    record::PassportBook book{record::Journal(
        record::Journal::PassportsPath(JournalPath().toStdString()), record::JournalOf::Passports)};
    book.Refresh();
    record::ObjectPassport passport;
    passport.name = kFirst;
    passport.type = "ТДН-16000/110";
    passport.serial = "48213";
    passport.points = {{"CHL", "160", record::ReferenceSource::Nameplate, "", "", "1.5"}};
    QCOMPARE(book.Save(passport), std::string());
    NextObject(kFirst);
    if (QTest::currentTestFailed()) return;
    RecordReadings("0.012", "1000");
    RecordReadings("0.0125", "990");
    NextObject(kSecond);
    if (QTest::currentTestFailed()) return;
    RecordReadings("0.02", "900");
    RecordWindow* r = Shown();
    QCOMPARE(r->Model()->rowCount(), 3);
    shown_.clear();
    for (int row = 0; row < 3; ++row)
      shown_ << r->Model()->index(row, Col(record::kTg)).data().toString() + "|" +
                    r->Model()->index(row, Col(record::kCx)).data().toString();
    QCOMPARE(shown_[0], QString("1.20|161.4"));
    QVERIFY(r->Passports().Find(kFirst) != nullptr);
    OpenRecordWindow();
  }

  // Rows 2 and 3 selected with a click and Shift+Down.
  void SelectLastTwoRows() {
    tgdelta::ui::RecordTable* table = Shown()->Table();
    const QModelIndex second = table->model()->index(1, Col(record::kWhen));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(second).center());
    QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(table->selectionModel()->selectedRows().size(), 2);
  }

  // Opens the table's menu as the menu key does and goes down it with the arrow keys to the
  // item `objectName`, picked with Enter (with no name given the menu is only read and closed);
  // the texts of its items are kept.
  void PickFromTheMenuWithKeys(const QString& objectName, QStringList* items = nullptr) {
    bool picked = false;
    QString found;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr || picked) return;
      picked = true;
      if (items != nullptr)
        for (QAction* a : menu->actions()) *items << a->text() + (a->isEnabled() ? "" : " (off)");
      for (int i = 0; !objectName.isEmpty() && i < menu->actions().size(); ++i) {
        if (menu->activeAction() != nullptr && menu->activeAction()->objectName() == objectName)
          break;
        QTest::keyClick(menu, Qt::Key_Down);
      }
      if (menu->activeAction() != nullptr) found = menu->activeAction()->objectName();
      const bool pick = !objectName.isEmpty() && found == objectName;
      QTest::keyClick(menu, pick ? Qt::Key_Return : Qt::Key_Escape);
    });
    poll.start();
    QWidget* table = Shown()->Table();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(10, 10),
                              table->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(table, &menuKey);
    QTRY_VERIFY(picked);
    poll.stop();
    QCOMPARE(found, objectName);
  }

  // The settings dialog: checks what it was prefilled with, types the organisation and the
  // tester's name (when given) and accepts.
  static void TypeSettings(QDialog* dialog, const record::ProtocolSettings& prefilled,
                           const char* organisation, const char* testedBy) {
    QCOMPARE(dialog->windowTitle(), Text(texts::Text::ProtocolSettingsTitle));
    // A label for each field, in the program's language, each leading to its field.
    QStringList labels, expected;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      labels << label->text();
      QVERIFY(label->buddy() != nullptr);
    }
    for (const tgdelta::form::SettingsField& field : tgdelta::form::SettingsFields())
      expected << Text(field.label);
    QCOMPARE(labels, expected);
    auto* settings = dynamic_cast<ProtocolSettingsDialog*>(dialog);
    QVERIFY(settings != nullptr);
    QCOMPARE(settings->Settings(), prefilled);
    auto* org = dialog->findChild<QLineEdit*>("SettingOrganisationEdit");
    auto* tester = dialog->findChild<QLineEdit*>("SettingTestedByEdit");
    QVERIFY(org != nullptr && tester != nullptr);
    if (organisation != nullptr) TypeInto(org, QString::fromUtf8(organisation));
    if (testedBy != nullptr) TypeInto(tester, QString::fromUtf8(testedBy));
    QAbstractButton* ok = ButtonOf(dialog, QDialogButtonBox::AcceptRole);
    QVERIFY(ok != nullptr);
    QCOMPARE(ok->text(), Text(texts::Text::OkButton));
    QTest::mouseClick(ok, Qt::LeftButton);
  }

  // The save dialog: checks its title, file type and offered name, then the file name typed
  // in `folder` (the dialog adds .docx).
  static void NameTheFile(QDialog* d, const QString& folder, const QString& name) {
    auto* dialog = qobject_cast<QFileDialog*>(d);
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->windowTitle(), Text(texts::Text::ProtocolSaveTitle));
    QCOMPARE(dialog->nameFilters(), QStringList{Text(texts::Text::ProtocolFileType) + " (*.docx)"});
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(edit != nullptr);
    QCOMPARE(edit->text(), "protocol-" + QDate::currentDate().toString(Qt::ISODate) + ".docx");
    dialog->setDirectory(folder);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    TypeText(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
  }

 private slots:
  void initTestCase() { tgdelta::app::InitApplication(); }
  void init() {
    data_ = std::make_unique<QTemporaryDir>();
    QVERIFY(data_->isValid());
    qputenv("XDG_DATA_HOME", data_->path().toUtf8());
    w_.Open();
  }
  void cleanup() {
    QVERIFY2(QApplication::activeModalWidget() == nullptr, "a modal box was left open");
    w_.Close();
    data_.reset();
  }

  // The protocol of the selected rows from the table's menu, by the keyboard: the document holds
  // those rows' figures as the window shows them and the settings as typed, tgdelta-calc finds
  // its table and its rows agree, and the settings are there for the next protocol.
  void protocol_of_the_selected_rows_from_the_menu() {
    RecordThreeRows();
    if (QTest::currentTestFailed()) return;
    RecordWindow* r = Shown();
    // Without a selection the item is off.
    r->Table()->clearSelection();
    QStringList items;
    PickFromTheMenuWithKeys({}, &items);
    QVERIFY2(items.contains(Text(texts::Text::ProtocolSelectedAction) + " (off)"),
             qPrintable(items.join('|')));
    QVERIFY2(items.contains(Text(texts::Text::ProtocolPrint)), qPrintable(items.join('|')));
    SelectLastTwoRows();
    const QString folder = data_->path() + "/protocols";
    QVERIFY(QDir().mkpath(folder));
    const QString name = QString::fromUtf8("Протокол выбранных");
    int settingsSeen = 0, savesSeen = 0;
    w_.ExpectDialogs([&](QDialog* d) {
      if (dynamic_cast<ProtocolSettingsDialog*>(d) != nullptr) {
        ++settingsSeen;
        TypeSettings(d, {}, kOrganisation, kTestedBy);
      } else {
        ++savesSeen;
        NameTheFile(d, folder, name);
      }
    });
    PickFromTheMenuWithKeys("ProtocolSelectedAction");
    QCOMPARE(settingsSeen, 1);
    QCOMPARE(savesSeen, 1);
    const QString path = folder + "/" + name + ".docx";
    QTRY_VERIFY(QFile::exists(path));
    QCOMPARE(r->Status(), Tr("Protocol written to %1: 2 rows.", "Протокол записан в %1: 2 строки.")
                              .arg(QDir::toNativeSeparators(path)));
    QVERIFY(!QFile::exists(path + ".part"));
    // The audit of the document: its visible table against its rows, each row computed again.
    const Ran audit = Run(TGDELTA_CALC_PATH, {"--check-record", path});
    QVERIFY2(audit.status == 0, qPrintable(audit.out + audit.err));
    QVERIFY2(audit.out.contains("2 rows checked, all agree"), qPrintable(audit.out));
    // The settings beside the record, as typed; the next protocol's dialog shows them. Cancel
    // there makes nothing.
    record::ProtocolSettings kept;
    QCOMPARE(record::LoadSettings(SettingsPath(), kept), std::string());
    record::ProtocolSettings typed;
    typed.organisation = kOrganisation;
    typed.testedBy = kTestedBy;
    QCOMPARE(kept, typed);
    const QString before = r->Status();
    bool prefilled = false;
    w_.ExpectDialogs([&](QDialog* d) {
      auto* dialog = dynamic_cast<ProtocolSettingsDialog*>(d);
      QVERIFY(dialog != nullptr);
      prefilled = dialog->Settings() == typed &&
                  dialog->findChild<QLineEdit*>("SettingOrganisationEdit")->text() ==
                      QString::fromUtf8(kOrganisation);
      QTest::mouseClick(ButtonOf(d, QDialogButtonBox::RejectRole), Qt::LeftButton);
    });
    QTest::mouseClick(r->findChild<QPushButton*>("ProtocolButton"), Qt::LeftButton);
    QVERIFY(prefilled);
    QCOMPARE(r->Status(), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);

    // The document as python-docx reads it: the rows' table holds rows 2 and 3 with their
    // figures as the record window shows them; the organisation and the tester as typed.
    if (!QFile::exists("/usr/bin/python3")) QSKIP("no /usr/bin/python3 to read the document");
    const Ran read = Run("/usr/bin/python3", {TGDELTA_PROTOCOL_READER, path});
    if (read.status == 77) QSKIP("python3-docx is not installed");
    QVERIFY2(read.status == 0, qPrintable(read.err));
    const QJsonObject document = QJsonDocument::fromJson(read.out.toUtf8()).object();
    QJsonArray rows;
    for (const QJsonValue table : document["tables"].toArray())
      if (table["caption"].toString() == Q(record::kRowsTable)) rows = table["rows"].toArray();
    QVERIFY2(!rows.isEmpty(), qPrintable(read.out.left(2000)));
    const QJsonArray headings = rows[0].toArray();
    int tg = -1, cx = -1;
    for (int c = 0; c < headings.size(); ++c) {
      if (headings[c].toString() == Text(texts::Text::ProtocolColumnTg)) tg = c;
      if (headings[c].toString() == Text(texts::Text::ProtocolColumnCx)) cx = c;
    }
    QVERIFY2(tg >= 0 && cx >= 0, qPrintable(read.out.left(2000)));
    QStringList figures, objects;
    for (qsizetype i = 1; i < rows.size(); ++i) {
      const QJsonArray cells = rows[i].toArray();
      if (cells.size() > 1 && cells[0] == cells[1]) {  // an object's line across the table
        objects << cells[0].toString();
        continue;
      }
      figures << cells[tg].toString() + "|" + cells[cx].toString();
    }
    QCOMPARE(figures, (QStringList{shown_[1], shown_[2]}));
    QCOMPARE(objects, (QStringList{QString::fromUtf8(kFirst), QString::fromUtf8(kSecond)}));
    QString paragraphs;
    for (const QJsonValue p : document["paragraphs"].toArray()) paragraphs += p.toString() + "\n";
    QVERIFY2(paragraphs.contains(QString::fromUtf8(kOrganisation)), qPrintable(paragraphs));
    QVERIFY2(paragraphs.contains(QString::fromUtf8(kTestedBy)), qPrintable(paragraphs));
    QVERIFY2(paragraphs.contains("48213"), qPrintable(paragraphs));  // the passport's serial
  }

  // Print from the table's menu: the settings, then the print dialog, printed to a PDF file; the
  // rows selected, or all when none is. pdftotext finds the title, the figures and the
  // conclusion.
  void print_the_protocol_to_a_pdf_file() {
    RecordThreeRows();
    if (QTest::currentTestFailed()) return;
    RecordWindow* r = Shown();
    SelectLastTwoRows();
    const QString pdf = data_->path() + "/printed.pdf";
    int settingsSeen = 0, printSeen = 0;
    w_.ExpectDialogs([&](QDialog* d) {
      if (dynamic_cast<ProtocolSettingsDialog*>(d) != nullptr) {
        ++settingsSeen;
        TypeSettings(d, {}, kOrganisation, nullptr);
        return;
      }
      ++printSeen;
      auto* dialog = qobject_cast<QPrintDialog*>(d);
      QVERIFY(dialog != nullptr);
      QCOMPARE(dialog->printer()->pageLayout().pageSize().id(), QPageSize::A4);
      // The system's dialog offers printing to a PDF file (its last printer); its name typed.
      auto* printers = dialog->findChild<QComboBox*>("printers");
      auto* file = dialog->findChild<QLineEdit*>("filename");
      QVERIFY(printers != nullptr && file != nullptr);
      printers->setCurrentIndex(printers->count() - 1);
      QVERIFY(file->isEnabled());
      TypeInto(file, pdf);
      QAbstractButton* print = ButtonOf(dialog, QDialogButtonBox::AcceptRole);
      QVERIFY(print != nullptr);
      QTest::mouseClick(print, Qt::LeftButton);
    });
    PickFromTheMenuWithKeys("ProtocolPrintAction");
    QCOMPARE(settingsSeen, 1);
    QCOMPARE(printSeen, 1);
    QTRY_VERIFY(QFile::exists(pdf));
    QCOMPARE(r->Status(), Tr("Protocol sent to %1: 2 rows.", "Протокол отправлен на %1: 2 строки.")
                              .arg(QDir::toNativeSeparators(pdf)));
    // Straight to a PDF file, no row selected: all rows.
    r->Table()->clearSelection();
    const QString all = data_->path() + "/all.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(all);
    record::ProtocolSettings settings;
    QCOMPARE(record::LoadSettings(SettingsPath(), settings), std::string());
    QCOMPARE(Q(settings.organisation), QString::fromUtf8(kOrganisation));
    QVERIFY(r->PrintTo(printer, settings));
    QCOMPARE(r->Status(), Tr("Protocol sent to %1: 3 rows.", "Протокол отправлен на %1: 3 строки.")
                              .arg(QDir::toNativeSeparators(all)));

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) QSKIP("pdftotext is not installed");
    const auto textOf = [&](const QString& file) {
      const Ran ran = Run(pdftotext, {"-enc", "UTF-8", file, "-"});
      return ran.status == 0 ? ran.out.simplified() : "pdftotext failed: " + ran.err;
    };
    const QString selected = textOf(pdf);
    const QString whole = textOf(all);
    const QString title = Text(texts::Text::ProtocolTitle);
    const QString complies = Q(texts::Format(texts::Text::ProtocolComplies, {kFirst}));
    for (const QString& text : {selected, whole}) {
      QVERIFY2(text.contains(title), qPrintable(text));
      QVERIFY2(text.contains(QString::fromUtf8(kOrganisation)), qPrintable(text));
      QVERIFY2(text.contains(complies), qPrintable(text));
      for (int row = 1; row < 3; ++row)
        for (const QString& figure : shown_[row].split('|'))
          QVERIFY2(text.contains(figure), qPrintable(figure + " in " + text));
    }
    // The header and the conclusion on portrait A4 pages, the table of rows on landscape ones.
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (!pdfinfo.isEmpty()) {
      const Ran info = Run(pdfinfo, {"-l", "99", all});
      QVERIFY2(info.out.contains(QRegularExpression("size:\\s+595(\\.\\d+)? x 84[12]")),
               qPrintable(info.out));
      QVERIFY2(info.out.contains(QRegularExpression("size:\\s+84[12](\\.\\d+)? x 595")),
               qPrintable(info.out));
    }
    // Row 1's Cx only in the protocol of all rows.
    const QString firstCx = shown_[0].section('|', 1);
    QVERIFY2(whole.contains(firstCx), qPrintable(whole));
    QVERIFY2(!selected.contains(firstCx), qPrintable(selected));
  }

  // Settings that can be neither read nor kept (a folder where their file would be) are said
  // in the status line, and the protocol is made from what was typed; a read-only folder for
  // the protocol: its failure in the status line and an error box, nothing left there.
  void a_folder_the_protocol_cannot_be_written_to() {
    WindowFixture::Type("0.5\r100");
    AddKey();
    OpenRecordWindow();
    RecordWindow* r = Shown();
    QVERIFY(QDir().mkpath(Q(SettingsPath())));
    const QString folder = data_->path() + "/read-only";
    QVERIFY(QDir().mkpath(folder));
    const QString why = MakeReadOnly(folder);
    if (!why.isEmpty()) QSKIP(qPrintable(why));
    const std::unique_ptr<const QString, void (*)(const QString*)> writableAgain(
        &folder, [](const QString* f) { MakeWritable(*f); });
    QFile probe(folder + "/probe");
    if (probe.open(QIODevice::WriteOnly)) {
      probe.remove();
      QSKIP("the folder stays writable here");
    }
    int dialogs = 0;
    w_.ExpectDialogs([&](QDialog* d) {
      if (++dialogs == 1) {
        QVERIFY2(r->Status().startsWith(Tr("The protocol's settings could not be read: ",
                                           "Настройки протокола не прочитаны: ")),
                 qPrintable(r->Status()));
        TypeSettings(d, {}, kOrganisation, nullptr);
      } else {
        NameTheFile(d, folder, "p");
      }
    });
    BoxWatcher& watcher = w_.ExpectBoxes();
    QTest::mouseClick(r->findChild<QPushButton*>("ProtocolButton"), Qt::LeftButton);
    QTRY_COMPARE(watcher.Seen().size(), 1);
    const QString status = r->Status();
    // Printed to a PDF file there: not printed, and said so.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder + "/p.pdf");
    QVERIFY(!r->PrintTo(printer, {}));
    QCOMPARE(r->Status(), Tr("Protocol not printed on %1.", "Протокол не напечатан на %1.")
                              .arg(QDir::toNativeSeparators(folder + "/p.pdf")));
    QCOMPARE(dialogs, 2);
    const QString path = QDir::toNativeSeparators(folder + "/p.docx");
    const QString failure = watcher.Seen()[0].text;
    QVERIFY2(failure.startsWith(
                 Tr("Protocol not written to %1: ", "Протокол не записан в %1: ").arg(path)),
             qPrintable(failure));
    const QStringList lines = status.split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(Tr("The protocol's settings could not be read: ",
                                    "Настройки протокола не прочитаны: ")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(Tr("The protocol's settings are not saved: ",
                                    "Настройки протокола не сохранены: ")),
             qPrintable(lines[1]));
    QVERIFY2(failure.startsWith(lines[2]), qPrintable(lines[2]));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{});
    // The same protocol where it can be written: from what was typed, the settings still not
    // kept.
    const QString written = data_->path() + "/p.docx";
    record::ProtocolSettings typed;
    typed.organisation = kOrganisation;
    QCOMPARE(r->ProtocolTo(written, false, typed), QString());
    const Ran audit = Run(TGDELTA_CALC_PATH, {"--check-record", written});
    QVERIFY2(audit.status == 0 && audit.out.contains("1 row checked, all agree"),
             qPrintable(audit.out + audit.err));
  }
};

QTEST_MAIN(ProtocolTest)
#include "ui_protocol_test.moc"
