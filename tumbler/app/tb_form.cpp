#include "tumbler/app/tb_form.h"

TtbForm::TtbForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("tbForm");
    setWindowTitle("Tumbler");
    resize(480, 320);
}
