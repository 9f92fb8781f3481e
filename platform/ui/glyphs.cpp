#include "platform/ui/glyphs.h"

namespace platform::ui {

namespace {

struct GlyphEntry {
    const char* font;
    char16_t ch;
    const char16_t* symbol;
};

// The symbol-font characters the programs use, with look-alikes the common fonts draw.
constexpr GlyphEntry kGlyphs[] = {
    {"webdings", u'a', u"\u2713"},   // check mark: verify password
    {"webdings", u'3', u"\u25C0"},   // left triangle
    {"webdings", u'4', u"\u25B6"},   // right triangle
    {"webdings", u'5', u"\u25B2"},   // up triangle: connect
    {"webdings", u'6', u"\u25BC"},   // down triangle: apply filter
    {"webdings", u'q', u"\u21BB"},   // circular arrow: refresh
    {"webdings", u'r', u"\u2715"},   // cross
    {"webdings", u'x', u"\u2715"},   // cross: close
    {"wingdings", u'\u00DC', u"\u21E9"}, // down arrow into the table: import
    {"wingdings", u',', u"\u2750"},  // copy to the clipboard (drawn by the DejaVu fonts)
    {"wingdings", u'=', u"\u2913"},  // down arrow to a bar: save (drawn by the DejaVu fonts)
};

} // namespace

QString Glyph(const QString& font, QChar ch)
{
    const QString f = font.toLower();
    for (const GlyphEntry& g : kGlyphs)
        if (f == QLatin1String(g.font) && ch.unicode() == g.ch)
            return QString::fromUtf16(g.symbol);
    return QString(ch);
}

QString GlyphText(const QString& font, const QString& text)
{
    QString out;
    for (QChar c : text)
        out += Glyph(font, c);
    return out;
}

} // namespace platform::ui
