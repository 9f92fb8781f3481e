// The main window's frame: creation, first activation, unlocking, the layout on resize,
// and the exit, help, SongBase, import and provider commands.
#include "kestrel/core/app_objects.h"
#include "kestrel/core/data_module.h"
#include "kestrel/core/help_file.h"
#include "kestrel/core/ksk_form.h"
#include "kestrel/core/modal.h"
#include "kestrel/core/radio_group.h"
#include "kestrel/core/look.h"
#include "kestrel/core/workbench_state.h"
#include "kestrel/import/dimp_form.h"
#include "kestrel/tools/html_view.h"
#include "kestrel/tools/sb_form.h"
#include "platform/os/paths.h"
#include "platform/ui/dialogs.h"
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

using platform::ui::Dialogs;

void TkskForm::FormCreate()
{
    // Starts with an empty table-name list marked as created; the exit command clears the list and
    // resets the flag.
    Wb().tableNames.clear();
    Wb().tableNamesCreated = true;
}

void TkskForm::FormActivate()
{
    TkskState& wb = Wb();
    // The body runs once. The flag is cleared before any widget work, so activation events raised
    // by showing and focusing below return here at once.
    if (!wb.firstActivation)
        return;
    wb.firstActivation = false;
    // -1 matches no radio item, so the first click on any kind is never taken for a repeat of the
    // previous one.
    wb.prevDbaseIndex = -1;

    setWindowTitle(QStringLiteral("OFF"));
    ggImgBW->show();
    ggImgC->hide();
    tblGB->hide();
    queryGB->hide();
    qGauge->hide();

    TblSelCoB->clear();
    TblSelCoB->hide();
    presetCoB->clear();
    presetCoB->setEnabled(false);
    presetCoB->hide();
    SetFieldColor(presetCoB, Color3DLight());

    for (QWidget* b : std::initializer_list<QWidget*>{connectBtn, recTblBtn, refreshBtn, importBtn})
        b->hide();
    wb.exiting = false;
    dbaseRG->SetItemIndex(-1);
    songbaseMItem->setEnabled(false);

    // The conversion panel: an empty edit leaves every conversion button disabled.
    convE->clear();
    for (QWidget* b : std::initializer_list<QWidget*>{conv_dtrBtn, conv_rdtBtn, conv_i32hBtn, conv_hi32Btn, conv_i32bBtn})
        b->setEnabled(false);

    SetCompactStyle();
    // With the access lock on, the radio group stays hidden behind the password edit and Unlock is
    // left to the password path. Otherwise the window unlocks at once.
    if (wb.accessLockOn) {
        setWindowTitle(QStringLiteral("Pswd?"));
        dbaseRG->hide();
        pswdBtn->show();
        pswdE->clear();
        pswdE->show();
        pswdE->setFocus();
    } else {
        Unlock();
    }
}

void TkskForm::Unlock()
{
    setWindowTitle(QStringLiteral("KSK"));
    pswdE->hide();
    pswdBtn->hide();
    dbaseRG->show();
    qGauge->show();
    presetCoB->show();
    (Wb().providerKind == 1 ? tpNC10MItem : tpOLEDBMItem)->setChecked(true);
    FillPresetCoB();
}

void TkskForm::FormResize()
{
    // resizing_ is saved and restored rather than cleared, so the nested resizes from
    // SetClientHeight and fitToControls cannot re-enter this handler through resizeEvent.
    const bool was = resizing_;
    resizing_ = true;
    // With the query area hidden, the client height is pinned at 257, the bottom of the top row.
    // With it shown, the height is at least 441 and the box and grid grow with it. For example, a
    // 500-pixel client gives a 240-pixel box and a 170-pixel grid.
    if (queryGB->isHidden()) {
        if (ClientHeight() != 257)
            SetClientHeight(257);
        queryGB->resize(queryGB->width(), 181);
        qGrid->resize(qGrid->width(), 111);
    } else {
        if (ClientHeight() < 441)
            SetClientHeight(441);
        queryGB->resize(queryGB->width(), ClientHeight() - 260);
        qGrid->resize(qGrid->width(), ClientHeight() - 330);
    }
    if (ClientWidth() < 894)
        SetClientWidth(894);
    const int cw = ClientWidth();
    // Widths follow the client width. At the minimum 894 the table box is 775 wide and its grid
    // 320.
    tblGB->resize(cw - 119, tblGB->height());
    tblGrid->resize(cw - 574, tblGrid->height());
    queryGB->resize(cw, queryGB->height());
    qGrid->resize(cw - 18, qGrid->height());
    layoutAreas();
    resizing_ = was;
    if (autoSize_)
        fitToControls(); // a compact window keeps fitting its controls
}

void TkskForm::exitMItemClick()
{
    TkskState& wb = Wb();
    // On confirmation the state is cleared and the window closes. On refusal, item 4 is selected
    // and processed through dbaseRGClick as if it had been clicked.
    if (Dialogs().Confirm(QStringLiteral("Kestrel: ukončit činnost?"))) {
        wb.exiting = true;
        dbaseRG->SetItemIndex(-1);
        wb.tableNames.clear();
        wb.tableNamesCreated = false;
        ksxQuery.Close();
        if (tblDS)
            tblDS->Close();
        presetCoB->clear();
        qMemo->clear();
        close();
        return;
    }
    dbaseRG->SetItemIndex(4);
    dbaseRGClick();
}

void TkskForm::OpenInHtmlView(const QString& path)
{
    // Both fields are set before ShowModal so they are in place when the viewer opens.
    htmlView->docAddress = path;
    htmlView->showRequest = true;
    ShowModal(*htmlView);
}

void TkskForm::ghelpMItemClick()
{
    const HelpFileChoice help = FindHelpFile(platform::os::CurrentDir());
    // An empty path means neither help file exists, and the message names the local path that was
    // tried.
    if (help.path.isEmpty()) {
        Dialogs().Info(help.message);
        return;
    }
    OpenInHtmlView(help.path);
}

void TkskForm::songbaseMItemClick()
{
    // The reset request is set before each showing, so every opening of the editor asks for it.
    sbForm->resetRequest = true;
    ShowModal(*sbForm);
}

void TkskForm::importBtnClick() { ShowModal(*dImpForm); }

void TkskForm::tpXMItemClick(QAction* sender)
{
    // Only the two provider items change providerKind. The notice that the change applies from the
    // next SQL session appears for any sender.
    if (sender == tpOLEDBMItem) {
        Wb().providerKind = 0;
        tpOLEDBMItem->setChecked(true);
    } else if (sender == tpNC10MItem) {
        Wb().providerKind = 1;
        tpNC10MItem->setChecked(true);
    }
    Dialogs().Info(QStringLiteral("Změna se projeví při další SQL relaci."));
}
