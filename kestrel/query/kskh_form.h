#pragma once
// The query history viewer window (filled in by the history feature).
#include <QDialog>

class TkskhForm : public QDialog {
    Q_OBJECT
public:
    explicit TkskhForm(QWidget* parent = nullptr);
};
