#pragma once
// The data import window (filled in by the import feature).
#include <QDialog>

class TdImpForm : public QDialog {
    Q_OBJECT
public:
    explicit TdImpForm(QWidget* parent = nullptr);
};
