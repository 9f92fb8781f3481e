/*
 * Paints the main window's picture in code at the requested size: a gradient sky, a drum, three
 * cubes on each side and the program name. No image file is needed.
 */
#include "tumbler/app/tb_picture.h"
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// A drum tumbling coloured cubes from one can into another, drawn in code.
QPixmap TumblerPicture(int width, int height)
{
    QPixmap pm(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0x1f, 0x3a, 0x68));
    sky.setColorAt(1, QColor(0x6a, 0x9a, 0xd0));
    p.fillRect(pm.rect(), sky);

    // The drum is placed by proportions of the size. For the form's 139 by 99 it spans x 38.9 to
    // 100.1 and y 11.9 to 73.3.
    const QRectF drum(width * 0.28, height * 0.12, width * 0.44, height * 0.62);
    p.setPen(QPen(QColor(0xf0, 0xf0, 0xf0), 2));
    p.setBrush(QColor(0xc8, 0x8a, 0x2e));
    p.drawEllipse(drum);
    p.setBrush(QColor(0x8c, 0x5a, 0x14));
    p.drawEllipse(drum.adjusted(drum.width() * 0.3, drum.height() * 0.3, -drum.width() * 0.3, -drum.height() * 0.3));

    const QColor cubes[] = {QColor(0xe0, 0x40, 0x40), QColor(0x40, 0xc0, 0x60), QColor(0xf0, 0xd0, 0x40)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(cubes[i]);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(width * 0.05 + i * 9, height * (0.55 - i * 0.12), 8, 8));
        p.drawRect(QRectF(width * 0.80 + i * 7, height * (0.30 + i * 0.12), 8, 8));
    }

    QFont f(QStringLiteral("Tahoma"));
    // The font is height/8 pixels with a floor of 10. A height of 99 gives 12 by integer division;
    // a height of 60 would give 7 and is raised to 10.
    f.setPixelSize(std::max(10, height / 8));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, height * 0.76, width, height * 0.24), Qt::AlignCenter, QStringLiteral("qB Tumbler"));
    return pm;
}
