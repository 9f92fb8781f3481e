/*
 * Keeps the radio items' exclusivity and index in the group itself rather than in Qt's
 * auto-exclusive handling. SetItemIndex checks at most one item without signals, and a user's
 * click goes through SetItemIndex before clicked() is emitted. place() lays the items out again
 * whenever the size, contents margins, font or style change.
 */
#include "kestrel/core/radio_group.h"
#include <QEvent>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {}

void TRadioGroup::SetItems(const QStringList& captions)
{
    // Replacing the items also resets the index to -1, so no stale index points into the new list.
    qDeleteAll(items_);
    items_.clear();
    index_ = -1;
    for (const QString& c : captions) {
        auto* rb = new QRadioButton(c, this);
        // With auto-exclusivity off, a click on the checked item would uncheck it. SetItemIndex
        // then checks it again.
        rb->setAutoExclusive(false);
        const int i = int(items_.size());
        connect(rb, &QRadioButton::clicked, this, [this, i](bool) {
            const bool changed = index_ != i;
            SetItemIndex(i);
            if (changed)
                emit clicked(i);
        });
        items_ << rb;
        rb->show();
    }
    place();
}

int TRadioGroup::ItemIndex() const { return index_; }

void TRadioGroup::SetItemIndex(int index)
{
    // Any out-of-range index, negative or too large, becomes -1, and no item is checked.
    index_ = index >= 0 && index < items_.size() ? index : -1;
    for (int i = 0; i < items_.size(); ++i) {
        // Blocking the item's signals means that setting the index from code emits nothing.
        const QSignalBlocker block(items_[i]);
        items_[i]->setChecked(i == index);
    }
}

void TRadioGroup::resizeEvent(QResizeEvent* e)
{
    QGroupBox::resizeEvent(e);
    place();
}

void TRadioGroup::changeEvent(QEvent* e)
{
    QGroupBox::changeEvent(e);
    if (e->type() == QEvent::ContentsRectChange || e->type() == QEvent::FontChange ||
        e->type() == QEvent::StyleChange)
        place();
}

void TRadioGroup::place()
{
    // Items share the height under the caption evenly, as the designed group lays them out.
    if (items_.isEmpty())
        return;
    const QRect area = contentsRect().adjusted(3, 0, -1, -2);
    const double step = double(area.height()) / double(items_.size());
    for (int i = 0; i < items_.size(); ++i) {
        // Each item's 17-pixel row is centred in its share of the height. With 60 pixels and 3
        // items, the step is 20 and the rows start at offsets 1, 21 and 41.
        const int y = area.top() + int(step * i + (step - 17) / 2);
        items_[i]->setGeometry(area.left(), y, area.width(), 17);
    }
}
