#pragma once
// The mixer's main window.
#include <QMainWindow>

class TtbForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TtbForm(QWidget* parent = nullptr);
};
