#pragma once
// The workbench's main window. Its declaration stays in this one header; the handlers are
// defined in the folder of the area that owns them (kestrel/core/ for the frame, the
// connection and the access lock; kestrel/tables/, kestrel/query/, kestrel/tools/ ... for
// theirs). An area wires its handlers by a Wire...() call at the end of the constructor.
#include "platform/data/data_set.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/navigator.h"
#include <QMainWindow>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class TDM;
class TRadioGroup;
class TStatusPanels;

class TkskForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TkskForm(QWidget* parent = nullptr);
    ~TkskForm() override;

    // ---- left column ----
    QLabel* ggImgBW;
    QLabel* ggImgC;
    QLineEdit* pswdE;
    QPushButton* pswdBtn;
    TRadioGroup* dbaseRG;
    QProgressBar* qGauge;
    QComboBox* presetCoB;
    QComboBox* TblSelCoB;
    QPushButton* connectBtn;
    QPushButton* recTblBtn;
    QPushButton* refreshBtn;
    QPushButton* importBtn;

    // ---- "data direct" area ----
    QGroupBox* tblGB;
    QPlainTextEdit* qMemo;
    QPushButton* qtSelectBtn;
    QPushButton* qtUpdateBtn;
    QPushButton* qtInsertBtn;
    QPushButton* qtDeleteBtn;
    QPushButton* qGoBtn;
    QPushButton* saveHistBtn;
    QGroupBox* convGB;
    QLineEdit* convE;
    QPushButton* conv_dtrBtn;
    QPushButton* conv_rdtBtn;
    QPushButton* conv_i32hBtn;
    QPushButton* conv_hi32Btn;
    QPushButton* conv_i32bBtn;
    QPushButton* clipBtn;
    QListWidget* tblChLB;
    platform::ui::DataGrid* tblGrid; // shows tblDS (ksxTbl)
    platform::ui::Navigator* tblNvg; // navigator on tblDS
    QLineEdit* tSearchE;
    QLineEdit* tFilterE;
    QPushButton* tFilterBtn;
    QPushButton* tSearchBtn;
    QPushButton* sSearchBtn;
    TStatusPanels* tblSB;

    // ---- query area ----
    QGroupBox* queryGB;
    platform::ui::DataGrid* qGrid;  // shows QDS (ksxQuery)
    platform::ui::Navigator* qNvg;  // navigator on QDS
    QCheckBox* qEditChB;
    QCheckBox* qAutoSumChB;
    QLineEdit* qFilterE;
    QPushButton* qFilterBtn;
    QLineEdit* qSearchE;
    QPushButton* qSearchBtn;
    QPushButton* qXMLBtn;
    QPushButton* qExpBtn;
    QCheckBox* sqlInListChB;
    QPushButton* qcloseBtn;
    TStatusPanels* querySB;

    // ---- main menu ksxMenu ----
    QAction* exitMItem;
    QMenu* toolsMItem;
    QAction* ghelpMItem;
    QAction* gHistoryMItem;
    QAction* N1;
    QMenu* tProviderMItem;
    QActionGroup* providerGroup;
    QAction* tpOLEDBMItem;
    QAction* tpNC10MItem;
    QAction* songbaseMItem;

    // ---- data ----
    platform::data::DataSet ksxQuery;            // the query result, on DM->kskConnect
    platform::data::DataSet* tblDS = nullptr;    // the table source: DM->ksxTbl

    // Binds ksxQuery and tblDS to the data module (start-up, after DM exists).
    void BindDataModule(TDM& dm);
    void ReleaseDataModule();

    // ---- frame (kestrel/core/frame_handlers.cpp) ----
    void FormCreate();
    void FormActivate();
    void Unlock();
    void FormResize();
    void exitMItemClick();
    void ghelpMItemClick();
    void songbaseMItemClick();
    void importBtnClick();
    void tpXMItemClick(QAction* sender);
    // Opens a file in the HTML viewer: path, load request, modal.
    void OpenInHtmlView(const QString& path);

    // ---- access lock (kestrel/core/access_lock.cpp) ----
    void pswdEExit();
    void pswdBtnClick();

    // ---- connection column (kestrel/core/dbase_handlers.cpp) ----
    void dbaseRGClick();
    // Fills presetCoB with the presets' names in list order and enables it.
    void FillPresetCoB();

    // ---- connecting and the table browser (kestrel/tables/) ----
    void connectBtnClick();
    void presetCoBSelect();
    void refreshBtnClick();
    void recTblBtnClick();
    void ListTables();
    void TblSelCoBSelect();
    void tblGridCellClick(int column);
    void tblNvgClick(platform::ui::NavButton button);
    void tblChLBClick();
    void tblChLBDblClick();
    void clipBtnClick();
    void WireTables();

    // ---- query area (kestrel/query/query_handlers.cpp) ----
    void WireQuery();
    QStringList QueryEditorLines() const;
    void qGoBtnClick();
    void qMemoClick();
    void qMemoDblClick();
    void qMemoExit();
    void qEditChBClick();
    void qcloseBtnClick();
    void qNvgClick();
    void qGridCellClick();

    // ---- window style and client size ----
    // Compact: single border, auto-size on (the window fits its visible controls).
    void SetCompactStyle();
    // Resizable: sizeable border, auto-size off, client width 894.
    void SetSizeableStyle();
    bool IsSizeable() const { return sizeable_; }
    bool AutoSizeOn() const { return autoSize_; }
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int w);
    void SetClientHeight(int h);
    void SetClientSize(int w, int h);

    // The first showing runs the first activation just before the window appears, so that
    // no control of the design state is ever seen.
    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildLeftColumn(QWidget* client);
    void buildTableArea(QWidget* client);
    void buildQueryArea(QWidget* client);
    void buildMenu();
    void wireCore();
    void layoutAreas();
    void applyClientSize(int w, int h);
    void fitToControls();

    QWidget* client_ = nullptr;
    TDM* dm_ = nullptr;
    bool sizeable_ = false;
    bool autoSize_ = false;
    bool resizing_ = false;
};
