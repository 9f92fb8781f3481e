// The access lock: the password edit and its button in place of the database kinds.
#include "kestrel/core/ksk_form.h"
#include "kestrel/core/password_hash.h"
#include "kestrel/core/workbench_state.h"
#include "platform/ui/dialogs.h"
#include <QLineEdit>
#include <QPushButton>

using platform::ui::Dialogs;

void TkskForm::pswdEExit()
{
    pswdBtn->setEnabled(!pswdE->text().isEmpty());
    if (pswdBtn->isEnabled())
        pswdBtn->setFocus();
}

void TkskForm::pswdBtnClick()
{
    if (pswdE->text().isEmpty()) {
        Dialogs().Info(QStringLiteral("Zadej(te) heslo..."));
        return;
    }
    // Exact comparison against the stored hash: case, blanks and accents count.
    if (!VerifyAccessPassword(pswdE->text(), Wb().accessPasswordHash)) {
        Dialogs().Info(QStringLiteral("Heslo je chybné..."));
        return;
    }
    Unlock();
}
