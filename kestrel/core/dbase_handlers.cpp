// The database-kind radio group and the preset combo of the left column.
#include "kestrel/core/data_module.h"
#include "kestrel/core/ksk_form.h"
#include "kestrel/core/radio_group.h"
#include "kestrel/core/look.h"
#include "kestrel/core/workbench_state.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

void TkskForm::dbaseRGClick()
{
    TkskState& wb = Wb();
    const int index = dbaseRG->ItemIndex();
    // A click on the kind already chosen while the table area is showing does nothing. Any other
    // click, including one on the same kind while disconnected, resets the window.
    if (!tblGB->isHidden() && index == wb.prevDbaseIndex)
        return; // the kind already connected keeps everything
    wb.prevDbaseIndex = index;
    connectBtn->show();
    // Only items 0 to 3 can connect. The fifth item (index 4) and -1 leave the connect button
    // visible but disabled.
    connectBtn->setEnabled(index >= 0 && index <= 3);
    ggImgBW->show();
    ggImgC->hide();
    // tblDS is null before BindDataModule and after ReleaseDataModule, hence the check.
    if (tblDS)
        tblDS->Close();
    ksxQuery.Close();
    tblGB->hide();
    queryGB->hide();
    qMemo->clear();
    SetCompactStyle();
    setWindowTitle(QStringLiteral("OFF"));
    recTblBtn->setEnabled(false);
    refreshBtn->setEnabled(false);
    importBtn->setEnabled(false);
    presetCoB->setEnabled(false);
    SetFieldColor(presetCoB, Color3DLight());
    tblChLB->clear();
    TblSelCoB->clear();
    TblSelCoB->hide();
    // Back in the disconnected state: the presets are offered again.
    FillPresetCoB();
}

void TkskForm::FillPresetCoB()
{
    presetCoB->clear();
    for (const TkskPresetRec& p : Wb().presetList)
        presetCoB->addItem(p.presetName);
    // No preset is preselected, so the user must pick one. The combo is enabled and given the
    // window colour only when the list holds at least one preset.
    presetCoB->setCurrentIndex(-1);
    const bool any = presetCoB->count() > 0;
    presetCoB->setEnabled(any);
    SetFieldColor(presetCoB, any ? ColorWindow() : Color3DLight());
}
