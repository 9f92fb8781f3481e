/*
 * Drives the MS SQL and MySQL connection dialogs through their widgets and checks the strings they
 * store in Wb(). For the SQL dialog, FormActivate clears the authentication choice but keeps the
 * server and database. OK then builds one of four strings from two inputs: the authentication
 * chosen, and Wb().providerKind (0 selects SQLOLEDB.1, 1 selects SQLNCLI10.1). A direct edit of
 * the string replaces that build until the next activation. The MySQL dialog keeps its fields
 * between openings and builds a single ODBC-style string. In both dialogs, cancel leaves the
 * stored string untouched.
 */
#include "kestrel/core/app_objects.h"
#include "kestrel/core/mysql_dialog.h"
#include "kestrel/core/sql_dialog.h"
#include "kestrel/core/look.h"
#include "kestrel/core/workbench_state.h"
#include "workbench_fixture.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include "kestrel/core/labelled_edit.h"

namespace {

// kS3 and kS5 use integrated security, and kS4 and kS6 use a user ID and password. kS3 and kS4 are
// the provider-0 form with Packet Size.
const QString kS3 = "Persist Security Info=false;Integrated Security=SSPI;Provider=SQLOLEDB.1;Initial Catalog=Sklad;"
                    "Data Source=srv01;Packet Size=4096;Auto Translate=False";
const QString kS4 = "Persist Security Info=true;User ID=ksk;Password=tajne;Provider=SQLOLEDB.1;Initial Catalog=Sklad;"
                    "Data Source=srv01;Packet Size=4096;Auto Translate=False";
// kS5 and kS6 are the provider-1 form: they drop Packet Size and add an empty Initial File Name
// and Server SPN.
const QString kS5 = "Persist Security Info=false;Integrated Security=SSPI;Provider=SQLNCLI10.1;Initial Catalog=Sklad;"
                    "Data Source=srv01;Initial File Name=\"\";Server SPN=\"\";Auto Translate=False";
const QString kS6 = "Persist Security Info=true;User ID=ksk;Password=tajne;Provider=SQLNCLI10.1;Initial Catalog=Sklad;"
                    "Data Source=srv01;Initial File Name=\"\";Server SPN=\"\";Auto Translate=False";

// All three conditions are required, so a field that is disabled but still holds text, or is still
// coloured white, does not count as greyed.
bool Greyed(QLineEdit* e)
{
    return !e->isEnabled() && e->text().isEmpty() && FieldColor(e) == Color3DLight();
}

} // namespace

class SqlDialogTest : public WorkbenchTest {
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // The server and database are filled before FormActivate, so every test starts from an
        // activated dialog and can check that activation keeps them.
        d = ksxSQLdlg;
        d->DSEdit->setText("srv01");
        d->CTEdit->setText("Sklad");
        d->FormActivate();
    }
    // Fills the SQL login and presses OK; returns the dialog's result.
    int Ok()
    {
        // The click's handler has already run when this returns, so result() holds the Accepted or
        // Rejected code that OK set.
        d->OKBtn->click();
        return d->result();
    }
    TksxSQLdlg* d = nullptr;
};

TEST_F(SqlDialogTest, DesignedFrame)
{
    EXPECT_EQ(d->windowTitle(), "parametry SQL připojení");
    EXPECT_EQ(d->size(), QSize(259, 244));
    EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(d->DSEdit->geometry(), QRect(10, 26, 239, 21));
    EXPECT_EQ(EditLabel(d->DSEdit)->text(), "server: ");
    EXPECT_EQ(d->CTEdit->toolTip(), "zadej název SQL databáze (katalog)");
    EXPECT_EQ(d->aWinRB->text(), "k ověření použít integrovaný systém &Windows");
    EXPECT_EQ(d->aSqlRB->geometry(), QRect(10, 140, 99, 17));
    EXPECT_EQ(d->aSqlLoginE->geometry(), QRect(146, 137, 103, 21));
    EXPECT_LT(EditLabel(d->aSqlLoginE)->geometry().right(), 146); // label on the left
    EXPECT_EQ(d->aSqlPswdE->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d->csEditBtn->text(), "edit &connection string");
    EXPECT_EQ(d->csEditE->toolTip(), "CS direct edit");
    EXPECT_TRUE(d->OKBtn->font().bold());
    EXPECT_EQ(d->parentWidget(), kskForm); // centred on the main window
}

TEST_F(SqlDialogTest, ActivationResetsTheAuthenticationButKeepsServerAndDatabase)
{
    // Every authentication control is put into a non-default state and the server field is
    // recoloured, so the checks below can see that activation resets each of them.
    d->aSqlRB->click();
    d->aSqlLoginE->setText("ksk");
    d->aSqlPswdE->setText("tajne");
    d->csEditBtnClick();
    SetFieldColor(d->DSEdit, Color3DLight());
    d->show(); // every showing activates
    // Lets the show and activation handling run before the widgets are inspected.
    QCoreApplication::processEvents();
    EXPECT_FALSE(d->aWinRB->isChecked());
    EXPECT_FALSE(d->aSqlRB->isChecked());
    EXPECT_TRUE(Greyed(d->aSqlLoginE));
    EXPECT_TRUE(Greyed(d->aSqlPswdE));
    EXPECT_TRUE(Greyed(d->csEditE));
    EXPECT_FALSE(d->wPromptChB->isEnabled());
    EXPECT_FALSE(d->wPromptChB->isChecked());
    EXPECT_EQ(d->DSEdit->text(), "srv01");
    EXPECT_EQ(d->CTEdit->text(), "Sklad");
    // Activation restores the server field's colour even though it keeps its text.
    EXPECT_EQ(FieldColor(d->DSEdit), ColorWindow());
    d->hide();
}

TEST_F(SqlDialogTest, WindowsAuthenticationBuildsS3OrS5WithThePrompt)
{
    d->aWinRB->click();
    EXPECT_TRUE(d->wPromptChB->isEnabled());
    EXPECT_FALSE(d->wPromptChB->isChecked());
    // Choosing Windows authentication enables the prompt checkbox and gives it focus, while the
    // SQL login fields stay greyed.
    EXPECT_EQ(d->focusWidget(), d->wPromptChB);
    EXPECT_TRUE(Greyed(d->aSqlLoginE));
    d->wPromptChB->setChecked(true);
    EXPECT_EQ(Ok(), QDialog::Accepted);
    // providerKind is still 0 here, so the Windows choice with the prompt checked gives kS3 with
    // the login prompt on.
    EXPECT_EQ(Wb().sqlConnString, kS3);
    EXPECT_TRUE(Wb().sqlLoginPrompt);

    // Reactivating clears the prompt checkbox, so the provider-1 string kS5 comes with the prompt
    // off.
    Wb().providerKind = 1;
    d->FormActivate();
    d->aWinRB->click();
    Ok();
    EXPECT_EQ(Wb().sqlConnString, kS5);
    EXPECT_FALSE(Wb().sqlLoginPrompt);
}

TEST_F(SqlDialogTest, SqlAuthenticationBuildsS4OrS6)
{
    d->aWinRB->click();
    d->wPromptChB->setChecked(true);
    // Switching to SQL authentication unchecks Windows and also disables and unchecks the prompt,
    // so an earlier prompt choice cannot carry over.
    d->aSqlRB->click();
    EXPECT_FALSE(d->aWinRB->isChecked());
    EXPECT_TRUE(d->aSqlLoginE->isEnabled());
    EXPECT_EQ(FieldColor(d->aSqlLoginE), ColorWindow());
    EXPECT_FALSE(d->wPromptChB->isEnabled());
    EXPECT_FALSE(d->wPromptChB->isChecked());
    EXPECT_EQ(d->focusWidget(), d->aSqlLoginE);
    d->aSqlLoginE->setText("ksk");
    d->aSqlPswdE->setText("tajne");
    Ok();
    EXPECT_EQ(Wb().sqlConnString, kS4);
    EXPECT_FALSE(Wb().sqlLoginPrompt);

    Wb().providerKind = 1;
    d->FormActivate();
    d->aSqlRB->click();
    d->aSqlLoginE->setText("ksk");
    d->aSqlPswdE->setText("tajne");
    Ok();
    EXPECT_EQ(Wb().sqlConnString, kS6);
}

TEST_F(SqlDialogTest, NoAuthenticationChosenGivesTheSqlFormWithEmptyLogin)
{
    // With neither radio button checked, OK falls back to the user/password form and leaves User
    // ID and Password empty.
    Ok();
    EXPECT_EQ(Wb().sqlConnString, "Persist Security Info=true;User ID=;Password=;Provider=SQLOLEDB.1;Initial "
                                  "Catalog=Sklad;Data Source=srv01;Packet Size=4096;Auto Translate=False");
}

TEST_F(SqlDialogTest, DirectEditIsKeptAndWithoutItTheStringIsRebuilt)
{
    d->aSqlRB->click();
    d->aSqlLoginE->setText("ksk");
    d->aSqlPswdE->setText("tajne");
    // Opening the direct edit fills it with the string the fields would build now, here kS4.
    d->csEditBtn->click();
    EXPECT_TRUE(d->csEditE->isEnabled());
    EXPECT_EQ(FieldColor(d->csEditE), ColorWindow());
    EXPECT_EQ(d->csEditE->text(), kS4);
    d->csEditE->setText(kS4 + ";Application Name=KSK");
    // Leaving the edit stores its text at once and moves focus to OK. After that, field changes no
    // longer affect what OK stores.
    d->csEditEExit();
    EXPECT_EQ(Wb().sqlConnString, kS4 + ";Application Name=KSK");
    EXPECT_EQ(d->focusWidget(), d->OKBtn);
    d->aSqlLoginE->setText("other"); // fields no longer count
    EXPECT_EQ(Ok(), QDialog::Accepted);
    EXPECT_EQ(Wb().sqlConnString, kS4 + ";Application Name=KSK");

    // OK reached from the edit without leaving it still takes the edited text.
    d->FormActivate();
    d->csEditBtnClick();
    // The text is stored verbatim, even when it is not an SQL Server string at all.
    d->csEditE->setText("Provider=SQLite;Data Source=/tmp/x.sqlite");
    Ok();
    EXPECT_EQ(Wb().sqlConnString, "Provider=SQLite;Data Source=/tmp/x.sqlite");

    // Next opening: the direct edit is closed again, so the fields build the string.
    d->FormActivate();
    d->aWinRB->click();
    Ok();
    EXPECT_EQ(Wb().sqlConnString, kS3);
}

TEST_F(SqlDialogTest, CancelKeepsTheLastString)
{
    // Cancel must not store a string, even after an authentication choice was made.
    Wb().sqlConnString = "previous";
    d->aWinRB->click();
    d->cancelBtn->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(Wb().sqlConnString, "previous");
}

TEST_F(WorkbenchTest, MySqlDialogBuildsM3AndKeepsItsFields)
{
    // This dialog has no reset on showing, so the values typed here survive hide and show.
    TksxMySQLdlg* m = ksxMySQLdlg;
    EXPECT_EQ(m->windowTitle(), "parametry MySQL připojení");
    EXPECT_EQ(m->size(), QSize(259, 245));
    EXPECT_EQ(m->MyPortEdit->geometry(), QRect(10, 216, 57, 21));
    EXPECT_EQ(EditLabel(m->MyIEdit)->text(), "výchozí katalog: ");
    EXPECT_EQ(m->MyPEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(m->MyPortEdit->toolTip(), "zadej port (defaultně 3306)");
    // The server, database, user and password go into the quoted Extended Properties. MyIEdit
    // supplies the Initial Catalog that follows the closing quote.
    m->MySEdit->setText("db.firma.cz");
    m->MyDEdit->setText("eshop");
    m->MyUEdit->setText("web");
    m->MyPEdit->setText("Pa55");
    m->MyIEdit->setText("eshop_arch");
    m->OKBtn->click();
    EXPECT_EQ(m->result(), QDialog::Accepted);
    // The port field is empty, so PORT= is followed directly by the closing quote.
    EXPECT_EQ(Wb().mySqlConnString,
              "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.3 ANSI "
              "Driver;SERVER=db.firma.cz;DATABASE=eshop;UID=web;PASSWORD=Pa55;PORT=\";Initial Catalog=eshop_arch");
    m->show();
    m->hide();
    EXPECT_EQ(m->MySEdit->text(), "db.firma.cz"); // kept for the next opening
    m->MyPortEdit->setText("3306");
    // Calling the handler directly gives the same build as clicking, with the port now placed
    // before the quote.
    m->OKBtnClick();
    EXPECT_TRUE(Wb().mySqlConnString.contains(";PORT=3306\";Initial Catalog=eshop_arch"));
    Wb().mySqlConnString = "kept";
    m->cancelBtn->click();
    EXPECT_EQ(m->result(), QDialog::Rejected);
    EXPECT_EQ(Wb().mySqlConnString, "kept");
}
