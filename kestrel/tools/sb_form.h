#pragma once
// The SongBase record editor window (filled in by the SongBase feature).
#include <QDialog>

class TsbForm : public QDialog {
    Q_OBJECT
public:
    explicit TsbForm(QWidget* parent = nullptr);
    // Set by the opener: rebind the fields on the next activation.
    bool resetRequest = false;
};
