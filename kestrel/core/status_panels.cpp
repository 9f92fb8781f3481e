/*
 * Lays out a row of plain-text sunken QLabel panels inside a frame, one for each given width plus
 * one more that takes whatever width is left. The layout is redone on every resize.
 */
#include "kestrel/core/status_panels.h"
#include <QLabel>

TStatusPanels::TStatusPanels(const QList<int>& widths, QWidget* parent) : QFrame(parent), widths_(widths)
{
    // The <= makes one panel more than there are widths; for example, widths {100, 60} give three
    // panels.
    for (int i = 0; i <= widths.size(); ++i) {
        auto* l = new QLabel(this);
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setIndent(2);
        l->setTextFormat(Qt::PlainText);
        panels_ << l;
    }
    place();
}

QString TStatusPanels::PanelText(int i) const
{
    // QList::value returns a null pointer for an index out of range, so a wrong index reads as
    // empty text here and as width 0 below.
    const QLabel* l = panels_.value(i);
    return l ? l->text() : QString();
}

void TStatusPanels::SetPanelText(int i, const QString& text)
{
    if (QLabel* l = panels_.value(i))
        l->setText(text);
}

int TStatusPanels::PanelWidth(int i) const
{
    const QLabel* l = panels_.value(i);
    return l ? l->width() : 0;
}

void TStatusPanels::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    place();
}

void TStatusPanels::place()
{
    int x = 0;
    for (int i = 0; i < panels_.size(); ++i) {
        // For example, with a frame 300 wide and widths {100, 60}, the panels start at 0, 100 and
        // 160, and the last is 140 wide. If the fixed widths exceed the frame, the last panel gets
        // width 0.
        const int w = i < widths_.size() ? widths_[i] : std::max(0, width() - x);
        panels_[i]->setGeometry(x, 0, w, height());
        x += w;
    }
}
