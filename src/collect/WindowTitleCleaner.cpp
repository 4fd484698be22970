#include "collect/WindowTitleCleaner.h"

namespace corvel {

const QSet<QString>& browserTitleSuffixes()
{
    static const QSet<QString> names{
        QStringLiteral("chrome"), QStringLiteral("google chrome"), QStringLiteral("safari"),
        QStringLiteral("microsoft edge"), QStringLiteral("edge"), QStringLiteral("whale"),
        QStringLiteral("firefox"), QStringLiteral("arc"), QStringLiteral("brave"),
    };
    return names;
}

const QStringList& titleSeparators()
{
    static const QStringList separators{QStringLiteral(" - "), QStringLiteral(" \u2013 "), QStringLiteral(" \u2014 ")};
    return separators;
}

QStringList splitTitle(const QString& title, const QStringList& separators)
{
    QString text = title;
    for (qsizetype i = 1; i < separators.size(); ++i)
        text.replace(separators[i], separators[0]);
    QStringList parts;
    for (const QString& part : text.split(separators[0])) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts;
}

std::optional<QString> cleanWindowTitle(const QString& title, const QString& appName)
{
    const QString trimmed = title.trimmed();
    QStringList parts = splitTitle(trimmed, titleSeparators());
    QString result = trimmed;
    const QSet<QString>& browsers = browserTitleSuffixes();
    if (!parts.isEmpty() && browsers.contains(parts.last().toLower())) {
        parts.removeLast();
        result = parts.join(QStringLiteral(" - ")).trimmed();
    } else if (parts.size() >= 2 && browsers.contains(parts[parts.size() - 2].toLower())) {
        parts.resize(parts.size() - 2);
        result = parts.join(QStringLiteral(" - ")).trimmed();
    }
    if (result.isEmpty() || result == appName)
        return std::nullopt;
    return result;
}

std::optional<QString> cleanWindowTitles(const QString& titles, const QString& appName)
{
    const QString listSeparator = QStringLiteral(" | ");
    const QStringList pieces = titles.split(listSeparator);
    if (pieces.size() < 2)
        return cleanWindowTitle(titles, appName);
    QStringList cleaned;
    for (const QString& piece : pieces) {
        const std::optional<QString> title = cleanWindowTitle(piece, appName);
        if (title && !cleaned.contains(*title))
            cleaned.append(*title);
    }
    if (cleaned.isEmpty())
        return std::nullopt;
    return cleaned.join(listSeparator);
}

} // namespace corvel
