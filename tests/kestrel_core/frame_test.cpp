/*
 * Tests the main window f and the data module DM that WorkbenchTest creates. It checks creation
 * order, data bindings, designed geometry and texts, the menu, the first-activation state, both
 * answers to the exit confirmation, the resize snapping rules, help-file lookup, provider choice
 * and the modal windows. The fixture records dialog texts in dialogs(), feeds queued
 * confirmAnswers to confirmations, and lists modally opened windows in modals. ShowMain shows and
 * activates the window, and most tests need it before any state checks.
 */
#include "kestrel/core/help_file.h"
#include "kestrel/core/radio_group.h"
#include "kestrel/core/status_panels.h"
#include "kestrel/core/look.h"
#include "kestrel/tools/html_view.h"
#include "kestrel/tools/sb_form.h"
#include "platform/os/paths.h"
#include "tests/support/scratch_dir.h"
#include "workbench_fixture.h"
#include "platform/ui/glyphs.h"
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

// One row per control: its object name, its geometry relative to its parent, its caption and its
// tooltip.
struct Designed {
    const char* name;
    QRect geometry;
    QString caption;
    QString hint;
};

// Returns a button's text or a group box's title, and an empty string for anything else. Rows for
// edits and grids therefore expect "".
QString Caption(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    return {};
}

// Visibility, enabling and texts of every control, to see that nothing changed.
QStringList Snapshot(TkskForm* f)
{
    // Unnamed widgets are skipped because they include internal children whose state is not
    // meaningful here. The radio index and preset count are added last because neither shows up as
    // a widget caption.
    QStringList out{f->windowTitle(), QString::number(f->ClientWidth()), QString::number(f->ClientHeight())};
    for (QWidget* w : f->findChildren<QWidget*>())
        if (!w->objectName().isEmpty())
            out << QStringLiteral("%1 %2 %3 %4").arg(w->objectName()).arg(w->isHidden()).arg(w->isEnabled()).arg(Caption(w));
    out << QString::number(f->dbaseRG->ItemIndex()) << QString::number(f->presetCoB->count());
    return out;
}

} // namespace

TEST_F(WorkbenchTest, StartUpCreatesTheObjectsInOrderAndBindsTheData)
{
    // The order is recorded as each object is created, so the data module comes after the main
    // window and all the dialogs.
    EXPECT_EQ(order, (QStringList{"kskForm", "ksxSQLdlg", "kskhForm", "ksxMySQLdlg", "dImpForm", "DM", "sbForm",
                                  "htmlView"}));
    // The table, the query and the import query all share kskConnect. Only diSourceTable uses the
    // separate diConnect.
    EXPECT_EQ(f->ksxQuery.connection(), &DM->kskConnect);
    EXPECT_EQ(f->tblDS, &DM->ksxTbl);
    EXPECT_EQ(DM->ksxTbl.connection(), &DM->kskConnect);
    EXPECT_EQ(DM->ssTbl.connection(), &DM->kskConnect);
    EXPECT_EQ(DM->impQuery.connection(), &DM->kskConnect);
    EXPECT_EQ(DM->diSourceTable.connection(), &DM->diConnect);
    // Both connections get a command timeout of 15 and a connection timeout of 30. Only the main
    // one is checked for the login prompt.
    EXPECT_EQ(DM->kskConnect.CommandTimeout(), 15);
    EXPECT_EQ(DM->kskConnect.ConnectionTimeout(), 30);
    EXPECT_FALSE(DM->kskConnect.LoginPrompt());
    EXPECT_EQ(DM->diConnect.CommandTimeout(), 15);
    EXPECT_EQ(DM->diConnect.ConnectionTimeout(), 30);
    EXPECT_EQ(DM->kskODlg.defaultExt, "qbq");
    EXPECT_EQ(DM->kskODlg.title, "Select file");
    // Filters are description|pattern pairs joined by pipes.
    EXPECT_EQ(DM->kskODlg.filter, "MS Excel worksheet file (*.xls)|*.xls|CSV import file (*.csv)|*.csv|any file "
                                  "(*.*)|*.*|OpenCalc worksheet file (*.ods)|*.ods");
    EXPECT_EQ(DM->kskSDlg.defaultExt, "csv");
    EXPECT_EQ(DM->kskSDlg.initialDir, "c:\\temp");
    EXPECT_EQ(DM->kskSDlg.filter, "CSV text file (*.csv)|*.csv|MS Excel worksheet file (*.xls)|*.xls|XML tagged text "
                                  "file (*.xml)|*.xml|any file (*.*)|*.*");
    EXPECT_TRUE(Wb().tableNamesCreated); // FormCreate ran
    EXPECT_TRUE(Wb().firstActivation);  // nothing activated yet
}

TEST_F(WorkbenchTest, ControlsSitAtTheirDesignedPlacesWithTheirTexts)
{
    // The left column is 117 wide and tblGB starts at x=119. The query area spans 894, which is
    // 119 plus 775.
    const Designed table[] = {
        {"ggImgBW", {0, 1, 117, 44}, "", ""},
        {"pswdE", {0, 47, 91, 21}, "", "Nečuč(te) na obrázek a zadej(te) přístupové heslo!"},
        {"pswdBtn", {92, 47, 25, 21}, platform::ui::Glyph("Webdings", 'a'), "Ověřit heslo"},
        {"dbaseRG", {0, 47, 117, 112}, " d&base ",
         "kliknutím vyber(te) typ databáze nebo deaktivuj(te) aktuální připojení"},
        {"qGauge", {0, 163, 117, 13}, "", ""},
        {"presetCoB", {0, 181, 117, 21}, "", "dostupné logovací presety"},
        {"TblSelCoB", {0, 207, 117, 21}, "", "dostupné tabulky zpracovávané databáze"},
        {"connectBtn", {0, 236, 27, 21}, platform::ui::Glyph("Webdings", '5'), "Připojit databázi"},
        {"recTblBtn", {30, 236, 27, 21}, "T", "Obnovit tabulku"},
        {"refreshBtn", {60, 236, 27, 21}, platform::ui::Glyph("Webdings", 'q'), "Obnovit připojení"},
        {"importBtn", {90, 236, 27, 21}, platform::ui::Glyph("Wingdings", u'Ü'), "Import dat do aktuální tabulky"},
        {"tblGB", {119, 0, 775, 257}, " data direct ", "oblast přímého přístupu k datovým tabulkám"},
        {"queryGB", {0, 260, 894, 181}, " &query ", "oblast SQL příkazů (query)"},
        {"tblChLB", {303, 17, 135, 158}, "", "Seznam položek"},
        {"tblGrid", {444, 17, 326, 158}, "", "přímý přístup k vybrané tabulce"},
        {"tblNvg", {445, 181, 180, 21}, "", ""},
        {"tSearchE", {631, 181, 141, 21}, "", "vyhledávaný text"},
        {"tFilterE", {444, 207, 226, 21}, "", "Nastavení filtru  (dvojklik = deaktivace)"},
        {"tFilterBtn", {680, 207, 25, 21}, platform::ui::Glyph("Webdings", '6'), "použít filtr"},
        {"tSearchBtn", {711, 207, 27, 21}, "&?", "najít hledaný text v tabulce výsledků"},
        {"sSearchBtn", {743, 207, 27, 21}, "S&eS", "prohledat všechny uživatelské tabulky v databázi"},
        {"clipBtn", {212, 207, 24, 21}, platform::ui::Glyph("Wingdings", ','),
         "Nahrát název poslední vybrané položky do schránky"},
    };
    for (const Designed& d : table) {
        auto* w = f->findChild<QWidget*>(d.name);
        // ASSERT stops the test on a widget that cannot be found, instead of dereferencing null
        // below.
        ASSERT_NE(w, nullptr) << d.name;
        EXPECT_EQ(w->geometry(), d.geometry) << d.name;
        EXPECT_EQ(Caption(w), d.caption) << d.name;
        EXPECT_EQ(w->toolTip(), d.hint) << d.name;
    }
    EXPECT_EQ(f->font().pixelSize(), 11);
    EXPECT_EQ(f->queryGB->font().pixelSize(), 11);
    EXPECT_TRUE(f->recTblBtn->font().bold());
    EXPECT_EQ(f->pswdE->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(f->ggImgC->toolTip().isEmpty());
    EXPECT_FALSE(f->ggImgC->isEnabled());
    EXPECT_FALSE(f->qGauge->isTextVisible());
    QStringList items;
    for (int i = 0; i < f->dbaseRG->Count(); ++i)
        items << f->dbaseRG->Item(i)->text();
    // Index 4, the disconnect item, is the index an exit answered No selects.
    EXPECT_EQ(items, (QStringList{"SQL general", "MySQL", "XLS (MS Excel)", "O&DS (Libre/Open)", "&Odpojit"}));
    // Both status bars start with panel 0 reading IDLE, at widths 296 and 590.
    EXPECT_EQ(f->tblSB->PanelText(0), "IDLE");
    EXPECT_EQ(f->tblSB->PanelWidth(0), 296);
    EXPECT_EQ(f->querySB->PanelText(0), "IDLE");
    EXPECT_EQ(f->querySB->PanelWidth(0), 590);
}

TEST_F(WorkbenchTest, MainMenuCaptionsAndShortcuts)
{
    // The exit item is a top-level action in its own right, not inside a submenu.
    const QList<QAction*> top = f->menuBar()->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0], f->exitMItem);
    EXPECT_EQ(f->exitMItem->text(), "e&Xit");
    EXPECT_EQ(top[1]->text(), "&Tools and info");
    const QList<QAction*> tools = f->toolsMItem->actions();
    ASSERT_EQ(tools.size(), 5);
    EXPECT_EQ(tools[0], f->ghelpMItem);
    EXPECT_EQ(tools[1], f->gHistoryMItem);
    EXPECT_TRUE(tools[2]->isSeparator());
    // The provider submenu is reached through its menuAction. Its two items have no shortcuts and
    // are checkable inside an exclusive group.
    EXPECT_EQ(tools[3], f->tProviderMItem->menuAction());
    EXPECT_EQ(tools[4], f->songbaseMItem);
    const struct {
        QAction* item;
        const char* caption;
        QKeySequence key;
    } items[] = {
        {f->ghelpMItem, "&KesHelp", QKeySequence(Qt::Key_F1)},
        {f->gHistoryMItem, "&Historie", QKeySequence(Qt::CTRL | Qt::Key_H)},
        {f->tProviderMItem->menuAction(), "MS SQL &provider...", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {f->tpOLEDBMItem, "OLE DB", QKeySequence()},
        {f->tpNC10MItem, "NCL 10", QKeySequence()},
        {f->songbaseMItem, "&SongBase editor", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)},
    };
    for (const auto& i : items) {
        EXPECT_EQ(i.item->text(), i.caption);
        EXPECT_EQ(i.item->shortcut(), i.key) << i.caption;
    }
    EXPECT_TRUE(f->tpOLEDBMItem->isCheckable());
    EXPECT_TRUE(f->providerGroup->isExclusive());
}

TEST_F(WorkbenchTest, FirstActivationWithoutLockGoesFromOffToKsk)
{
    TkskPresetRec a, b;
    a.presetName = "ucto";
    b.presetName = "demo";
    Wb().presetList = {a, b};
    QStringList captions;
    // Every title change is collected, so the order of captions during activation can be checked.
    QObject::connect(f, &QWidget::windowTitleChanged, [&](const QString& t) { captions << t; });
    int pswdShown = 0;
    // Counts Show events on the password edit and returns false so the event still reaches it. A
    // count of zero means the password step was never shown.
    struct Spy : QObject {
        int* n;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                ++*n;
            return false;
        }
    } spy;
    spy.n = &pswdShown;
    f->pswdE->installEventFilter(&spy);

    ShowMain();
    EXPECT_EQ(captions, (QStringList{"OFF", "KSK"}));
    EXPECT_EQ(pswdShown, 0);
    EXPECT_FALSE(Wb().firstActivation);
    for (QWidget* w : {static_cast<QWidget*>(f->ggImgBW), static_cast<QWidget*>(f->dbaseRG),
                       static_cast<QWidget*>(f->qGauge), static_cast<QWidget*>(f->presetCoB)})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    for (QWidget* w : {static_cast<QWidget*>(f->ggImgC), static_cast<QWidget*>(f->pswdE),
                       static_cast<QWidget*>(f->pswdBtn), static_cast<QWidget*>(f->tblGB),
                       static_cast<QWidget*>(f->queryGB), static_cast<QWidget*>(f->TblSelCoB),
                       static_cast<QWidget*>(f->connectBtn), static_cast<QWidget*>(f->recTblBtn),
                       static_cast<QWidget*>(f->refreshBtn), static_cast<QWidget*>(f->importBtn)})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    // No database type is selected, and the previous-index record agrees.
    EXPECT_EQ(f->dbaseRG->ItemIndex(), -1);
    EXPECT_EQ(Wb().prevDbaseIndex, -1);
    EXPECT_FALSE(f->songbaseMItem->isEnabled());
    EXPECT_TRUE(f->tpOLEDBMItem->isChecked());
    EXPECT_TRUE(f->convE->text().isEmpty());
    EXPECT_FALSE(f->conv_dtrBtn->isEnabled());
    // The preset combo offers the presets in list order, nothing chosen.
    EXPECT_TRUE(f->presetCoB->isEnabled());
    ASSERT_EQ(f->presetCoB->count(), 2);
    EXPECT_EQ(f->presetCoB->itemText(0), "ucto");
    EXPECT_EQ(f->presetCoB->itemText(1), "demo");
    EXPECT_EQ(f->presetCoB->currentIndex(), -1);
    // Compact: the window fits the left column.
    EXPECT_FALSE(f->IsSizeable());
    EXPECT_TRUE(f->AutoSizeOn());
    // 202 is the bottom of presetCoB (181 + 21), so the compact window ends at the preset combo.
    EXPECT_EQ(f->ClientHeight(), 202);
    EXPECT_GE(f->ClientWidth(), 117);
    EXPECT_LT(f->ClientWidth(), 300);
    // Unlocking without a lock must raise no message or confirmation.
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_F(WorkbenchTest, ProviderKindAtUnlockChecksItsMenuItem)
{
    // Set before ShowMain, so the menu must reflect the provider kind at unlock time.
    Wb().providerKind = 1;
    ShowMain();
    EXPECT_TRUE(f->tpNC10MItem->isChecked());
    EXPECT_FALSE(f->tpOLEDBMItem->isChecked());
}

TEST_F(WorkbenchTest, ASecondActivationChangesNothing)
{
    ShowMain();
    f->dbaseRG->Item(1)->click(); // MySQL: caption "OFF", connect button shown
    ASSERT_EQ(f->windowTitle(), "OFF");
    // The snapshot is taken after a real choice. FormActivate, an ActivationChange event and
    // hide/show then all follow the first activation and must leave every control as it was.
    const QStringList before = Snapshot(f);
    f->FormActivate();
    QEvent activation(QEvent::ActivationChange);
    QCoreApplication::sendEvent(f, &activation);
    f->hide();
    f->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Snapshot(f), before);
}

TEST_F(WorkbenchTest, ExitAnsweredNoLeavesTheWindowDisconnected)
{
    TkskPresetRec p;
    p.presetName = "demo";
    Wb().presetList = {p};
    ShowMain();
    // As with a table open: both areas shown, resizable window, bracketed caption.
    f->tblGB->show();
    f->queryGB->show();
    f->SetSizeableStyle();
    f->setWindowTitle("[DEMO]");
    f->qMemo->setPlainText("select 1");
    // The queued answer is consumed by the exit confirmation.
    dialogs().confirmAnswers << false;
    f->exitMItem->trigger();
    EXPECT_EQ(dialogs().texts("confirm"), QStringList{"Kestrel: ukončit činnost?"});
    EXPECT_EQ(f->windowTitle(), "OFF");
    // No disconnects: it selects item 4, records it as the previous index, hides both areas,
    // clears the memo, and returns to the compact non-sizeable window with the connect button
    // shown but disabled.
    EXPECT_EQ(f->dbaseRG->ItemIndex(), 4);
    EXPECT_EQ(Wb().prevDbaseIndex, 4);
    EXPECT_TRUE(f->tblGB->isHidden());
    EXPECT_TRUE(f->queryGB->isHidden());
    EXPECT_TRUE(f->qMemo->toPlainText().isEmpty());
    EXPECT_TRUE(f->connectBtn->isVisible());
    EXPECT_FALSE(f->connectBtn->isEnabled());
    EXPECT_FALSE(f->IsSizeable());
    EXPECT_FALSE(Wb().exiting);
    EXPECT_TRUE(f->isVisible());
    // Disconnected again: the presets are offered.
    EXPECT_TRUE(f->presetCoB->isEnabled());
    EXPECT_EQ(f->presetCoB->count(), 1);
}

TEST_F(WorkbenchTest, ExitAnsweredYesClosesTheWindow)
{
    ShowMain();
    f->qMemo->setPlainText("select 1");
    dialogs().confirmAnswers << true;
    f->exitMItem->trigger();
    // Yes sets exiting, clears the selection, the table-names flag, the preset combo and the memo,
    // and hides the window.
    EXPECT_TRUE(Wb().exiting);
    EXPECT_EQ(f->dbaseRG->ItemIndex(), -1);
    EXPECT_FALSE(Wb().tableNamesCreated);
    EXPECT_EQ(f->presetCoB->count(), 0);
    EXPECT_TRUE(f->qMemo->toPlainText().isEmpty());
    EXPECT_FALSE(f->isVisible());
}

TEST_F(WorkbenchTest, ResizeRulesSnapWidthAndHeights)
{
    ShowMain();
    f->tblGB->show();
    f->SetSizeableStyle();
    QCoreApplication::processEvents();
    // 894 is tblGB's left edge 119 plus its width 775, and 257 is tblGB's height.
    EXPECT_EQ(f->ClientWidth(), 894);
    EXPECT_EQ(f->ClientHeight(), 257);

    // With the result area hidden, a request of 700×300 snaps back to 894×257. The width does not
    // go below the designed span, and the height stays at the table area.
    f->SetClientSize(700, 300); // narrower than designed, result area hidden
    QCoreApplication::processEvents();
    EXPECT_EQ(f->ClientWidth(), 894);
    EXPECT_EQ(f->ClientHeight(), 257);

    f->queryGB->show();
    // With the result area shown, a height of 300 below 441 (260 + 181) is raised to 441, while
    // the width of 1000 is accepted.
    f->SetClientSize(1000, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->ClientWidth(), 1000);
    EXPECT_EQ(f->ClientHeight(), 441);
    EXPECT_EQ(f->queryGB->height(), 181);
    EXPECT_EQ(f->qGrid->height(), 111);

    // At 600, queryGB grows to 600 − 260 = 340 and qGrid grows by the same 159 (111 to 270). tblGB
    // widens to 1000 − 119 = 881 but keeps its height.
    f->SetClientSize(1000, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->ClientHeight(), 600);
    EXPECT_EQ(f->queryGB->height(), 340);
    EXPECT_EQ(f->qGrid->height(), 270);
    EXPECT_EQ(f->tblGB->width(), 881);
    EXPECT_EQ(f->tblGrid->width(), 426);
    EXPECT_EQ(f->queryGB->width(), 1000);
    EXPECT_EQ(f->qGrid->width(), 982);
    EXPECT_EQ(f->tblGB->height(), 257);
    EXPECT_EQ(f->tblGrid->height(), 158);
    // Anchored controls follow the edges.
    EXPECT_EQ(f->querySB->geometry().bottom(), 340 - 3);
    EXPECT_EQ(f->qcloseBtn->geometry().right(), 1000 - 9);

    f->queryGB->hide(); // the result area closed: back to 257
    f->FormResize();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->ClientHeight(), 257);
    EXPECT_EQ(f->queryGB->height(), 181);
    EXPECT_EQ(f->qGrid->height(), 111);
}

TEST_F(WorkbenchTest, HelpCommandFindsTheDocumentOrNamesTheMissingFile)
{
    ScratchDir dir;
    // KS_DRIVE_C redirects where the code looks for drive C paths. The old value is saved so it
    // can be restored at the end.
    const QByteArray oldDrive = qgetenv("KS_DRIVE_C");
    qputenv("KS_DRIVE_C", dir.file("driveC").toUtf8());
    // The non-ASCII folder name shows that AsciiUpper changes only ASCII letters.
    const QString cwd = dir.file("Nápověda");
    QDir().mkpath(cwd);
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(cwd);

    // With no help file in either place, one info message names the uppercased path in brackets
    // after a CRLF, and no window opens.
    f->ghelpMItem->trigger();
    const QString expectedPath = AsciiUpper(QDir::currentPath() + "\\KESTREL.htm");
    ASSERT_EQ(dialogs().texts("info").size(), 1);
    EXPECT_EQ(dialogs().lastText(), "Soubor nápovědy nebyl nalezen!\r\n[" + expectedPath + "]");
    EXPECT_TRUE(expectedPath.contains("NáPOVěDA\\KESTREL.HTM")) << expectedPath.toStdString(); // ASCII only
    EXPECT_TRUE(modals.isEmpty());

    // A file in the current directory opens htmlView modally, with a backslash-joined path and a
    // show request.
    dir.writeBytes("Nápověda/KESTREL.htm", "<html></html>");
    f->ghelpMItem->trigger();
    EXPECT_EQ(modals, QStringList{"htmlView"});
    EXPECT_EQ(htmlView->docAddress, QDir::currentPath() + "\\KESTREL.htm");
    EXPECT_TRUE(htmlView->showRequest);

    // Once the drive C copy exists, its fixed path is used instead. No further info message
    // appears, so the count stays at 1.
    QDir().mkpath(dir.file("driveC/KS_KESTREL/KSKHelp"));
    dir.writeBytes("driveC/KS_KESTREL/KSKHelp/KESTREL.htm", "<html></html>");
    f->ghelpMItem->trigger();
    EXPECT_EQ(htmlView->docAddress, "C:\\KS_KESTREL\\KSKHelp\\KESTREL.htm");
    EXPECT_EQ(dialogs().texts("info").size(), 1);

    QDir::setCurrent(oldCwd);
    if (oldDrive.isNull())
        qunsetenv("KS_DRIVE_C");
    else
        qputenv("KS_DRIVE_C", oldDrive);
}

TEST_F(WorkbenchTest, ProviderChoiceSetsTheKindAndTellsWhenItApplies)
{
    ShowMain();
    // Each provider choice updates providerKind and shows the same notice, so two choices give two
    // identical messages.
    f->tpNC10MItem->trigger();
    EXPECT_EQ(Wb().providerKind, 1);
    EXPECT_TRUE(f->tpNC10MItem->isChecked());
    EXPECT_FALSE(f->tpOLEDBMItem->isChecked());
    f->tpOLEDBMItem->trigger();
    EXPECT_EQ(Wb().providerKind, 0);
    EXPECT_TRUE(f->tpOLEDBMItem->isChecked());
    EXPECT_EQ(dialogs().texts("info"),
              (QStringList{"Změna se projeví při další SQL relaci.", "Změna se projeví při další SQL relaci."}));
}

TEST_F(WorkbenchTest, SongBaseAndImportOpenTheirWindowsModally)
{
    // The SongBase command asks its form to reset before opening it. The modals list then shows
    // the two windows in the order they were opened.
    f->songbaseMItemClick();
    EXPECT_TRUE(sbForm->resetRequest);
    f->importBtnClick();
    EXPECT_EQ(modals, (QStringList{"sbForm", "dImpForm"}));
}

TEST_F(WorkbenchTest, ExitNoClosesTableAndResultButKeepsTheConnection)
{
    ScratchDir dir;
    const QString db = dir.file("obchod.sqlite");
    // The connection string is written out by hand here rather than built, and the table is
    // created before ShowMain.
    DM->kskConnect.SetConnectionString("Provider=SQLite;Data Source=" + db);
    DM->kskConnect.Open();
    DM->kskConnect.Execute("CREATE TABLE zakaznici (id INTEGER PRIMARY KEY, jmeno TEXT)");
    DM->kskConnect.Execute("INSERT INTO zakaznici VALUES (1, 'Novák')");
    ShowMain();
    DM->ksxTbl.SetTableName("zakaznici");
    DM->ksxTbl.Open();
    f->ksxQuery.SetSql({"SELECT * FROM zakaznici"});
    f->ksxQuery.Open();
    f->tblGB->show();
    f->queryGB->show();
    dialogs().confirmAnswers << false;
    // No closes the open table and query.
    f->exitMItemClick();
    EXPECT_FALSE(DM->ksxTbl.Active());
    EXPECT_FALSE(f->ksxQuery.Active());
    EXPECT_TRUE(DM->kskConnect.Connected()); // closed by the next connect command

    // Yes closes whatever is open and may meet closed data sets without harm.
    dialogs().confirmAnswers << true;
    // A second exit, answered Yes, meets the already closed data sets and still hides the window.
    f->exitMItemClick();
    EXPECT_FALSE(f->isVisible());
}
