// Kestrel: the database workbench. Start-up in the designed order, then the message loop.
#include "kestrel/core/app_objects.h"
#include "kestrel/core/demo_database.h"
#include "kestrel/core/ksk_form.h"
#include "kestrel/core/settings.h"
#include "kestrel/core/look.h"
#include "kestrel/core/workbench_state.h"
#include "platform/data/connection.h"
#include "platform/ui/app_start.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include <QApplication>

int main(int argc, char** argv)
{
    // The shared state is reset before the QApplication is constructed.
    ResetWorkbenchState();
    platform::ui::ChooseHeadlessPlatformIfNeeded();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrel"));
    QApplication::setFont(KskFont());
    // Database logins are routed through the login dialog. When the dialog is declined, the
    // handler returns false and leaves user and password untouched; otherwise it copies the
    // entries back.
    platform::data::SetLoginHandler([](QString& user, QString& password) {
        platform::ui::LoginRequest req{user, password};
        if (!platform::ui::Dialogs().Login(req))
            return false;
        user = req.user;
        password = req.password;
        return true;
    });

    // The settings are read before the first activation and stay as read for the run.
    platform::ui::Guarded([] {
        // On a first start the demo settings file is written before loading, so the load below
        // already sees it.
        EnsureSettingsFile(DemoDatabasePath(QCoreApplication::applicationDirPath()));
        const SettingsLoad load = LoadSettings();
        // Each warning, such as a refused credentials file, is shown to the user as an information
        // dialog.
        for (const QString& w : load.warnings)
            platform::ui::Dialogs().Info(w);
        // Only the access keys and the presets are copied into the state.
        Wb().accessLockOn = load.settings.accessLockOn;
        Wb().accessPasswordHash = load.settings.accessPasswordHash;
        Wb().presetList = load.settings.presets;
    });

    CreateApplicationObjects();
    kskForm->show();
    const int rc = app.exec();
    // Runs after the event loop returns and while the QApplication still exists.
    DestroyApplicationObjects();
    return rc;
}
