// The main window's controls at their designed places, its menu, its window style and
// client size, and the wiring of the frame's handlers.
#include "kestrel/core/ksk_form.h"
#include "kestrel/core/data_module.h"
#include "kestrel/core/radio_group.h"
#include "kestrel/core/status_panels.h"
#include "kestrel/core/look.h"
#include "kestrel/core/workbench_state.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/navigator.h"
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>

using platform::ui::Guard;
using platform::ui::Guarded;

namespace {

// Creates a W owned by parent, so Qt deletes it with the parent. Sets its object name and designed
// geometry, and sets a tooltip only when hint is non-empty.
template <typename W>
W* Make(QWidget* parent, const char* name, const QRect& g, const QString& hint = {})
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(g);
    if (!hint.isEmpty())
        w->setToolTip(hint);
    return w;
}

QPushButton* Btn(QWidget* parent, const char* name, const QRect& g, const QString& caption, const QString& hint = {})
{
    auto* b = Make<QPushButton>(parent, name, g, hint);
    b->setText(caption);
    // Turning auto-default off keeps the button from acting as a default button that Enter would
    // press.
    b->setAutoDefault(false);
    return b;
}

QCheckBox* ChB(QWidget* parent, const char* name, const QRect& g, const QString& caption, const QString& hint)
{
    auto* c = Make<QCheckBox>(parent, name, g, hint);
    c->setText(caption);
    return c;
}

void Bold(QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

// Fixes the row height at 17, the row-header width at 12 and the column-header height at 19 for
// any view type G with both headers; the form passes DataGrid.
template <typename G = QTableView>
G* Grid(QWidget* parent, const char* name, const QRect& g, const QString& hint)
{
    auto* t = Make<G>(parent, name, g, hint);
    t->verticalHeader()->setDefaultSectionSize(17);
    t->verticalHeader()->setFixedWidth(12);
    t->horizontalHeader()->setFixedHeight(19);
    return t;
}

// A frame standing for a record navigator until the navigator control is put in its place.
QWidget* NavigatorFrame(QWidget* parent, const char* name, const QRect& g)
{
    auto* f = Make<QFrame>(parent, name, g);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

} // namespace

// Build order matters. The menu exists before applyClientSize adds its height. The areas exist
// before the event-filter loop, which only sees widgets already parented to client_. Wiring comes
// after every control it connects, and FormCreate runs last.
TkskForm::TkskForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("kskForm"));
    setFont(KskFont());
    setWindowIcon(QIcon(WindowIconPixmap()));
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("kskClient"));
    setCentralWidget(client_);
    buildLeftColumn(client_);
    buildTableArea(client_);
    buildQueryArea(client_);
    buildMenu();
    // Only direct children of client_ are watched, so widgets inside the group boxes reach the
    // refit logic through their group box.
    for (QObject* child : client_->children())
        if (child->isWidgetType())
            child->installEventFilter(this);
    pswdE->installEventFilter(this);
    applyClientSize(894, 441);
    wireCore();
    WireTables();
    WireQuery();
    FormCreate();
}

TkskForm::~TkskForm() = default;

void TkskForm::buildLeftColumn(QWidget* c)
{
    // Both logos share one place, and which one is visible shows the connection state. Both start
    // hidden until FormActivate shows the black-and-white one.
    ggImgBW = Make<QLabel>(c, "ggImgBW", {0, 1, 117, 44});
    ggImgBW->setPixmap(LogoBW());
    ggImgBW->setScaledContents(true);
    ggImgBW->hide();
    ggImgC = Make<QLabel>(c, "ggImgC", {0, 1, 117, 44},
                          QStringLiteral("Kestrel: připojeno, vyber(te) tabulku"));
    ggImgC->setPixmap(LogoColour());
    ggImgC->setScaledContents(true);
    ggImgC->setEnabled(false);
    ggImgC->hide();

    // The password edit and its button share rows from y=47 with dbaseRG. FormActivate and Unlock
    // show one set and hide the other.
    pswdE = Make<QLineEdit>(c, "pswdE", {0, 47, 91, 21},
                            QStringLiteral("Nečuč(te) na obrázek a zadej(te) přístupové heslo!"));
    pswdE->setEchoMode(QLineEdit::Password);
    pswdBtn = Btn(c, "pswdBtn", {92, 47, 25, 21}, WebdingsText(QStringLiteral("a")), QStringLiteral("Ověřit heslo"));

    dbaseRG = Make<TRadioGroup>(c, "dbaseRG", {0, 47, 117, 112},
                                QStringLiteral("kliknutím vyber(te) typ databáze nebo deaktivuj(te) aktuální připojení"));
    dbaseRG->setTitle(QStringLiteral(" d&base "));
    // Item indexes follow this order. Indexes 0 to 3 are the kinds that can connect. Index 4 is
    // the last item, the one exitMItemClick selects when exit is declined.
    dbaseRG->SetItems({QStringLiteral("SQL general"), QStringLiteral("MySQL"), QStringLiteral("XLS (MS Excel)"),
                       QStringLiteral("O&DS (Libre/Open)"), QStringLiteral("&Odpojit")});

    // The gauge runs from 0 to 100 and starts empty.
    qGauge = Make<QProgressBar>(c, "qGauge", {0, 163, 117, 13});
    qGauge->setRange(0, 100);
    qGauge->setValue(0);
    qGauge->setTextVisible(false);
    qGauge->setStyleSheet(QStringLiteral("QProgressBar { border: 0; background: #d4d4d4; }"
                                         "QProgressBar::chunk { background: #000080; }"));

    presetCoB = Make<QComboBox>(c, "presetCoB", {0, 181, 117, 21}, QStringLiteral("dostupné logovací presety"));
    TblSelCoB = Make<QComboBox>(c, "TblSelCoB", {0, 207, 117, 21},
                                QStringLiteral("dostupné tabulky zpracovávané databáze"));
    connectBtn = Btn(c, "connectBtn", {0, 236, 27, 21}, WebdingsText(QStringLiteral("5")),
                     QStringLiteral("Připojit databázi"));
    recTblBtn = Btn(c, "recTblBtn", {30, 236, 27, 21}, QStringLiteral("T"), QStringLiteral("Obnovit tabulku"));
    recTblBtn->setFont(KskArialBold());
    refreshBtn = Btn(c, "refreshBtn", {60, 236, 27, 21}, WebdingsText(QStringLiteral("q")),
                     QStringLiteral("Obnovit připojení"));
    importBtn = Btn(c, "importBtn", {90, 236, 27, 21}, WingdingsText(QStringLiteral("Ü")),
                    QStringLiteral("Import dat do aktuální tabulky"));
}

void TkskForm::buildTableArea(QWidget* c)
{
    // The table area starts at x=119, just right of the 117-wide left column. 119 plus its 775
    // width makes the designed 894 client width.
    tblGB = Make<QGroupBox>(c, "tblGB", {119, 0, 775, 257}, QStringLiteral("oblast přímého přístupu k datovým tabulkám"));
    tblGB->setTitle(QStringLiteral(" data direct "));
    QWidget* g = tblGB;

    // SQL editor, its buttons and the conversion panel on the left of the area.
    qMemo = Make<QPlainTextEdit>(g, "qMemo", {6, 17, 291, 134}, QStringLiteral("editor SQL příkazů (dvojklik maže obsah)"));
    // The vertical scroll bar is always shown, so the editor's text width does not change as lines
    // are added.
    qMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QString tplHint = QStringLiteral(" preset (tabulka, vybrané položky a filtr)");
    qtSelectBtn = Btn(g, "qtSelectBtn", {6, 155, 52, 21}, QStringLiteral("&SELECT"), QStringLiteral("SELECT") + tplHint);
    qtUpdateBtn = Btn(g, "qtUpdateBtn", {60, 155, 54, 21}, QStringLiteral("&UPDATE"), QStringLiteral("UPDATE") + tplHint);
    qtInsertBtn = Btn(g, "qtInsertBtn", {116, 155, 52, 21}, QStringLiteral("&INSERT"), QStringLiteral("INSERT") + tplHint);
    qtDeleteBtn = Btn(g, "qtDeleteBtn", {170, 155, 52, 21}, QStringLiteral("&DELETE"), QStringLiteral("DELETE") + tplHint);
    qGoBtn = Btn(g, "qGoBtn", {226, 155, 45, 21}, QStringLiteral("&Go!"), QStringLiteral("vykoná zadaný SQL příkaz"));
    Bold(qGoBtn);
    saveHistBtn = Btn(g, "saveHistBtn", {273, 155, 24, 21}, WingdingsText(QStringLiteral("=")),
                      QStringLiteral("Uložit použitý dotaz do souboru historie"));

    convGB = Make<QGroupBox>(g, "convGB", {6, 178, 202, 52},
                             QStringLiteral("Převod DT/REAL nebo INT/HEX/BIN (dvojklik zapíše poslední zachycenou "
                                            "hodnotu z mřížky, odpovídá-li typ)"));
    convGB->setTitle(QStringLiteral(" type &conversion "));
    convE = Make<QLineEdit>(convGB, "convE", {6, 22, 102, 21},
                            QStringLiteral("konvertovaný řetězec (ddddd.ttttt * DMY HM * int32 * hex) - dvojklik maže obsah"));
    convE->setAlignment(Qt::AlignCenter);
    const QString convGlyph = WebdingsText(QStringLiteral("4"));
    conv_dtrBtn = Btn(convGB, "conv_dtrBtn", {111, 22, 17, 21}, convGlyph, QStringLiteral("převod DMY HM > DDDDD.TTTTT"));
    conv_rdtBtn = Btn(convGB, "conv_rdtBtn", {128, 22, 17, 21}, convGlyph, QStringLiteral("převod DDDDD.TTTTT > DMY HM"));
    conv_i32hBtn = Btn(convGB, "conv_i32hBtn", {145, 22, 17, 21}, convGlyph, QStringLiteral("převod INT32 > HEX"));
    conv_hi32Btn = Btn(convGB, "conv_hi32Btn", {162, 22, 17, 21}, convGlyph, QStringLiteral("převod HEX > INT32"));
    conv_i32bBtn = Btn(convGB, "conv_i32bBtn", {179, 22, 17, 21}, convGlyph,
                       QStringLiteral("převod INT32 > delimited BIN (ShowMessage)"));
    clipBtn = Btn(g, "clipBtn", {212, 207, 24, 21}, WingdingsText(QStringLiteral(",")),
                  QStringLiteral("Nahrát název poslední vybrané položky do schránky"));

    // Table browser.
    tblChLB = Make<QListWidget>(g, "tblChLB", {303, 17, 135, 158}, QStringLiteral("Seznam položek"));
    // The table grid is later bound to the data module's table data set by BindDataModule.
    tblGrid = Grid<platform::ui::DataGrid>(g, "tblGrid", {444, 17, 326, 158},
                                           QStringLiteral("přímý přístup k vybrané tabulce"));
    tblNvg = Make<platform::ui::Navigator>(g, "tblNvg", {445, 181, 180, 21});
    tSearchE = Make<QLineEdit>(g, "tSearchE", {631, 181, 141, 21}, QStringLiteral("vyhledávaný text"));
    tFilterE = Make<QLineEdit>(g, "tFilterE", {444, 207, 226, 21}, QStringLiteral("Nastavení filtru  (dvojklik = deaktivace)"));
    tFilterBtn = Btn(g, "tFilterBtn", {680, 207, 25, 21}, WebdingsText(QStringLiteral("6")), QStringLiteral("použít filtr"));
    tSearchBtn = Btn(g, "tSearchBtn", {711, 207, 27, 21}, QStringLiteral("&?"),
                     QStringLiteral("najít hledaný text v tabulce výsledků"));
    Bold(tSearchBtn);
    sSearchBtn = Btn(g, "sSearchBtn", {743, 207, 27, 21}, QStringLiteral("S&eS"),
                     QStringLiteral("prohledat všechny uživatelské tabulky v databázi"));
    Bold(sSearchBtn);
    tblSB = new TStatusPanels({296}, g);
    tblSB->setObjectName(QStringLiteral("tblSB"));
    tblSB->setGeometry(2, 234, 771, 21);
    tblSB->SetPanelText(0, QStringLiteral("IDLE"));
}

void TkskForm::buildQueryArea(QWidget* c)
{
    // The query box sits at y=260, just below the 257-high top row. That is why FormResize pins
    // the client at 257 while the box is hidden and subtracts 260 for its height when shown.
    queryGB = Make<QGroupBox>(c, "queryGB", {0, 260, 894, 181}, QStringLiteral("oblast SQL příkazů (query)"));
    queryGB->setTitle(QStringLiteral(" &query "));
    queryGB->setFont(KskQueryFont());
    QWidget* g = queryGB;
    // The grid's 111 height and the box's 181 height are the values FormResize restores when the
    // area is hidden.
    qGrid = Grid<platform::ui::DataGrid>(g, "qGrid", {9, 16, 876, 111}, QStringLiteral("výsledky SQL dotazu (query)"));
    qNvg = Make<platform::ui::Navigator>(g, "qNvg", {9, 131, 180, 21});
    qEditChB = ChB(g, "qEditChB", {195, 133, 48, 17}, QStringLiteral("editQ"),
                   QStringLiteral("povolit edici výsledků dotazu (doporučeno jen v nutných případech)"));
    qAutoSumChB = ChB(g, "qAutoSumChB", {245, 133, 42, 17}, QStringLiteral("aCS"),
                      QStringLiteral("Povolit automatický součet aktivního sloupce (při větším objemu vybraných dat a "
                                     "vzdáleném připojení může výrazně zpomalit práci)"));
    qFilterE = Make<QLineEdit>(g, "qFilterE", {290, 131, 200, 21}, QStringLiteral("Nastavení filtru  (dvojklik = deaktivace)"));
    qFilterBtn = Btn(g, "qFilterBtn", {494, 131, 25, 21}, WebdingsText(QStringLiteral("6")), QStringLiteral("použít filtr"));
    qSearchE = Make<QLineEdit>(g, "qSearchE", {525, 131, 141, 21}, QStringLiteral("vyhledávaný text"));
    qSearchBtn = Btn(g, "qSearchBtn", {670, 131, 27, 21}, QStringLiteral("&?"),
                     QStringLiteral("najít hledaný text v tabulce výsledků"));
    Bold(qSearchBtn);
    qXMLBtn = Btn(g, "qXMLBtn", {703, 131, 45, 21}, QStringLiteral("X&ML"),
                  QStringLiteral("export výsledků SQL dotazu do souboru typu XML"));
    qExpBtn = Btn(g, "qExpBtn", {752, 131, 45, 21}, QStringLiteral("&CSV"),
                  QStringLiteral("export výsledků SQL dotazu do souboru typu CSV (zdroj MS Excel)"));
    sqlInListChB = ChB(g, "sqlInListChB", {801, 133, 62, 17}, QStringLiteral("asInList"),
                       QStringLiteral("ukládat exportované záznamy jako SQL IN LIST (hodnoty v apostrofech, oddělené "
                                      "čárkou)"));
    qcloseBtn = Btn(g, "qcloseBtn", {865, 131, 21, 21}, WebdingsText(QStringLiteral("x")), QStringLiteral("zavřít query"));
    querySB = new TStatusPanels({590}, g);
    querySB->setObjectName(QStringLiteral("querySB"));
    querySB->setGeometry(2, 158, 890, 21);
    querySB->SetPanelText(0, QStringLiteral("IDLE"));
}

void TkskForm::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("ksxMenu"));
    // The menu is kept inside the window, so its height counts in MenuHeight and in the outer
    // size.
    bar->setNativeMenuBar(false);
    exitMItem = bar->addAction(QStringLiteral("e&Xit"));
    exitMItem->setObjectName(QStringLiteral("exitMItem"));
    toolsMItem = bar->addMenu(QStringLiteral("&Tools and info"));
    toolsMItem->setObjectName(QStringLiteral("toolsMItem"));
    ghelpMItem = toolsMItem->addAction(QStringLiteral("&KesHelp"));
    ghelpMItem->setObjectName(QStringLiteral("ghelpMItem"));
    ghelpMItem->setShortcut(QKeySequence(Qt::Key_F1));
    gHistoryMItem = toolsMItem->addAction(QStringLiteral("&Historie"));
    gHistoryMItem->setObjectName(QStringLiteral("gHistoryMItem"));
    gHistoryMItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    N1 = toolsMItem->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    tProviderMItem = toolsMItem->addMenu(QStringLiteral("MS SQL &provider..."));
    tProviderMItem->setObjectName(QStringLiteral("tProviderMItem"));
    tProviderMItem->menuAction()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The exclusive group keeps only one provider item checked at a time and sends every click to
    // tpXMItemClick with the clicked item.
    providerGroup = new QActionGroup(this);
    providerGroup->setExclusive(true);
    tpOLEDBMItem = tProviderMItem->addAction(QStringLiteral("OLE DB"));
    tpOLEDBMItem->setObjectName(QStringLiteral("tpOLEDBMItem"));
    tpNC10MItem = tProviderMItem->addAction(QStringLiteral("NCL 10"));
    tpNC10MItem->setObjectName(QStringLiteral("tpNC10MItem"));
    for (QAction* a : {tpOLEDBMItem, tpNC10MItem}) {
        a->setCheckable(true);
        providerGroup->addAction(a);
    }
    songbaseMItem = toolsMItem->addAction(QStringLiteral("&SongBase editor"));
    songbaseMItem->setObjectName(QStringLiteral("songbaseMItem"));
    songbaseMItem->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
}

void TkskForm::wireCore()
{
    // Every command handler goes through Guard, as the event-driven calls further down go through
    // Guarded.
    connect(exitMItem, &QAction::triggered, this, Guard([this](bool) { exitMItemClick(); }));
    connect(ghelpMItem, &QAction::triggered, this, Guard([this](bool) { ghelpMItemClick(); }));
    connect(songbaseMItem, &QAction::triggered, this, Guard([this](bool) { songbaseMItemClick(); }));
    connect(providerGroup, &QActionGroup::triggered, this, Guard([this](QAction* a) { tpXMItemClick(a); }));
    connect(importBtn, &QPushButton::clicked, this, Guard([this](bool) { importBtnClick(); }));
    connect(pswdBtn, &QPushButton::clicked, this, Guard([this](bool) { pswdBtnClick(); }));
    connect(dbaseRG, &TRadioGroup::clicked, this, Guard([this](int) { dbaseRGClick(); }));
}

// The table grid and navigator use dm.ksxTbl itself, while ksxQuery is the form's own data set
// running on dm.kskConnect. Until this runs, tblDS stays null, which is why the handlers test it.
void TkskForm::BindDataModule(TDM& dm)
{
    dm_ = &dm;
    tblDS = &dm.ksxTbl;
    tblGrid->SetDataSet(tblDS);
    tblNvg->SetDataSet(tblDS);
    ksxQuery.SetConnection(&dm.kskConnect);
}

// Undoes BindDataModule in reverse. The query closes before its connection is dropped, and the
// grid and navigator let go of the data set before tblDS is cleared.
void TkskForm::ReleaseDataModule()
{
    ksxQuery.Close();
    ksxQuery.SetConnection(nullptr);
    tblGrid->SetDataSet(nullptr);
    tblNvg->SetDataSet(nullptr);
    tblDS = nullptr;
    dm_ = nullptr;
}

// ---- window style and client size ----

void TkskForm::SetCompactStyle()
{
    // Compact style fixes the window at the size of its visible controls. While autoSize_ is set,
    // eventFilter and FormResize keep refitting it.
    sizeable_ = false;
    autoSize_ = true;
    fitToControls();
}

void TkskForm::SetSizeableStyle()
{
    sizeable_ = true;
    autoSize_ = false;
    // Sizeable style restores the designed 894 width but keeps the current client height.
    applyClientSize(894, ClientHeight());
}

// Client sizes exclude the menu bar, counted at its size hint while shown. With a 19-pixel menu,
// for example, a 460-pixel window has a 441-pixel client.
static int MenuHeight(const QMenuBar* bar) { return bar->isHidden() ? 0 : bar->sizeHint().height(); }

int TkskForm::ClientWidth() const { return width(); }
int TkskForm::ClientHeight() const { return height() - MenuHeight(menuBar()); }
void TkskForm::SetClientWidth(int w) { applyClientSize(w, ClientHeight()); }
void TkskForm::SetClientHeight(int h) { applyClientSize(ClientWidth(), h); }
void TkskForm::SetClientSize(int w, int h) { applyClientSize(w, h); }

void TkskForm::applyClientSize(int w, int h)
{
    // A client size becomes the outer size by adding the menu height.
    const QSize outer(w, h + MenuHeight(menuBar()));
    // Sizeable windows lift any fixed size first, because setFixedSize leaves equal minimum and
    // maximum sizes that would block resize.
    if (sizeable_) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(outer);
    } else {
        setFixedSize(outer); // single border: only the program changes the size
    }
}

// Takes the furthest right and bottom edges of every visible direct child of client_ as the client
// size. For example, with both areas hidden the left column ends at its button row, giving 117 by
// 257 before the menu width is applied.
void TkskForm::fitToControls()
{
    int w = 0, h = 0;
    for (QObject* o : client_->children()) {
        auto* cw = qobject_cast<QWidget*>(o);
        if (!cw || cw->isHidden())
            continue;
        w = std::max(w, cw->geometry().right() + 1);
        h = std::max(h, cw->geometry().bottom() + 1);
    }
    // The menu stays whole (the designed menu wraps instead).
    w = std::max(w, menuBar()->sizeHint().width());
    // Resize events raised while the new size is applied do not start FormResize.
    const bool was = resizing_;
    resizing_ = true;
    applyClientSize(w, h);
    resizing_ = was;
}

void TkskForm::layoutAreas()
{
    // Controls below and right of the grids follow the edges they are anchored to.
    const int tw = tblGB->width();
    tblSB->setGeometry(2, tblGB->height() - 23, tw - 4, 21);
    // dx is how much wider the table box is than its designed 775. At a 1000 client width the box
    // is 881 wide, dx is 106, and tSearchE moves to x=737.
    const int dx = tw - 775;
    tSearchE->move(631 + dx, 181);
    tFilterE->resize(226 + dx, 21);
    tFilterBtn->move(680 + dx, 207);
    tSearchBtn->move(711 + dx, 207);
    sSearchBtn->move(743 + dx, 207);

    const int qw = queryGB->width(), qh = queryGB->height();
    // Query controls stay 50 pixels above the box bottom, so at the designed height 181 the row is
    // 131, their designed y. The check boxes sit 2 lower, and qdx shifts the right-hand group as
    // dx does above.
    const int row = qh - 50, qdx = qw - 894;
    for (QWidget* w : std::initializer_list<QWidget*>{qNvg, qFilterE, qFilterBtn, qSearchE, qSearchBtn})
        w->move(w->x(), row);
    for (QWidget* w : std::initializer_list<QWidget*>{qEditChB, qAutoSumChB})
        w->move(w->x(), row + 2);
    qXMLBtn->move(703 + qdx, row);
    qExpBtn->move(752 + qdx, row);
    sqlInListChB->move(801 + qdx, row + 2);
    qcloseBtn->move(865 + qdx, row);
    querySB->setGeometry(2, qh - 23, qw - 4, 21);
}

void TkskForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // Resizes the program makes itself, while resizing_ is set, skip FormResize so they do not
    // recurse.
    if (!resizing_)
        Guarded([this] { FormResize(); });
}

void TkskForm::setVisible(bool visible)
{
    // The first showing activates the window, also where no window manager does.
    if (visible && Wb().firstActivation)
        Guarded([this] { FormActivate(); });
    // FormActivate runs before the base call, so it sets up the widgets while the window is still
    // hidden.
    QMainWindow::setVisible(visible);
}

void TkskForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
}

void TkskForm::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Every activation calls FormActivate, which returns at once after the first time.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Guarded([this] { FormActivate(); });
}

bool TkskForm::eventFilter(QObject* watched, QEvent* e)
{
    // Leaving the password edit runs pswdEExit.
    if (watched == pswdE && e->type() == QEvent::FocusOut)
        Guarded([this] { pswdEExit(); });
    // In compact style, a direct child of the client being shown or hidden refits the window,
    // except while a resize the program started is still in progress.
    if (autoSize_ && !resizing_ && watched->parent() == client_ &&
        (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
        fitToControls();
    return QMainWindow::eventFilter(watched, e);
}
