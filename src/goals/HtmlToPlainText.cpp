#include "goals/HtmlToPlainText.h"

#include "core/Blanks.h"

#include <QTextBoundaryFinder>

namespace corvel {

namespace {

// Letters and digits are judged on the first code point of a character, so a letter with a
// combining mark still counts as a letter.
char32_t firstCodePoint(const QString& cluster)
{
    if (cluster.isEmpty()) return 0;
    const QChar first = cluster.front();
    if (first.isHighSurrogate() && cluster.size() > 1) return QChar::surrogateToUcs4(first, cluster.at(1));
    return first.unicode();
}

bool isLetter(const QString& cluster)
{
    return QChar::isLetter(firstCodePoint(cluster));
}

bool isLetterOrNumber(const QString& cluster)
{
    return QChar::isLetterOrNumber(firstCodePoint(cluster));
}


std::optional<quint32> parseUnsigned(QStringView digits, int base)
{
    bool negative = false;
    if (digits.startsWith(QLatin1Char('+'))) {
        digits = digits.mid(1);
    } else if (digits.startsWith(QLatin1Char('-'))) {
        negative = true;
        digits = digits.mid(1);
    }
    if (digits.isEmpty()) return std::nullopt;
    quint64 value = 0;
    for (QChar c : digits) {
        int digit = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digit = c.unicode() - '0';
        else if (base == 16 && c >= QLatin1Char('a') && c <= QLatin1Char('f')) digit = c.unicode() - 'a' + 10;
        else if (base == 16 && c >= QLatin1Char('A') && c <= QLatin1Char('F')) digit = c.unicode() - 'A' + 10;
        if (digit < 0 || digit >= base) return std::nullopt;
        value = value * quint64(base) + quint64(digit);
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    // A minus sign is only accepted before zero, as an unsigned reading allows.
    if (negative && value != 0) return std::nullopt;
    return quint32(value);
}

} // namespace

QStringList graphemeClusters(const QString& text)
{
    QStringList clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start) clusters << text.mid(start, end - start);
        start = end;
    }
    return clusters;
}

const QSet<QString>& htmlBlockTags()
{
    static const QSet<QString> tags{
        QStringLiteral("p"),  QStringLiteral("div"), QStringLiteral("li"), QStringLiteral("ul"),
        QStringLiteral("ol"), QStringLiteral("tr"),  QStringLiteral("h1"), QStringLiteral("h2"),
        QStringLiteral("h3"), QStringLiteral("h4"),  QStringLiteral("h5"), QStringLiteral("h6"),
        QStringLiteral("blockquote"), QStringLiteral("pre"), QStringLiteral("section"),
        QStringLiteral("article"), QStringLiteral("table"), QStringLiteral("hr"),
    };
    return tags;
}

const QSet<QString>& htmlSkippedTags()
{
    static const QSet<QString> tags{QStringLiteral("script"), QStringLiteral("style")};
    return tags;
}

const QHash<QString, QString>& htmlEntityTable()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("nbsp"), QString(QChar(0x00A0))},   {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},         {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},      {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("#39"), QStringLiteral("'")},        {QStringLiteral("#x27"), QStringLiteral("'")},
        {QStringLiteral("middot"), QString(QChar(0x00B7))}, {QStringLiteral("hellip"), QString(QChar(0x2026))},
        {QStringLiteral("ndash"), QString(QChar(0x2013))},  {QStringLiteral("mdash"), QString(QChar(0x2014))},
        {QStringLiteral("lsquo"), QStringLiteral("'")},      {QStringLiteral("rsquo"), QStringLiteral("'")},
        {QStringLiteral("ldquo"), QString(QChar(0x201C))},  {QStringLiteral("rdquo"), QString(QChar(0x201D))},
    };
    return table;
}

std::optional<qsizetype> findTagEnd(const QStringList& text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u">") return i;
        if (text[i] == u"<") return std::nullopt;
    }
    return std::nullopt;
}

std::optional<HtmlTag> parseHTMLTag(const QStringList& text, qsizetype at)
{
    qsizetype i = at + 1;
    if (i >= text.size()) return std::nullopt;
    HtmlTag tag;
    if (text[i] == u"/") {
        tag.closing = true;
        if (++i >= text.size()) return std::nullopt;
    }
    std::optional<qsizetype> end;
    if (text[i] == u"!") {
        tag.closing = false;
        end = findTagEnd(text, i);
    } else if (isLetter(text[i])) {
        while (i < text.size() && isLetterOrNumber(text[i])) tag.name += text[i++];
        tag.name = tag.name.toLower();
        end = findTagEnd(text, i);
    } else {
        return std::nullopt;
    }
    if (!end) return std::nullopt;
    tag.end = *end;
    return tag;
}

qsizetype skipPastClosingTag(const QStringList& text, const QString& name, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] != u"<") continue;
        const auto tag = parseHTMLTag(text, i);
        if (tag && tag->closing && tag->name == name) return tag->end + 1;
    }
    return text.size();
}

QString stripHTMLTags(const QString& input)
{
    if (input.isEmpty()) return {};
    const QStringList text = graphemeClusters(input);
    QString out;
    // The last character of the output is a line feed (a CR LF pair is one character, not this).
    const auto endsWithLineFeed = [&] { return out.endsWith(QLatin1Char('\n')) && !out.endsWith(QStringLiteral("\r\n")); };
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u"<") {
            out += text[i++];
            continue;
        }
        const auto tag = parseHTMLTag(text, i);
        if (!tag) {
            out += text[i++];
            continue;
        }
        if (!tag->closing && htmlSkippedTags().contains(tag->name)) {
            i = skipPastClosingTag(text, tag->name, tag->end + 1);
            continue;
        }
        if (tag->name == u"br") {
            out += QLatin1Char('\n');
        } else if (htmlBlockTags().contains(tag->name)) {
            if (!out.isEmpty() && !endsWithLineFeed()) out += QLatin1Char('\n');
        }
        i = tag->end + 1;
    }
    return out;
}

std::optional<QString> decodeHTMLEntity(const QString& name)
{
    const auto named = htmlEntityTable().constFind(name.toLower());
    if (named != htmlEntityTable().constEnd()) return *named;
    if (!name.startsWith(QLatin1Char('#'))) return std::nullopt;
    const QStringView rest = QStringView(name).mid(1);
    const bool hex = rest.startsWith(QLatin1Char('x')) || rest.startsWith(QLatin1Char('X'));
    const auto value = hex ? parseUnsigned(rest.mid(1), 16) : parseUnsigned(rest, 10);
    if (!value || *value >= 0x110000 || (*value >= 0xD800 && *value <= 0xDFFF)) return std::nullopt;
    const char32_t codePoint = *value;
    return QString::fromUcs4(&codePoint, 1);
}

QString decodeHTMLEntities(const QString& input)
{
    if (!input.contains(QLatin1Char('&'))) return input;
    const QStringList text = graphemeClusters(input);
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u"&") {
            out += text[i++];
            continue;
        }
        // The ";" must be among the next ten characters.
        std::optional<qsizetype> semicolon;
        for (qsizetype j = i + 1; j < text.size() && j <= i + 10; ++j) {
            if (text[j] == u";") {
                semicolon = j;
                break;
            }
        }
        if (semicolon && *semicolon > i + 1) {
            const QString name = text.mid(i + 1, *semicolon - i - 1).join(QString());
            if (const auto decoded = decodeHTMLEntity(name)) {
                out += *decoded;
                i = *semicolon + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

QString normalizePlainTextLines(const QString& input)
{
    QString text = input;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    QStringList lines;
    for (QString piece : text.split(QLatin1Char('\n'))) {
        piece = trimmedBlanks(piece).toString();
        if (!piece.isEmpty() || (!lines.isEmpty() && !lines.last().isEmpty())) lines << piece;
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> htmlToPlainText(const QString& html)
{
    const QString text = normalizePlainTextLines(stripHTMLTags(decodeHTMLEntities(stripHTMLTags(html))));
    if (text.isEmpty()) return std::nullopt;
    return text;
}

} // namespace corvel
