/*
 * Builds the SQL Server connection dialog by hand with fixed geometry and wires each control to a
 * guarded handler. Every time the dialog is shown, the authentication controls are cleared and
 * greyed, and picking Windows or SQL authentication then enables the controls that belong to that
 * choice. The connection string is either assembled from the fields by BuildSqlConnString or, once
 * the edit button has opened the direct-edit field, taken as typed there. OK writes sqlConnString
 * and sqlLoginPrompt into the shared workbench state and accepts. Cancel rejects without writing,
 * but the edit button and leaving the direct edit have already written sqlConnString by then.
 */
#include "kestrel/core/sql_dialog.h"
#include "kestrel/core/conn_strings.h"
#include "kestrel/core/labelled_edit.h"
#include "kestrel/core/look.h"
#include "kestrel/core/workbench_state.h"
#include "platform/ui/guard.h"
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

using platform::ui::Guard;
using platform::ui::Guarded;

namespace {

// An auto-exclusive radio button cannot be unchecked while it is checked, so exclusivity is
// switched off for the change and then put back, which leaves no button of the pair checked.
void Uncheck(QRadioButton* rb)
{
    const bool excl = rb->autoExclusive();
    rb->setAutoExclusive(false);
    rb->setChecked(false);
    rb->setAutoExclusive(excl);
}

// Clears the edit as well as disabling it, so a greyed login or password field adds empty text
// when the connection string is built.
void Grey(QLineEdit* e)
{
    e->clear();
    SetFieldColor(e, Color3DLight());
    e->setEnabled(false);
}

// Turning autoDefault off keeps a focused button from becoming the dialog's default, so Enter
// stays with OK, which is made the default below.
QPushButton* Button(QWidget* parent, const QString& name, const QRect& g, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(g);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The window flags give a title bar without the close and other system buttons.
TksxSQLdlg::TksxSQLdlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ksxSQLdlg"));
    setWindowTitle(QStringLiteral("parametry SQL připojení"));
    setFont(KskFont());
    setFixedSize(259, 244);

    asGB = new QGroupBox(this);
    asGB->setObjectName(QStringLiteral("asGB"));
    asGB->setGeometry(0, 0, 259, 244);

    DSEdit = MakeLabelledEdit(asGB, QStringLiteral("DSEdit"), {10, 26, 239, 21}, QStringLiteral("server: "),
                              QStringLiteral("zadej název SQL serveru"));
    CTEdit = MakeLabelledEdit(asGB, QStringLiteral("CTEdit"), {10, 64, 239, 21}, QStringLiteral("dbase:  "),
                              QStringLiteral("zadej název SQL databáze (katalog)"));
    aWinRB = new QRadioButton(QStringLiteral("k ověření použít integrovaný systém &Windows"), asGB);
    aWinRB->setObjectName(QStringLiteral("aWinRB"));
    aWinRB->setGeometry(10, 90, 246, 17); // a little wider than designed: the fall-back font is wider

    wPromptChB = new QCheckBox(QStringLiteral("přihlašovací okno"), asGB);
    wPromptChB->setObjectName(QStringLiteral("wPromptChB"));
    wPromptChB->setGeometry(148, 108, 109, 17);
    wPromptChB->setToolTip(QStringLiteral("zobrazit okno s dotazem na login a heslo"));
    aSqlRB = new QRadioButton(QStringLiteral("ověřit jako &SQL:"), asGB);
    aSqlRB->setObjectName(QStringLiteral("aSqlRB"));
    aSqlRB->setGeometry(10, 140, 99, 17);
    aSqlLoginE = MakeLabelledEdit(asGB, QStringLiteral("aSqlLoginE"), {146, 137, 103, 21}, QStringLiteral("login   "),
                                  QStringLiteral("zadej login SQL uživatele"), LabelAt::Left);
    aSqlPswdE = MakeLabelledEdit(asGB, QStringLiteral("aSqlPswdE"), {146, 159, 103, 21}, QStringLiteral("heslo  "),
                                 QStringLiteral("zadej heslo SQL uživatele"), LabelAt::Left);
    aSqlPswdE->setEchoMode(QLineEdit::Password);
    csEditBtn = Button(asGB, QStringLiteral("csEditBtn"), {10, 186, 130, 25}, QStringLiteral("edit &connection string"));
    cancelBtn = Button(asGB, QStringLiteral("cancelBtn"), {146, 186, 50, 25}, QStringLiteral("zrušit"));
    OKBtn = Button(asGB, QStringLiteral("OKBtn"), {200, 186, 50, 25}, QStringLiteral("&OK"));
    QFont bold = OKBtn->font();
    bold.setBold(true);
    OKBtn->setFont(bold);
    OKBtn->setDefault(true);
    csEditE = new QLineEdit(asGB);
    csEditE->setObjectName(QStringLiteral("csEditE"));
    csEditE->setGeometry(10, 217, 239, 21);
    csEditE->setToolTip(QStringLiteral("CS direct edit"));
    // The dialog watches this edit so that leaving it can copy its text into the state (see
    // eventFilter).
    csEditE->installEventFilter(this);

    connect(aWinRB, &QRadioButton::clicked, this, Guard([this](bool) { aWinRBClick(); }));
    connect(aSqlRB, &QRadioButton::clicked, this, Guard([this](bool) { aSqlRBClick(); }));
    connect(csEditBtn, &QPushButton::clicked, this, Guard([this](bool) { csEditBtnClick(); }));
    connect(OKBtn, &QPushButton::clicked, this, Guard([this](bool) { OKBtnClick(); }));
    connect(cancelBtn, &QPushButton::clicked, this, Guard([this](bool) { cancelBtnClick(); }));
}

// The base handler runs first; FormActivate then runs on every showing, so a reused dialog starts
// again with no authentication chosen.
void TksxSQLdlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Guarded([this] { FormActivate(); });
}

bool TksxSQLdlg::eventFilter(QObject* watched, QEvent* e)
{
    // Only while the field is enabled, that is after the edit button opened it. The event is still
    // passed on to the base filter, so the edit handles its own focus loss as usual.
    if (watched == csEditE && e->type() == QEvent::FocusOut && csEditE->isEnabled())
        Guarded([this] { csEditEExit(); });
    return QDialog::eventFilter(watched, e);
}

// Server and database only get their colour back; their text is not cleared, so values from an
// earlier showing stay.
void TksxSQLdlg::FormActivate()
{
    SetFieldColor(CTEdit, ColorWindow());
    SetFieldColor(DSEdit, ColorWindow());
    ResetAuthControls();
}

void TksxSQLdlg::ResetAuthControls()
{
    Uncheck(aWinRB);
    Uncheck(aSqlRB);
    Grey(aSqlLoginE);
    Grey(aSqlPswdE);
    wPromptChB->setChecked(false);
    wPromptChB->setEnabled(false);
    Grey(csEditE);
}

// Windows authentication needs no SQL login, so those fields are emptied and greyed. The
// login-window box is the one option that applies to this choice, and it starts unchecked.
void TksxSQLdlg::aWinRBClick()
{
    Grey(aSqlLoginE);
    Grey(aSqlPswdE);
    wPromptChB->setEnabled(true);
    wPromptChB->setChecked(false);
    wPromptChB->setFocus();
}

// The reverse of aWinRBClick. Unchecking and disabling the login-window box keeps sqlLoginPrompt
// false for SQL authentication.
void TksxSQLdlg::aSqlRBClick()
{
    for (QLineEdit* e : {aSqlLoginE, aSqlPswdE}) {
        SetFieldColor(e, ColorWindow());
        e->setEnabled(true);
    }
    wPromptChB->setEnabled(false);
    wPromptChB->setChecked(false);
    aSqlLoginE->setFocus();
}

// Writes both state fields. The Windows check decides the form of the string, and greyed fields
// contribute empty text.
void TksxSQLdlg::BuildSqlConnString()
{
    TkskState& wb = Wb();
    // Without a chosen authentication the SQL form is used with empty user and password.
    wb.sqlConnString = SqlDialogConnString(wb.providerKind, aWinRB->isChecked(), DSEdit->text(), CTEdit->text(),
                                           aSqlLoginE->text(), aSqlPswdE->text());
    wb.sqlLoginPrompt = wPromptChB->isChecked();
}

// Shows the built string for hand editing. From now on OK takes the field's text instead of
// rebuilding, so later changes to server, database or authentication do not reach the string
// unless this button is pressed again.
void TksxSQLdlg::csEditBtnClick()
{
    BuildSqlConnString();
    csEditE->setText(Wb().sqlConnString);
    SetFieldColor(csEditE, ColorWindow());
    csEditE->setEnabled(true);
}

// Copies the hand-edited string into the state, then moves focus to OK so the user can accept at
// once.
void TksxSQLdlg::csEditEExit()
{
    Wb().sqlConnString = csEditE->text();
    OKBtn->setFocus();
}

void TksxSQLdlg::OKBtnClick()
{
    if (csEditE->isEnabled()) {
        // The direct edit was opened: its text is the string, even when OK was reached
        // with the keyboard without leaving the edit.
        Wb().sqlConnString = csEditE->text();
        Wb().sqlLoginPrompt = wPromptChB->isChecked();
    } else {
        BuildSqlConnString();
    }
    // Closes the dialog; the caller reads the state it has just been given.
    done(QDialog::Accepted);
}

// Leaves the workbench state as the earlier handlers left it.
void TksxSQLdlg::cancelBtnClick() { done(QDialog::Rejected); }
