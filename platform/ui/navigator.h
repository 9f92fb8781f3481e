#pragma once
// The record navigator: buttons first, prior, next, last, insert, delete, edit, post, cancel
// and refresh acting on a data set, enabled by its state; the visible buttons and the hints
// are set by the form; after an action the click handler hears which button it was.
#include "platform/data/data_set.h"
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>

namespace platform::ui {

enum class NavButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
constexpr int kNavButtonCount = 10;

class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    void SetDataSet(platform::data::DataSet* ds);
    platform::data::DataSet* dataSet() const { return ds_; }

    // The buttons shown, in the fixed order above.
    void SetVisibleButtons(const QList<NavButton>& buttons);
    bool IsButtonVisible(NavButton b) const;
    // Hints in button order (missing entries keep the standard hints).
    void SetHints(const QStringList& hints);
    QString Hint(NavButton b) const;
    static QStringList StandardHints();
    // "první záznam", ..., "zrušit edici": the hints the programs' navigators carry.
    static QStringList DesignedHints();
    // Asks before deleting (on by default).
    void SetConfirmDelete(bool on) { confirmDelete_ = on; }

    // Called after a button's action has been done (not when the action failed).
    void SetClickHandler(std::function<void(NavButton)> handler) { onClick_ = std::move(handler); }

    // Presses a button as a click does: the action (an error goes to the default error box),
    // then the click handler. Returns false when the action failed or the button is disabled.
    bool Press(NavButton b);
    bool IsButtonEnabled(NavButton b) const;
    QToolButton* button(NavButton b) const { return buttons_[size_t(b)]; }

signals:
    void clicked(platform::ui::NavButton button);

private:
    void updateButtons();
    void act(NavButton b);
    QPointer<platform::data::DataSet> ds_;
    std::array<QToolButton*, kNavButtonCount> buttons_{};
    std::function<void(NavButton)> onClick_;
    bool confirmDelete_ = true;
};

} // namespace platform::ui
