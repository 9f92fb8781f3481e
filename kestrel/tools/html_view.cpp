/*
 * Constructs the help viewer dialog and sets its object name to "htmlView".
 */
#include "kestrel/tools/html_view.h"

ThtmlView::ThtmlView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("htmlView"));
}
