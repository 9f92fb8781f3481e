#pragma once
// Look-alike Unicode symbols for the Webdings / Wingdings captions of the programs.
#include <QString>

namespace platform::ui {

// The symbol for a character of a symbol font ("Webdings" or "Wingdings"); the character
// itself when the table has no entry.
QString Glyph(const QString& font, QChar ch);
QString GlyphText(const QString& font, const QString& text);

} // namespace platform::ui
