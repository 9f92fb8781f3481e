#include "kestrel/core/ksk_form.h"

TkskForm::TkskForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("kskForm");
    setWindowTitle("OFF");
    resize(640, 480);
}
