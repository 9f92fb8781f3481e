// The mixer: runs recipe lists, picked by the user or, when an autorun list exists, unattended.
// In auto mode the exit status is 0 when every template of the run succeeded and 1 otherwise,
// so schedulers see a failed run; user mode always ends with 0.
#include "platform/ui/app_start.h"
#include "tumbler/app/tb_form.h"
#include "tumbler/app/tb_html.h"
#include <QApplication>

int main(int argc, char** argv)
{
    platform::ui::ChooseHeadlessPlatformIfNeeded();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tumbler"));
    QApplication::setApplicationDisplayName(QStringLiteral("qB Tumbler"));
    // The engine's data module (shakeDM) is made on first use; then the main window, then the help viewer.
    TtbForm tbForm;
    ThtmlView htmlView(&tbForm);
    tbForm.htmlView = &htmlView;
    tbForm.unattendedWhenAuto = true;
    tbForm.show();
    app.exec();
    return (tbForm.autoMode && tbForm.lastWorst != 0) ? 1 : 0;
}
