/*
 * Creates the empty data import dialog, setting only its object name and title.
 */
#include "kestrel/import/dimp_form.h"

TdImpForm::TdImpForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dImpForm"));
    setWindowTitle(QStringLiteral("qB data import"));
}
