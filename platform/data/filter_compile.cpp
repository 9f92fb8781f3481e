// Reading a filter text and compiling it against the field list.
#include "platform/data/data_error.h"
#include "platform/data/filter_node.h"
#include "platform/data/filter_support.h"
#include "platform/data/filter_text.h"
#include <cmath>

namespace platform::data::detail {

namespace {

// Bounds the recursion through ParsePrimary and ParseOr: 100 nested parentheses are accepted, and
// the 101st fails at its own position.
constexpr int kMaxDepth = 100; // nesting of parentheses

enum class Tok { End, LParen, RParen, Op, String, Date, Bracket, Word };

// A token with its span in the source. pos and end let messages quote the text as written, and let
// a field name of several words be cut out with its own spacing.
struct Token {
    Tok kind = Tok::End;
    qsizetype pos = 0; // in the source text
    qsizetype end = 0;
    QString text;      // string, date and bracket contents, unescaped
    CmpOp op = CmpOp::Eq;
};

enum class LitKind { String, Number, Date, Null, Bool };

// number holds a parsed number, or a date's day serial; flag holds the value of TRUE or FALSE.
struct Literal {
    LitKind kind = LitKind::String;
    QString text;   // string contents or the number as written
    QString source; // as written in the filter, for messages
    double number = 0;
    bool flag = false;
};

// Every compile error is thrown from here as a DataError, so CompileFilter returns a tree only
// when the whole text parsed.
[[noreturn]] void Fail(const QString& message)
{
    throw DataError(message);
}

// A word runs until white space or a character that starts another token. So "Price<=5" splits
// into Price, <= and 5 with no spaces, while characters such as *, %, - and . stay inside a word.
bool IsWordChar(QChar c)
{
    if (c.isSpace())
        return false;
    switch (c.unicode()) {
    case u'(': case u')': case u'=': case u'<': case u'>': case u'\'': case u'#': case u'[':
        return false;
    default:
        return true;
    }
}

// Reads one token ahead: the constructor already lexes the first token, Peek shows it, and Take
// returns it and lexes the next. The lexer keeps a reference to the text, which must outlive it.
class Lexer {
public:
    explicit Lexer(const QString& s) : s_(s) { Advance(); }

    const Token& Peek() const { return tok_; }
    Token Take()
    {
        Token t = tok_;
        Advance();
        return t;
    }
    QString Source(qsizetype from, qsizetype to) const { return s_.mid(from, to - from); }
    // The unread rest of the text for messages, trimmed and cut to 30 characters with "..."
    // appended.
    QString Rest(qsizetype from) const
    {
        QString r = s_.mid(from).trimmed();
        if (r.size() > 30)
            r = r.left(30) + QStringLiteral("...");
        return r;
    }

private:
    void Advance()
    {
        const qsizetype n = s_.size();
        while (p_ < n && s_[p_].isSpace())
            ++p_;
        // At the end of the text the token stays End, with pos and end both equal to the text
        // length.
        tok_ = Token();
        tok_.pos = p_;
        if (p_ >= n) {
            tok_.end = p_;
            return;
        }
        const QChar c = s_[p_];
        switch (c.unicode()) {
        case u'(': tok_.kind = Tok::LParen; ++p_; break;
        case u')': tok_.kind = Tok::RParen; ++p_; break;
        case u'=': tok_.kind = Tok::Op; tok_.op = CmpOp::Eq; ++p_; break;
        // The two-character forms are tried first: "<>" is not equal, "<=" is less or equal, and
        // otherwise "<" stands alone.
        case u'<':
            tok_.kind = Tok::Op;
            ++p_;
            if (p_ < n && s_[p_] == u'>') {
                tok_.op = CmpOp::Ne;
                ++p_;
            } else if (p_ < n && s_[p_] == u'=') {
                tok_.op = CmpOp::Le;
                ++p_;
            } else {
                tok_.op = CmpOp::Lt;
            }
            break;
        case u'>':
            tok_.kind = Tok::Op;
            ++p_;
            if (p_ < n && s_[p_] == u'=') {
                tok_.op = CmpOp::Ge;
                ++p_;
            } else {
                tok_.op = CmpOp::Gt;
            }
            break;
        // Strings and bracketed names double their closing character to escape it; dates do not,
        // so a second # always ends a date.
        case u'\'': ReadQuoted(Tok::String, u'\'', true); break;
        case u'[': ReadQuoted(Tok::Bracket, u']', true); break;
        case u'#': ReadQuoted(Tok::Date, u'#', false); break;
        default:
            tok_.kind = Tok::Word;
            while (p_ < n && IsWordChar(s_[p_]))
                ++p_;
            tok_.text = s_.mid(tok_.pos, p_ - tok_.pos);
            break;
        }
        tok_.end = p_;
    }

    // Reads up to the closing character; doubled, it stands for itself when `doubling`.
    void ReadQuoted(Tok kind, char16_t close, bool doubling)
    {
        const qsizetype n = s_.size();
        // start is the index of the opening character. It is reported 1-based when the text ends
        // before the closing character.
        const qsizetype start = p_++;
        tok_.kind = kind;
        for (;;) {
            if (p_ >= n) {
                const QString where = QString::number(start + 1);
                if (kind == Tok::String)
                    Fail(QStringLiteral("Neukončený text v apostrofech na pozici %1").arg(where));
                if (kind == Tok::Date)
                    Fail(QStringLiteral("Neukončené datum (chybí #) na pozici %1").arg(where));
                Fail(QStringLiteral("Neukončený název pole (chybí ]) na pozici %1").arg(where));
            }
            const QChar c = s_[p_++];
            if (c == close) {
                // With doubling, the "''" inside 'it''s' adds one apostrophe and reading goes on.
                // A single closing character ends the token and is not included.
                if (doubling && p_ < n && s_[p_] == close) {
                    tok_.text += c;
                    ++p_;
                    continue;
                }
                return;
            }
            tok_.text += c;
        }
    }

    const QString& s_;
    qsizetype p_ = 0;
    Token tok_;
};

// Keywords are matched case-insensitively and only as words, so "and" or "And" joins clauses, but
// a quoted 'AND' never does.
bool IsKeyword(const Token& t, const char* word)
{
    return t.kind == Tok::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsWildcard(QChar c)
{
    return c == u'*' || c == u'%';
}

QString Position(qsizetype pos)
{
    return QString::number(pos + 1);
}

// Recursive descent over the tokens: an OR of ANDs of primaries, so AND binds tighter than OR. A
// primary is either a parenthesized expression or one comparison, which is compiled at once
// against the field list.
class Compiler {
public:
    Compiler(const QString& text, const QList<FieldInfo>& fields) : lex_(text), fields_(fields) {}

    // Once the whole expression is read, any token left is an error; a stray ")" gets its own
    // message.
    FilterNode Run()
    {
        FilterNode root = ParseOr(0);
        const Token& t = lex_.Peek();
        if (t.kind != Tok::End) {
            if (t.kind == Tok::RParen)
                Fail(QStringLiteral("Nadbytečná závorka ')' na pozici %1").arg(Position(t.pos)));
            Fail(QStringLiteral("Nadbytečný text '%1' na pozici %2").arg(lex_.Rest(t.pos), Position(t.pos)));
        }
        return root;
    }

private:
    // A single operand is returned unwrapped; only two or more make an Or node, with every operand
    // as a flat child. "A=1 OR B=2 OR C=3" gives one node with three children.
    FilterNode ParseOr(int depth)
    {
        FilterNode first = ParseAnd(depth);
        if (!IsKeyword(lex_.Peek(), "OR"))
            return first;
        FilterNode n;
        n.kind = NodeKind::Or;
        n.children.push_back(std::move(first));
        while (IsKeyword(lex_.Peek(), "OR")) {
            lex_.Take();
            n.children.push_back(ParseAnd(depth));
        }
        return n;
    }

    // Groups AND operands the same way as ParseOr, with parenthesized primaries as the operands.
    FilterNode ParseAnd(int depth)
    {
        FilterNode first = ParsePrimary(depth);
        if (!IsKeyword(lex_.Peek(), "AND"))
            return first;
        FilterNode n;
        n.kind = NodeKind::And;
        n.children.push_back(std::move(first));
        while (IsKeyword(lex_.Peek(), "AND")) {
            lex_.Take();
            n.children.push_back(ParsePrimary(depth));
        }
        return n;
    }

    FilterNode ParsePrimary(int depth)
    {
        if (lex_.Peek().kind != Tok::LParen)
            return ParseClause();
        // The depth is checked after "(" is taken, so that the error names the position of that
        // parenthesis.
        const Token open = lex_.Take();
        if (depth >= kMaxDepth)
            Fail(QStringLiteral("Příliš mnoho vnořených závorek na pozici %1").arg(Position(open.pos)));
        FilterNode inner = ParseOr(depth + 1);
        if (lex_.Peek().kind != Tok::RParen)
            Fail(QStringLiteral("Chybí závorka ')' k závorce na pozici %1").arg(Position(open.pos)));
        lex_.Take();
        return inner;
    }

    FilterNode ParseClause()
    {
        // Field name: bracketed, or words up to the operator.
        const Token& first = lex_.Peek();
        QString name;
        const bool bracketed = first.kind == Tok::Bracket;
        // A bracketed name is taken whole. Otherwise the name is every word up to an operator or a
        // keyword, cut from the source between the first word's start and the last word's end. So
        // "Order Date >= 5" gives the name "Order Date" with its spacing.
        if (bracketed) {
            name = lex_.Take().text;
        } else if (first.kind == Tok::Word && !IsKeyword(first, "AND") && !IsKeyword(first, "OR")
                   && !IsKeyword(first, "LIKE")) {
            const qsizetype from = first.pos;
            qsizetype to = lex_.Take().end;
            while (lex_.Peek().kind == Tok::Word && !IsKeyword(lex_.Peek(), "AND")
                   && !IsKeyword(lex_.Peek(), "OR") && !IsKeyword(lex_.Peek(), "LIKE"))
                to = lex_.Take().end;
            name = lex_.Source(from, to);
        } else if (first.kind == Tok::End) {
            Fail(QStringLiteral("Neúplný výraz: chybí název pole na konci filtru"));
        } else {
            Fail(QStringLiteral("Chybí název pole na pozici %1").arg(Position(first.pos)));
        }
        // An unknown name may be a known field followed by words such as IS NULL. The loop cuts
        // the name at each space from the right and, at the first known prefix, reports a missing
        // operator after that field. "Name IS NULL" tries "Name IS", then "Name". A bracketed name
        // is never cut.
        const int col = FindField(fields_, name);
        if (col < 0) {
            // "NAZEV IS NULL", "NAZEV NOT LIKE ...": a known field followed by words, no operator.
            for (qsizetype cut = bracketed ? -1 : name.lastIndexOf(u' '); cut > 0;
                 cut = name.lastIndexOf(u' ', cut - 1)) {
                const QString head = name.left(cut).trimmed();
                if (FindField(fields_, head) >= 0)
                    Fail(QStringLiteral("Chybí porovnávací operátor za polem '%1'").arg(head));
            }
            Fail(QStringLiteral("Neznámé pole '%1' ve filtru").arg(name));
        }

        // Operator.
        const Token opTok = lex_.Peek();
        bool like = false;
        if (opTok.kind == Tok::Op) {
            lex_.Take();
        } else if (IsKeyword(opTok, "LIKE")) {
            lex_.Take();
            like = true;
        } else {
            Fail(QStringLiteral("Chybí porovnávací operátor za polem '%1'").arg(name));
        }
        // The operator as written, quoted in the missing-value message.
        const QString opText = lex_.Source(opTok.pos, opTok.end);

        // Value.
        const Token v = lex_.Take();
        // The value token: an End, a bracketed name or another operator here falls to the
        // missing-value error.
        Literal lit;
        lit.source = lex_.Source(v.pos, v.end);
        switch (v.kind) {
        case Tok::String:
            lit.kind = LitKind::String;
            lit.text = v.text;
            break;
        case Tok::Date:
            lit.kind = LitKind::Date;
            if (!ParseFilterDate(v.text, lit.number))
                Fail(QStringLiteral("Neplatné datum %1 ve filtru").arg(lit.source));
            break;
        case Tok::Word:
            // A bare word must be NULL, TRUE, FALSE or a number; any other word fails, because
            // text must be in apostrophes.
            if (v.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
                lit.kind = LitKind::Null;
            } else if (v.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
                       || v.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
                lit.kind = LitKind::Bool;
                // TRUE has four letters and FALSE five, so the length tells them apart.
                lit.flag = v.text.size() == 4;
            } else if (ParseFilterNumber(v.text, lit.number)) {
                lit.kind = LitKind::Number;
                lit.text = v.text;
            } else {
                Fail(QStringLiteral("Neplatná hodnota %1 za polem '%2' (text patří do apostrofů)")
                         .arg(lit.source, name));
            }
            break;
        default:
            Fail(QStringLiteral("Chybí hodnota za operátorem %1 u pole '%2'").arg(opText, name));
        }
        return Leaf(fields_[col], col, like, opTok.op, lit);
    }

    static FilterNode Leaf(const FieldInfo& f, int col, bool like, CmpOp op, const Literal& lit)
    {
        FilterNode n;
        n.col = col;
        n.op = op;
        // NULL takes only = or <>, which give an IsNull or a NotNull node; LIKE NULL and < NULL
        // are rejected.
        if (lit.kind == LitKind::Null) {
            if (like || (op != CmpOp::Eq && op != CmpOp::Ne))
                Fail(QStringLiteral("Hodnotu NULL lze porovnat jen operátorem = nebo <> (pole '%1')").arg(f.name));
            n.kind = op == CmpOp::Eq ? NodeKind::IsNull : NodeKind::NotNull;
            return n;
        }
        if (f.type == FieldType::Blob)
            Fail(QStringLiteral("Pole '%1' s binárními daty nelze ve filtru porovnávat").arg(f.name));
        if (like)
            return LikeLeaf(f, std::move(n), lit);

        auto mismatch = [&]() {
            Fail(QStringLiteral("Hodnotu %1 nelze porovnat s polem '%2'").arg(lit.source, f.name));
        };
        switch (f.type) {
        case FieldType::Text:
        case FieldType::Unknown:
            if (lit.kind != LitKind::String && lit.kind != LitKind::Number)
                mismatch();
            // A Text or Unknown field takes a string or a number literal and compares the
            // literal's folded text as written, so 1.50 is matched as the text "1.50". viaVariant
            // is set for an Unknown field.
            n.kind = NodeKind::Text;
            n.viaVariant = f.type == FieldType::Unknown;
            n.text = FoldedCodePoints(lit.text);
            return n;
        case FieldType::Integer:
        case FieldType::Float:
        case FieldType::Currency: {
            double v = lit.number;
            // A quoted number for a numeric field is parsed as text; a date or boolean literal is
            // a mismatch.
            if (lit.kind == LitKind::String) {
                if (!ParseTextNumber(lit.text, v))
                    Fail(QStringLiteral("Hodnotu %1 nelze převést na číslo (pole '%2')").arg(lit.source, f.name));
            } else if (lit.kind != LitKind::Number) {
                mismatch();
            }
            return NumberLeaf(f.type, std::move(n), v);
        }
        case FieldType::Boolean: {
            // A boolean field takes TRUE or FALSE, a number (nonzero is true), or a string holding
            // true, false or a number. The result becomes an Int node of 1 or 0, matching the
            // stored 0/1.
            bool b = lit.flag;
            if (lit.kind == LitKind::Number) {
                b = lit.number != 0;
            } else if (lit.kind == LitKind::String) {
                const QString t = lit.text.trimmed();
                double v = 0;
                if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                    b = true;
                else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                    b = false;
                else if (ParseTextNumber(t, v))
                    b = v != 0;
                else
                    Fail(QStringLiteral("Hodnotu %1 nelze převést na logickou hodnotu (pole '%2')")
                             .arg(lit.source, f.name));
            } else if (lit.kind != LitKind::Bool) {
                mismatch();
            }
            n.kind = NodeKind::Int;
            n.i = b ? 1 : 0;
            return n;
        }
        case FieldType::DateTime: {
            // A number literal is taken as a day serial as it stands, a date literal already
            // carries its serial, and a string is parsed as a date.
            double serial = lit.number;
            if (lit.kind == LitKind::String) {
                if (!ParseFilterDate(lit.text, serial))
                    Fail(QStringLiteral("Hodnotu %1 nelze převést na datum (pole '%2')").arg(lit.source, f.name));
            } else if (lit.kind == LitKind::Bool) {
                mismatch();
            }
            n.kind = NodeKind::Float;
            n.d = serial;
            return n;
        }
        case FieldType::Blob:
            break;
        }
        mismatch();
        return n;
    }

    static FilterNode NumberLeaf(FieldType type, FilterNode n, double v)
    {
        // An Integer field with a whole value below 9.2e18 in magnitude, just inside the 64-bit
        // range, compares exactly as Int. So 5 gives Int 5, while 5.5 stays a Float comparison.
        if (type == FieldType::Integer && v == std::trunc(v) && std::fabs(v) < 9.2e18) {
            n.kind = NodeKind::Int;
            n.i = qint64(v);
        } else if (type == FieldType::Currency && std::fabs(v) < 9e14) {
            n.kind = NodeKind::Currency;
            n.i = std::llround(v * 1e4);
        } else {
            n.kind = NodeKind::Float;
            n.d = v;
        }
        return n;
    }

    // LIKE accepts the wildcards * and % only at the end, or at both ends. 'abc*' becomes a prefix
    // match, '%abc%' a contains match and 'abc' an exact Text equality, while '*abc' and 'a*c'
    // fail.
    static FilterNode LikeLeaf(const FieldInfo& f, FilterNode n, const Literal& lit)
    {
        if (f.type != FieldType::Text && f.type != FieldType::Unknown)
            Fail(QStringLiteral("LIKE lze použít jen u textového pole (pole '%1')").arg(f.name));
        if (lit.kind != LitKind::String)
            Fail(QStringLiteral("Vzor LIKE musí být text v apostrofech (pole '%1')").arg(f.name));
        const QString& p = lit.text;
        const qsizetype len = p.size();
        qsizetype lead = 0;
        while (lead < len && IsWildcard(p[lead]))
            ++lead;
        // A non-empty pattern of wildcards alone matches any non-null value. An empty pattern goes
        // on and becomes an exact match with empty text.
        if (lead == len && len > 0) {
            n.kind = NodeKind::NotNull; // wildcards only: any value
            return n;
        }
        qsizetype trail = 0;
        // Trailing wildcards are counted only in the part after the leading ones, so the two runs
        // never overlap.
        while (trail < len - lead && IsWildcard(p[len - 1 - trail]))
            ++trail;
        const QStringView middle = QStringView(p).mid(lead, len - lead - trail);
        bool inner = false;
        for (QChar c : middle)
            inner = inner || IsWildcard(c);
        if (inner || (lead > 0 && trail == 0))
            Fail(QStringLiteral("Neplatný vzor LIKE %1: zástupný znak * nebo % smí stát jen na konci vzoru, "
                                "nebo na jeho začátku i konci")
                     .arg(lit.source));
        n.viaVariant = f.type == FieldType::Unknown;
        n.text = FoldedCodePoints(middle);
        if (lead == 0 && trail == 0) {
            n.kind = NodeKind::Text;
            // A LIKE keeps the default op from its token; it is set here explicitly because the
            // node becomes a plain equality.
            n.op = CmpOp::Eq;
        } else {
            n.kind = lead == 0 ? NodeKind::LikePrefix : NodeKind::LikeContains;
        }
        return n;
    }

    Lexer lex_;
    const QList<FieldInfo>& fields_;
};

} // namespace

// Blank text yields nullptr, meaning no filter. Any other text yields the root node, or throws
// DataError with a message naming the position or the field.
std::shared_ptr<const FilterNode> CompileFilter(const QString& text, const QList<FieldInfo>& fields)
{
    if (text.trimmed().isEmpty())
        return nullptr;
    Compiler c(text, fields);
    return std::make_shared<const FilterNode>(c.Run());
}

} // namespace platform::data::detail
