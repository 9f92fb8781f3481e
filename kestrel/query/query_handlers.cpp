// The query area of the main window: running the editor's statement and the result view.
#include "kestrel/core/ksk_form.h"
#include "kestrel/core/status_panels.h"
#include "kestrel/core/workbench_state.h"
#include "kestrel/query/query_runner.h"
#include "kestrel/query/query_view.h"
#include "kestrel/query/statement_safety.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/navigator.h"
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using platform::ui::Guarded;
using platform::ui::NavButton;

namespace {

// Client heights of the main window with the result group shown and without it. qGoBtnClick picks
// one of them at its end.
constexpr int kHeightWithResult = 441;
constexpr int kHeightTablesOnly = 257;

// Click, double click and focus leaving of the SQL editor.
class MemoEvents : public QObject {
public:
    // Parented to the form, so the form owns and deletes the filter.
    MemoEvents(TkskForm* form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Mouse events go to the editor's viewport, not to the editor itself, which is why the
        // filter is installed on both.
        if (watched == form_->qMemo->viewport()) {
            // A click disables Go until focus leaves the editor. qMemoExit then enables it again
            // if there is text.
            if (e->type() == QEvent::MouseButtonRelease)
                Guarded([this] { form_->qMemoClick(); });
            else if (e->type() == QEvent::MouseButtonDblClick) {
                Guarded([this] { form_->qMemoDblClick(); });
                return true; // the editor was cleared: no word to select
            }
        } else if (watched == form_->qMemo && e->type() == QEvent::FocusOut) {
            // Losing focus to another window or to a popup such as a context menu does not count
            // as leaving the editor, so Go keeps its state.
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                Guarded([this] { form_->qMemoExit(); });
        }
        // All other events pass through unchanged.
        return false;
    }

private:
    TkskForm* form_;
};

} // namespace

void TkskForm::WireQuery()
{
    using platform::ui::Guard;
    // The grid and the navigator share ksxQuery. The grid stays read-only until the edit check box
    // is checked.
    qGrid->SetDataSet(&ksxQuery);
    qGrid->SetReadOnly(true);
    qNvg->SetDataSet(&ksxQuery);
    qNvg->SetVisibleButtons({NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last, NavButton::Insert,
                             NavButton::Delete, NavButton::Edit, NavButton::Post, NavButton::Cancel});
    qNvg->SetHints(platform::ui::Navigator::DesignedHints());
    // Every navigator button ends in qNvgClick, which refreshes the position panel.
    qNvg->SetClickHandler([this](NavButton) { qNvgClick(); }); // the navigator guards it

    // Tab leaves the editor (and so leads to the run button) instead of typing a tab.
    qMemo->setTabChangesFocus(true);
    // One filter object serves both the editor and its viewport.
    auto* memo = new MemoEvents(this);
    qMemo->installEventFilter(memo);
    qMemo->viewport()->installEventFilter(memo);

    connect(qGoBtn, &QPushButton::clicked, this, Guard([this](bool) { qGoBtnClick(); }));
    // Fires also when the program changes the state, as the designed check box does.
    connect(qEditChB, &QCheckBox::toggled, this, Guard([this](bool) { qEditChBClick(); }));
    connect(qcloseBtn, &QPushButton::clicked, this, Guard([this](bool) { qcloseBtnClick(); }));
    connect(qGrid, &platform::ui::DataGrid::cellClicked, this, Guard([this](int) { qGridCellClick(); }));
}

QStringList TkskForm::QueryEditorLines() const { return EditorLines(qMemo->toPlainText()); }

void TkskForm::qGoBtnClick()
{
    // The previous result is hidden before any check. The two early returns below leave the window
    // height unchanged.
    queryGB->hide();
    const QStringList lines = QueryEditorLines();
    if (lines.isEmpty()) {
        platform::ui::Dialogs().Info(QStringLiteral("Žádné tělo příkazu k dispozici"));
        return;
    }
    // The statement must both be recognised and pass the safety check; either failure gives the
    // same message.
    if (!IsKnownStatement(lines) || !CheckStatementSafety(lines)) {
        platform::ui::Dialogs().Info(QStringLiteral("Příkaz nebyl proveden (chyba..?)"));
        return;
    }

    // The button comes back even when an unexpected error ends the run.
    struct Restore {
        QPushButton* b;
        ~Restore()
        {
            b->setText(QStringLiteral("&Go!"));
            b->setEnabled(true);
        }
    } restore{qGoBtn};
    qGoBtn->setText(QStringLiteral("wait..."));
    qGoBtn->setEnabled(false);
    // The repaint and processEvents calls let "wait..." appear before the statement blocks the
    // event loop.
    qGoBtn->repaint();
    QApplication::processEvents();

    int recordCount = 0;
    qint64 rowsAffected = 0;
    const quint8 code = OpenOrExecMemoQuery(ksxQuery, lines, recordCount, rowsAffected);
    auto& dlg = platform::ui::Dialogs();
    switch (code) {
    case kqrOpenedNone: dlg.Info(QStringLiteral("Zadání nevyhověl žádný záznam...")); break;
    case kqrOpenedOne:
    case kqrOpenedMany:
        // A new result set starts clean: search and filter fields are cleared with their buttons
        // off, edit mode is off with the grid read-only, the remembered grid value and item name
        // are cleared, and saving to history is allowed.
        qSearchE->clear();
        qSearchBtn->setEnabled(false);
        qFilterE->clear();
        qFilterBtn->setEnabled(false);
        qEditChB->setChecked(false);
        qAutoSumChB->setChecked(false);
        qGrid->SetReadOnly(true);
        sqlInListChB->setChecked(false);
        Wb().lastGridValue.clear();
        Wb().lastItemName.clear();
        saveHistBtn->setEnabled(true);
        // The cursor moves to the first record before the position text is built, so the panel
        // matches the grid.
        ksxQuery.First();
        querySB->SetPanelText(0, QueryPositionText(ksxQuery));
        queryGB->show();
        break;
    case kqrExecNone: dlg.Info(QStringLiteral("Nebyly provedeny žádné změny.")); break;
    case kqrExecOne:
    // The affected row count is shown in brackets, for example "OK [3]".
    case kqrExecMany: dlg.Info(QStringLiteral("OK [%1]").arg(rowsAffected)); break;
    case kqrExecNoCount: dlg.Info(QStringLiteral("Spec OK")); break;
    default: break;
    }
    // The window is 441 high only when a result set was opened; statements that only execute use
    // 257.
    const bool shown = code == kqrOpenedOne || code == kqrOpenedMany;
    SetClientHeight(shown ? kHeightWithResult : kHeightTablesOnly);
}

void TkskForm::qMemoClick() { qGoBtn->setEnabled(false); }

void TkskForm::qMemoExit()
{
    // Go is enabled only when the editor yields at least one line, and then it takes the focus.
    qGoBtn->setEnabled(!QueryEditorLines().isEmpty());
    if (qGoBtn->isEnabled())
        qGoBtn->setFocus();
}

void TkskForm::qMemoDblClick()
{
    // A double click empties the editor, so Go and history saving are switched off, and any open
    // result is closed with it.
    qMemo->clear();
    qGoBtn->setEnabled(false);
    saveHistBtn->setEnabled(false);
    if (!queryGB->isHidden())
        qcloseBtnClick();
}

void TkskForm::qEditChBClick() { qGrid->SetReadOnly(!qEditChB->isChecked()); }

void TkskForm::qcloseBtnClick()
{
    queryGB->hide();
    // The query is closed after its group is hidden, then the form lays itself out again.
    ksxQuery.Close();
    FormResize();
}

void TkskForm::qNvgClick()
{
    // With no records the panel shows kNoRecordsText; otherwise it shows the position, with a
    // different suffix when the data set is filtered.
    if (ksxQuery.IsEmpty()) {
        querySB->SetPanelText(0, kNoRecordsText);
        return;
    }
    querySB->SetPanelText(0, QueryPositionText(ksxQuery, ksxQuery.Filtered() ? kSuffixAvailableFiltered
                                                                            : kSuffixAvailable));
}

void TkskForm::qGridCellClick()
{
    auto& wb = Wb();
    // The whole name: a filter built from a cut name would name a column that does not exist.
    wb.qLastField = qGrid->SelectedFieldName();
    // The clicked value is kept both as the last query value and as the last grid value.
    wb.qLastValue = qGrid->SelectedFieldText();
    wb.lastGridValue = wb.qLastValue;
    qFilterE->setText(CellFilterText(wb.qLastField, wb.qLastValue));
    // The filter button is enabled only when a filter text was built from the cell.
    qFilterBtn->setEnabled(!qFilterE->text().isEmpty());
    querySB->SetPanelText(0, QueryPositionText(ksxQuery, ksxQuery.Filtered() ? kSuffixAvailableFiltered
                                                                            : kSuffixAvailable));
}
