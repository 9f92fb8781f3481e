/*
 * Builds the fixed-size MySQL connection dialog in code. It has six labelled edits in a group box
 * that fills the window, and two buttons. The edits are 38 pixels apart, each with its label
 * above. OK turns the six texts into a connection string in the workbench state and closes with
 * Accepted. Cancel closes with Rejected and leaves that state unchanged. Callers read the outcome
 * from the dialog's result, for example through ShowModal.
 */
#include "kestrel/core/mysql_dialog.h"
#include "kestrel/core/conn_strings.h"
#include "kestrel/core/labelled_edit.h"
#include "kestrel/core/look.h"
#include "kestrel/core/workbench_state.h"
#include "platform/ui/guard.h"
#include <QGroupBox>
#include <QPushButton>

using platform::ui::Guard;

TksxMySQLdlg::TksxMySQLdlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ksxMySQLdlg"));
    setWindowTitle(QStringLiteral("parametry MySQL připojení"));
    setFont(KskFont());
    // The group box and all child geometries are absolute, so this size and the coordinates below
    // must change together.
    setFixedSize(259, 245);

    mysGB = new QGroupBox(this);
    mysGB->setObjectName(QStringLiteral("mysGB"));
    mysGB->setGeometry(0, 0, 259, 245);
    MySEdit = MakeLabelledEdit(mysGB, QStringLiteral("MySEdit"), {10, 26, 239, 21}, QStringLiteral("server: "),
                               QStringLiteral("zadej cestu k MySQL serveru"));
    MyDEdit = MakeLabelledEdit(mysGB, QStringLiteral("MyDEdit"), {10, 64, 239, 21}, QStringLiteral("dbase:  "),
                               QStringLiteral("zadej název MySQL databáze"));
    MyUEdit = MakeLabelledEdit(mysGB, QStringLiteral("MyUEdit"), {10, 102, 239, 21}, QStringLiteral("login (UID): "),
                               QStringLiteral("zadej login uživatele (UID)"));
    MyPEdit = MakeLabelledEdit(mysGB, QStringLiteral("MyPEdit"), {10, 140, 239, 21}, QStringLiteral("heslo:  "),
                               QStringLiteral("zadej heslo"));
    // Masks the typed password. The text still reaches the connection string in full.
    MyPEdit->setEchoMode(QLineEdit::Password);
    MyIEdit = MakeLabelledEdit(mysGB, QStringLiteral("MyIEdit"), {10, 178, 239, 21},
                               QStringLiteral("výchozí katalog: "),
                               QStringLiteral("zadej výchozí katalog zvolené databáze"));
    // The port edit is narrow so that the two buttons fit on its row, at y 212, to its right.
    MyPortEdit = MakeLabelledEdit(mysGB, QStringLiteral("MyPortEdit"), {10, 216, 57, 21}, QStringLiteral("port:  "),
                                  QStringLiteral("zadej port (defaultně 3306)"));
    cancelBtn = new QPushButton(QStringLiteral("zrušit"), mysGB);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    cancelBtn->setGeometry(146, 212, 50, 25);
    // Cancel never becomes the default while focused, and OK is the default, so Enter accepts the
    // dialog.
    cancelBtn->setAutoDefault(false);
    OKBtn = new QPushButton(QStringLiteral("&OK"), mysGB);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(200, 212, 50, 25);
    QFont bold = OKBtn->font();
    bold.setBold(true);
    OKBtn->setFont(bold);
    OKBtn->setDefault(true);

    connect(OKBtn, &QPushButton::clicked, this, Guard([this](bool) { OKBtnClick(); }));
    connect(cancelBtn, &QPushButton::clicked, this, Guard([this](bool) { cancelBtnClick(); }));
}

void TksxMySQLdlg::OKBtnClick()
{
    // The string is stored before done(), so a caller that sees Accepted can read it at once.
    Wb().mySqlConnString = MySqlDialogConnString(MySEdit->text(), MyDEdit->text(), MyUEdit->text(), MyPEdit->text(),
                                                 MyIEdit->text(), MyPortEdit->text());
    done(QDialog::Accepted);
}

void TksxMySQLdlg::cancelBtnClick() { done(QDialog::Rejected); }
