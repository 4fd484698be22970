#pragma once

#include <QSet>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvel {

// The year's goal text is stored as HTML; it is shown as plain lines. A small converter of our
// own: tags dropped (script and style with their content), line-breaking tags turned into line
// breaks, character references decoded, blank lines tidied. It never fails and always ends.
// Every step works on user-perceived characters: "<", ">", "&" and ";" count only as whole
// characters, so one carrying a combining mark is plain text.

// The text split into user-perceived characters; the steps' positions index into it.
QStringList graphemeClusters(const QString& text);

struct HtmlTag {
    QString name; // lower case; empty for "<!…>"
    bool closing = false;
    qsizetype end = 0; // position of its ">"
};

// None when the text is empty after conversion.
std::optional<QString> htmlToPlainText(const QString& html);

QString stripHTMLTags(const QString& text);
QString decodeHTMLEntities(const QString& text);
// The name between "&" and ";": named (case-insensitive) or numeric, decimal or "#x" hex.
std::optional<QString> decodeHTMLEntity(const QString& name);
QString normalizePlainTextLines(const QString& text);

// The tag starting with the "<" at `at`, or none.
std::optional<HtmlTag> parseHTMLTag(const QStringList& text, qsizetype at);
// The first ">" from `from`; none when a "<" or the end comes first.
std::optional<qsizetype> findTagEnd(const QStringList& text, qsizetype from);
// The position after the closing tag `name`, searching from `from`; the end when there is none.
qsizetype skipPastClosingTag(const QStringList& text, const QString& name, qsizetype from);

const QSet<QString>& htmlBlockTags();
const QSet<QString>& htmlSkippedTags();
const QHash<QString, QString>& htmlEntityTable();

} // namespace corvel
