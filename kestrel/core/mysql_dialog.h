#pragma once
// The MySQL connection dialog: its six fields build the string into mySqlConnString of the
// workbench state. What was typed stays for the next opening.
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

class TksxMySQLdlg : public QDialog {
    Q_OBJECT
public:
    explicit TksxMySQLdlg(QWidget* parent = nullptr);

    QGroupBox* mysGB;
    QLineEdit* MySEdit;
    QLineEdit* MyDEdit;
    QLineEdit* MyUEdit;
    QLineEdit* MyPEdit;
    QLineEdit* MyIEdit;
    QLineEdit* MyPortEdit;
    QPushButton* cancelBtn;
    QPushButton* OKBtn;

    void OKBtnClick();
    void cancelBtnClick();
};
