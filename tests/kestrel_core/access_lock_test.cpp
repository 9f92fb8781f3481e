/*
 * Drives the main window through the access lock: with accessLockOn and a stored password hash,
 * the window shows only the password edit and button until the right password is entered. Window
 * captions are recorded to check the sequence of states. dialogs() collects the messages that the
 * window shows. The fixture stores one preset, so a successful unlock can be seen filling the
 * preset list.
 */
#include "kestrel/core/password_hash.h"
#include "kestrel/core/radio_group.h"
#include "workbench_fixture.h"
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {
// One hash for the suite: hashing is deliberately slow.
const QString& LockHash()
{
    // Computed at first use and then reused by every test.
    static const QString h = HashAccessPassword("Kos Dřevák");
    return h;
}
} // namespace

class AccessLockTest : public WorkbenchTest {
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // Set before ShowMain, so the window starts locked.
        Wb().accessLockOn = true;
        Wb().accessPasswordHash = LockHash();
        TkskPresetRec p;
        p.presetName = "demo";
        Wb().presetList = {p};
        // Connected in SetUp, so the captions set while the window is first shown are captured
        // too.
        QObject::connect(f, &QWidget::windowTitleChanged, [this](const QString& t) { captions << t; });
    }
    QStringList captions;
};

TEST_F(AccessLockTest, LockedWindowShowsOnlyThePasswordControls)
{
    ShowMain();
    // The window is captioned "OFF" and then "Pswd?" once the lock takes over.
    EXPECT_EQ(captions, (QStringList{"OFF", "Pswd?"}));
    EXPECT_TRUE(f->pswdE->isVisible());
    EXPECT_TRUE(f->pswdBtn->isVisible());
    EXPECT_TRUE(f->pswdBtn->isEnabled());
    EXPECT_TRUE(f->pswdE->text().isEmpty());
    EXPECT_EQ(f->focusWidget(), f->pswdE);
    EXPECT_TRUE(f->ggImgBW->isVisible());
    for (QWidget* w : {static_cast<QWidget*>(f->dbaseRG), static_cast<QWidget*>(f->qGauge),
                       static_cast<QWidget*>(f->presetCoB), static_cast<QWidget*>(f->connectBtn),
                       static_cast<QWidget*>(f->tblGB), static_cast<QWidget*>(f->queryGB)})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    // The menu stays usable while locked.
    EXPECT_TRUE(f->exitMItem->isEnabled());
    EXPECT_TRUE(f->ghelpMItem->isEnabled());
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_F(AccessLockTest, EmptyAndWrongPasswordsKeepTheLock)
{
    ShowMain();
    f->pswdBtn->click();
    EXPECT_EQ(dialogs().lastText(), "Zadej(te) heslo...");
    // Each of these differs from the stored password only by case, diacritics, a trailing blank or
    // a missing blank, so the check must be exact.
    for (const QString& wrong : {QString("kos dřevák"), QString("Kos Drevak"), QString("Kos Dřevák "),
                                 QString("KosDřevák")}) {
        f->pswdE->setText(wrong);
        f->pswdBtn->click();
        EXPECT_EQ(dialogs().lastText(), "Heslo je chybné...") << wrong.toStdString();
        EXPECT_EQ(f->pswdE->text(), wrong); // the edit keeps the wrong text
        EXPECT_EQ(f->windowTitle(), "Pswd?");
        EXPECT_TRUE(f->pswdE->isVisible());
        EXPECT_FALSE(f->dbaseRG->isVisible());
    }
    // One prompt for the empty click, plus one message for each of the four wrong texts.
    EXPECT_EQ(dialogs().texts("info").size(), 5);
}

TEST_F(AccessLockTest, TheRightPasswordUnlocksForTheRestOfTheRun)
{
    ShowMain();
    f->pswdE->setText("Kos Dřevák");
    f->pswdBtn->click();
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_EQ(captions, (QStringList{"OFF", "Pswd?", "KSK"}));
    EXPECT_FALSE(f->pswdE->isVisible());
    EXPECT_FALSE(f->pswdBtn->isVisible());
    EXPECT_TRUE(f->dbaseRG->isVisible());
    EXPECT_TRUE(f->qGauge->isVisible());
    EXPECT_TRUE(f->presetCoB->isVisible());
    EXPECT_TRUE(f->presetCoB->isEnabled());
    EXPECT_EQ(f->presetCoB->itemText(0), "demo");
    EXPECT_TRUE(f->tpOLEDBMItem->isChecked());
    // Later activations and a disconnect never bring the lock back.
    f->FormActivate();
    f->dbaseRG->Item(4)->click();
    EXPECT_FALSE(f->pswdE->isVisible());
    // The caption falls back to "OFF", not "Pswd?", so the lock stays open.
    EXPECT_EQ(f->windowTitle(), "OFF");
}

TEST_F(AccessLockTest, LeavingThePasswordEditEnablesTheButtonOnlyWithText)
{
    ShowMain();
    f->pswdE->clear();
    // Calls the handler for leaving the edit directly.
    f->pswdEExit();
    EXPECT_FALSE(f->pswdBtn->isEnabled());
    f->pswdE->setText("x");
    f->pswdEExit();
    EXPECT_TRUE(f->pswdBtn->isEnabled());
    // With text present, the handler also moves focus on to the button.
    EXPECT_EQ(f->focusWidget(), f->pswdBtn);
    // Leaving the edit by a focus change runs the same handler.
    f->pswdE->clear();
    f->pswdE->setFocus();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f->pswdE, &out);
    EXPECT_FALSE(f->pswdBtn->isEnabled());
}

TEST_F(AccessLockTest, LockOnWithoutAStoredPasswordNeverOpens)
{
    // With an empty stored hash, no entered text matches it.
    Wb().accessPasswordHash.clear();
    ShowMain();
    f->pswdE->setText("cokoli");
    f->pswdBtn->click();
    EXPECT_EQ(dialogs().lastText(), "Heslo je chybné...");
    EXPECT_EQ(f->windowTitle(), "Pswd?");
}
