#pragma once
// A radio group: a captioned box of radio items with an item index (-1 = none). Setting the
// index from code runs no click handling; a user's click on another item emits clicked().
#include <QGroupBox>
#include <QList>
#include <QStringList>

class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    void SetItems(const QStringList& captions);
    int Count() const { return int(items_.size()); }
    QRadioButton* Item(int i) const { return items_.value(i); }
    int ItemIndex() const;
    void SetItemIndex(int index);

signals:
    void clicked(int index);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void place();
    QList<QRadioButton*> items_;
    int index_ = -1;
};
