#pragma once
// The HTML help viewer window (filled in by the help viewer feature).
#include <QDialog>
#include <QString>

class ThtmlView : public QDialog {
    Q_OBJECT
public:
    explicit ThtmlView(QWidget* parent = nullptr);
    // The document address and the show flag, set by the opener; the next activation
    // navigates to the address.
    QString docAddress;
    bool showRequest = false;
};
