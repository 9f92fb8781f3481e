#pragma once
// The SQL Server connection dialog: server, database, authentication, and the connection
// string built from them (or typed in directly). On OK the caller reads sqlConnString and
// sqlLoginPrompt of the workbench state.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TksxSQLdlg : public QDialog {
    Q_OBJECT
public:
    explicit TksxSQLdlg(QWidget* parent = nullptr);

    QGroupBox* asGB;
    QLineEdit* DSEdit;
    QLineEdit* CTEdit;
    QRadioButton* aWinRB;
    QCheckBox* wPromptChB;
    QRadioButton* aSqlRB;
    QLineEdit* aSqlLoginE;
    QLineEdit* aSqlPswdE;
    QPushButton* csEditBtn;
    QPushButton* cancelBtn;
    QPushButton* OKBtn;
    QLineEdit* csEditE;

    // Handlers.
    void FormActivate();
    void aWinRBClick();
    void aSqlRBClick();
    void csEditBtnClick();
    void csEditEExit();
    void OKBtnClick();
    void cancelBtnClick();

    void ResetAuthControls();
    void BuildSqlConnString();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};
