/*
 * Creates a line edit and its caption label as siblings in one parent, placing the label by the
 * edit's geometry. The label is stored on the edit as a dynamic property, so EditLabel finds it
 * from the edit alone.
 */
#include "kestrel/core/labelled_edit.h"
#include <QLabel>

QLineEdit* MakeLabelledEdit(QWidget* parent, const QString& name, const QRect& geometry, const QString& label,
                            const QString& hint, LabelAt at)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    edit->setToolTip(hint);
    auto* l = new QLabel(label, parent);
    l->setObjectName(name + QStringLiteral("Label"));
    l->setBuddy(edit);
    l->adjustSize();
    // Above puts the label's bottom 2 pixels over the edit's top; Left puts its right edge 3
    // pixels before the edit and centres it on the edit's height.
    if (at == LabelAt::Above)
        l->move(geometry.left(), geometry.top() - l->height() - 2);
    else
        l->move(geometry.left() - l->width() - 3, geometry.top() + (geometry.height() - l->height()) / 2);
    edit->setProperty("kskLabel", QVariant::fromValue(static_cast<QObject*>(l)));
    return edit;
}

QLabel* EditLabel(QLineEdit* edit)
{
    // Gives null when the edit was not made here, because the property is then missing and the
    // cast fails.
    return qobject_cast<QLabel*>(edit->property("kskLabel").value<QObject*>());
}
