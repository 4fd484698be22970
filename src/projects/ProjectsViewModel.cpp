#include "projects/ProjectsViewModel.h"

#include "core/Graphemes.h"

namespace corvel {

std::optional<QString> ProjectsViewModel::validateName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("이름을 입력해 주세요");
    if (graphemeCount(trimmed) > 30)
        return QStringLiteral("이름은 30자까지 쓸 수 있어요");
    return std::nullopt;
}

std::optional<QString> ProjectsViewModel::trimmedOrNil(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QList<MappingRule> ProjectsViewModel::sanitizedRules(const QList<MappingRule>& rules)
{
    static const QStringList known{QStringLiteral("app"), QStringLiteral("title"), QStringLiteral("url"),
                                   QStringLiteral("ocr")};
    QList<MappingRule> cleaned;
    for (const MappingRule& rule : rules) {
        const QString pattern = rule.pattern.trimmed();
        if (pattern.isEmpty())
            continue;
        cleaned.append(MappingRule{rule.id, known.contains(rule.field) ? rule.field : QStringLiteral("app"), pattern});
    }
    return cleaned;
}

} // namespace corvel
