/*
 * Builds the workbench's fonts, edit colours and painted logos. Fonts take the first installed
 * family from a width-matched list, at a fixed pixel height, so captions keep their designed size
 * whatever the system offers. The logos and the window icon are drawn at run time with QPainter
 * from one vector bird shape, so no image file is loaded.
 */
#include "kestrel/core/look.h"
#include "platform/ui/glyphs.h"
#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace {

// The first installed family of the list. Asking for a missing family would let the font
// configuration substitute a wide one of its own choice.
QString InstalledFamily(const QStringList& families)
{
    // The order of the list decides the result, so callers put their preferred family first.
    for (const QString& f : families)
        if (QFontDatabase::hasFamily(f))
            return f;
    // An empty result makes FontOf leave the default family in place, and only the style hint then
    // guides the choice.
    return {};
}

// Families close to Tahoma in width and height, best first.
const QStringList kSans = {"Tahoma", "DejaVu Sans Condensed", "Liberation Sans Narrow", "Liberation Sans",
                           "Arial", "DejaVu Sans"};

QFont FontOf(const QStringList& families, int pixels, bool bold = false)
{
    QFont f;
    const QString family = InstalledFamily(families);
    if (!family.isEmpty())
        f.setFamily(family);
    // A wide fall-back is narrowed to Tahoma's width, so that the designed captions fit.
    if (family == QLatin1String("DejaVu Sans"))
        f.setStretch(QFont::SemiCondensed);
    // Pixel size rather than point size, so the height does not follow the screen's DPI setting.
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// Traces the bird around the point (x, y), scaled by s. The wings run from x-19s to x+19s and the
// tail reaches y+13s, so at s = 1.0 the bird is 38 pixels wide.
QPainterPath Bird(double x, double y, double s)
{
    // A kestrel hovering: two swept wings, a body and a fanned tail.
    QPainterPath p;
    p.moveTo(x, y);
    p.cubicTo(x - 6 * s, y - 4 * s, x - 13 * s, y - 4 * s, x - 19 * s, y + 1 * s);
    p.cubicTo(x - 12 * s, y - 1 * s, x - 7 * s, y + 1 * s, x - 2 * s, y + 3 * s);
    p.lineTo(x - 2 * s, y + 9 * s);
    p.lineTo(x - 4 * s, y + 13 * s);
    p.lineTo(x + 4 * s, y + 13 * s);
    p.lineTo(x + 2 * s, y + 9 * s);
    p.lineTo(x + 2 * s, y + 3 * s);
    p.cubicTo(x + 7 * s, y + 1 * s, x + 12 * s, y - 1 * s, x + 19 * s, y + 1 * s);
    p.cubicTo(x + 13 * s, y - 4 * s, x + 6 * s, y - 4 * s, x, y);
    // The head is a separate closed ellipse added to the same path, so it is filled with the same
    // brush.
    p.addEllipse(QPointF(x, y - 1.2 * s), 1.8 * s, 1.8 * s);
    return p;
}

QPixmap Logo(bool colour)
{
    // Two gradients select the colour or the grey variant. At (22, 16) and scale 1, the bird spans
    // x 3 to 41, just clear of the text starting at x 44.
    QPixmap pm(117, 44);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 44);
    if (colour) {
        bg.setColorAt(0, QColor(0x2c, 0x5d, 0x8f));
        bg.setColorAt(1, QColor(0x12, 0x2f, 0x52));
    } else {
        bg.setColorAt(0, QColor(0x9a, 0x9a, 0x9a));
        bg.setColorAt(1, QColor(0x55, 0x55, 0x55));
    }
    g.setPen(Qt::NoPen);
    g.setBrush(bg);
    // The half-pixel inset keeps the antialiased edge of the rounded rectangle inside the 117 x 44
    // pixmap.
    g.drawRoundedRect(QRectF(0.5, 0.5, 116, 43), 4, 4);
    g.setBrush(colour ? QColor(0xe8, 0x8a, 0x2a) : QColor(0xf0, 0xf0, 0xf0));
    g.drawPath(Bird(22, 16, 1.0));
    g.setPen(colour ? QColor(0xff, 0xff, 0xff) : QColor(0xf4, 0xf4, 0xf4));
    QFont f = FontOf(kSans, 15, true);
    f.setLetterSpacing(QFont::PercentageSpacing, 104);
    g.setFont(f);
    g.drawText(QRectF(44, 6, 72, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kestrel"));
    g.setFont(FontOf(kSans, 9));
    g.setPen(colour ? QColor(0xbf, 0xd6, 0xee) : QColor(0xdd, 0xdd, 0xdd));
    g.drawText(QRectF(44, 25, 72, 13), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("db workbench"));
    return pm;
}

} // namespace

QFont KskFont() { return FontOf(kSans, 11); }
QFont KskQueryFont()
{
    QStringList fams = kSans;
    // Prepending makes this family the first tried, with the shared list kept as the fall-back.
    fams.prepend(QStringLiteral("MS Sans Serif"));
    return FontOf(fams, 11);
}
QFont KskArialBold()
{
    QStringList fams = kSans;
    fams.prepend(QStringLiteral("Arial"));
    return FontOf(fams, 11, true);
}

QColor Color3DLight() { return QColor(0xe3, 0xe3, 0xe3); }
QColor ColorWindow() { return QColor(Qt::white); }

// Only the Base role changes, so the widget's other palette colours stay as they were.
void SetFieldColor(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
}

QColor FieldColor(const QWidget* w) { return w->palette().color(QPalette::Base); }

QString WebdingsText(const QString& text) { return platform::ui::GlyphText(QStringLiteral("Webdings"), text); }
QString WingdingsText(const QString& text) { return platform::ui::GlyphText(QStringLiteral("Wingdings"), text); }

QPixmap LogoBW() { return Logo(false); }
QPixmap LogoColour() { return Logo(true); }

// At scale 0.78, the bird is about 30 pixels wide, centred at x 16, so it fits the 32-pixel icon.
QPixmap WindowIconPixmap()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x1f, 0x46, 0x70));
    g.drawRoundedRect(QRectF(0, 0, 32, 32), 6, 6);
    g.setBrush(QColor(0xe8, 0x8a, 0x2a));
    g.drawPath(Bird(16, 11, 0.78));
    return pm;
}
