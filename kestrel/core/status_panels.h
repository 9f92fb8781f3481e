#pragma once
// A status bar of panels: fixed widths but the last, which takes the rest.
#include <QFrame>
#include <QList>

class QLabel;

class TStatusPanels : public QFrame {
    Q_OBJECT
public:
    // widths of every panel but the last
    TStatusPanels(const QList<int>& widths, QWidget* parent = nullptr);
    QString PanelText(int i) const;
    void SetPanelText(int i, const QString& text);
    int PanelWidth(int i) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void place();
    QList<int> widths_;
    QList<QLabel*> panels_;
};
