#include "core/ScreenTextSummary.h"

#include "core/Graphemes.h"

namespace corvel {

ScreenTextSummary::ScreenTextSummary(qsizetype characterLimit) : m_limit(characterLimit) {}

void ScreenTextSummary::add(QStringView text)
{
    for (QStringView line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (isFull()) return;
        const QString trimmed = line.trimmed().toString();
        const qsizetype characters = graphemeCount(trimmed);
        if (characters < 2) continue;
        QString key = trimmed.toLower();
        if (m_keys.contains(key)) continue;
        m_keys.insert(std::move(key));
        m_length += characters + (m_kept.isEmpty() ? 0 : 1);
        m_kept.append(trimmed);
    }
}

std::optional<QString> ScreenTextSummary::text() const
{
    if (m_kept.isEmpty()) return std::nullopt;
    return truncateGraphemes(m_kept.join(QLatin1Char('\n')), m_limit);
}

} // namespace corvel
