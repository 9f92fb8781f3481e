/*
 * Constructs the SongBase editor dialog, giving it its object name and window title.
 */
#include "kestrel/tools/sb_form.h"

TsbForm::TsbForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sbForm"));
    setWindowTitle(QStringLiteral("SongBase Editor"));
}
