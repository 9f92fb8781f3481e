#include "kestrel/core/ksk_form.h"
#include "platform/ui/app_start.h"
#include <QApplication>

int main(int argc, char** argv)
{
    platform::ui::ChooseHeadlessPlatformIfNeeded();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kestrel");
    QApplication::setApplicationDisplayName("Kestrel");
    TkskForm kskForm;
    kskForm.show();
    return app.exec();
}
