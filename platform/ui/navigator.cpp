/*
 * Builds a row of ten tool buttons that move through, edit and refresh a data set. updateButtons
 * recomputes each button's enabled state whenever the data set resets, moves, changes state or
 * changes a row. Press is the single entry point for clicks and tests: it refuses disabled
 * buttons, runs the action under Guarded and refreshes the buttons. Only when the action succeeds
 * does it call the onClick_ callback and emit clicked. Tool tips default to StandardHints and can
 * be replaced with SetHints.
 */
#include "platform/ui/navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include <QHBoxLayout>

namespace platform::ui {

using platform::data::DataSet;
using platform::data::DataSetState;

namespace {
// Indexed by NavButton value, as the constructor pairs symbol i with NavButton(i) and hint i, so
// this order must match the enum and StandardHints.
const char16_t* const kSymbols[kNavButtonCount] = {u"|◀", u"◀", u"▶", u"▶|", u"+", u"−", u"▲", u"✔", u"✖", u"↻"};
}

QStringList Navigator::StandardHints()
{
    return {"First record", "Prior record", "Next record", "Last record", "Insert record",
            "Delete record", "Edit record", "Post edit", "Cancel edit", "Refresh data"};
}

QStringList Navigator::DesignedHints()
{
    // Holds nine entries with no refresh text; when passed to SetHints, the tenth button keeps its
    // standard hint.
    return {QStringLiteral("první záznam"), QStringLiteral("předchozí záznam"), QStringLiteral("následující záznam"),
            QStringLiteral("poslední záznam"), QStringLiteral("vložit záznam"), QStringLiteral("smazat záznam"),
            QStringLiteral("upravit záznam"), QStringLiteral("potvrdit edici"), QStringLiteral("zrušit edici")};
}

Navigator::Navigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QStringList hints = StandardHints();
    for (int i = 0; i < kNavButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf16(kSymbols[i]));
        b->setToolTip(hints[i]);
        b->setAutoRaise(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
        buttons_[size_t(i)] = b;
        const auto which = NavButton(i);
        // Each button captures its own NavButton, so a click goes through Press and its checks.
        connect(b, &QToolButton::clicked, this, [this, which] { Press(which); });
    }
    updateButtons();
}

void Navigator::SetDataSet(DataSet* ds)
{
    // Disconnects every signal from the old data set to this widget before taking the new one.
    if (ds_)
        disconnect(ds_, nullptr, this, nullptr);
    ds_ = ds;
    if (ds) {
        connect(ds, &DataSet::dataReset, this, &Navigator::updateButtons);
        connect(ds, &DataSet::cursorMoved, this, &Navigator::updateButtons);
        connect(ds, &DataSet::stateChanged, this, &Navigator::updateButtons);
        connect(ds, &DataSet::rowChanged, this, &Navigator::updateButtons);
    }
    updateButtons();
}

void Navigator::SetVisibleButtons(const QList<NavButton>& visible)
{
    // Buttons missing from the list are hidden, so an empty list hides all ten.
    for (int i = 0; i < kNavButtonCount; ++i)
        buttons_[size_t(i)]->setVisible(visible.contains(NavButton(i)));
}

// Uses isHidden rather than isVisible, so the answer does not depend on whether the navigator
// itself is shown.
bool Navigator::IsButtonVisible(NavButton b) const { return !buttons_[size_t(b)]->isHidden(); }

void Navigator::SetHints(const QStringList& hints)
{
    const QStringList standard = StandardHints();
    for (int i = 0; i < kNavButtonCount; ++i)
        buttons_[size_t(i)]->setToolTip(i < hints.size() ? hints[i] : standard[i]);
}

QString Navigator::Hint(NavButton b) const { return buttons_[size_t(b)]->toolTip(); }

bool Navigator::IsButtonEnabled(NavButton b) const { return buttons_[size_t(b)]->isEnabled(); }

void Navigator::updateButtons()
{
    const bool active = ds_ && ds_->Active();
    const bool editing = active && (ds_->State() == DataSetState::Edit || ds_->State() == DataSetState::Insert);
    const bool empty = !active || ds_->RecordCount() == 0;
    // A RecNo of 1 or less counts as the start, so First and Prior are disabled on the first
    // record.
    const bool atStart = !active || ds_->Bof() || ds_->RecNo() <= 1;
    // For example, RecNo 3 of 3 records disables Next and Last.
    const bool atEnd = !active || ds_->Eof() || ds_->RecNo() >= ds_->RecordCount();
    // The move buttons need an active data set that is not editing and is away from their end.
    // Post and Cancel are enabled only in Edit or Insert. Insert and Refresh are enabled whenever
    // the data set is active.
    auto set = [&](NavButton b, bool on) { buttons_[size_t(b)]->setEnabled(on); };
    set(NavButton::First, active && !editing && !atStart);
    set(NavButton::Prior, active && !editing && !atStart);
    set(NavButton::Next, active && !editing && !atEnd);
    set(NavButton::Last, active && !editing && !atEnd);
    set(NavButton::Insert, active);
    set(NavButton::Delete, active && !empty);
    set(NavButton::Edit, active && !editing);
    set(NavButton::Post, editing);
    set(NavButton::Cancel, editing);
    set(NavButton::Refresh, active);
}

void Navigator::act(NavButton b)
{
    // Press has already checked ds_, so the dereference never sees a null data set.
    DataSet& ds = *ds_;
    switch (b) {
    case NavButton::First:
        ds.First();
        break;
    case NavButton::Prior:
        ds.Prior();
        break;
    case NavButton::Next:
        ds.Next();
        break;
    case NavButton::Last:
        ds.Last();
        break;
    case NavButton::Insert:
        ds.Insert();
        break;
    case NavButton::Delete:
        // When confirmDelete_ is set, a No answer skips the delete.
        if (!confirmDelete_ || Dialogs().Confirm(QStringLiteral("Delete record?")))
            ds.Delete();
        break;
    case NavButton::Edit:
        ds.Edit();
        break;
    case NavButton::Post:
        ds.Post();
        break;
    case NavButton::Cancel:
        ds.Cancel();
        break;
    case NavButton::Refresh: {
        // Reopens the data set and returns to the same record number, clamped to the new count.
        // For example, record 8 of a set that now holds 5 records lands on 5.
        const int recNo = ds.RecNo();
        ds.Close();
        ds.Open();
        if (recNo > 0 && ds.RecordCount() > 0)
            ds.SetRecNo(std::min(recNo, ds.RecordCount()));
        break;
    }
    }
}

bool Navigator::Press(NavButton b)
{
    // A missing data set or a disabled button does nothing and returns false.
    if (!ds_ || !IsButtonEnabled(b))
        return false;
    const bool ok = Guarded([&] { act(b); });
    // The buttons are refreshed whether or not the action threw.
    updateButtons();
    if (!ok)
        return false;
    // The callback runs under its own guard, so a failure there still lets clicked be emitted and
    // true be returned.
    if (onClick_)
        Guarded([&] { onClick_(b); });
    emit clicked(b);
    return true;
}

} // namespace platform::ui
