#pragma once
// The workbench's main window.
#include <QMainWindow>

class TkskForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TkskForm(QWidget* parent = nullptr);
};
