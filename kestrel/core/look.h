#pragma once
// The workbench's look: fonts at the designed pixel heights, the two edit colours, the
// symbol captions and the logos.
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QWidget;

// Tahoma 8 pt (11 pixels) where installed, otherwise a close sans-serif at the same height.
QFont KskFont();
// The query area's MS Sans Serif 8 pt, with the same fall-backs.
QFont KskQueryFont();
// Arial bold at the designed height.
QFont KskArialBold();

// The system's 3-D light colour (greyed edits and combo) and the window colour.
QColor Color3DLight();
QColor ColorWindow();
// Paints an edit's or combo's background; Base role of its palette.
void SetFieldColor(QWidget* w, const QColor& c);
QColor FieldColor(const QWidget* w);

// A Webdings/Wingdings caption as its look-alike symbol.
QString WebdingsText(const QString& text);
QString WingdingsText(const QString& text);

// The logos, 117 x 44: black-and-white while no table list is loaded, colour after.
QPixmap LogoBW();
QPixmap LogoColour();
QPixmap WindowIconPixmap();
