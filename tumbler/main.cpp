#include "platform/ui/app_start.h"
#include "tumbler/app/tb_form.h"
#include <QApplication>

int main(int argc, char** argv)
{
    platform::ui::ChooseHeadlessPlatformIfNeeded();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tumbler");
    QApplication::setApplicationDisplayName("Tumbler");
    TtbForm tbForm;
    tbForm.show();
    return app.exec();
}
