/*
 * Creates the empty history dialog with only a title bar, a fixed size of 316 by 295, and its
 * object name.
 */
#include "kestrel/query/kskh_form.h"

TkskhForm::TkskhForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("kskhForm"));
    setWindowTitle(QStringLiteral("KSK history file"));
    setFixedSize(316, 295);
}
