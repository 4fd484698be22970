#include "collect/ProjectMatcher.h"

#include "core/Graphemes.h"
#include "core/TextOrder.h"

namespace corvel {

namespace {

// Caseless and accentless, but composed again afterwards: stripping marks works on the
// decomposed text, and recomposing keeps Hangul syllables whole so "가" never matches inside "각".
QString searchKey(const QString& text)
{
    QString decomposed = text.toCaseFolded().normalized(QString::NormalizationForm_D);
    decomposed.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return decomposed.normalized(QString::NormalizationForm_C);
}

std::optional<QString> valueFor(const ActivityBlock& block, const QString& field)
{
    if (field == QLatin1String("app"))
        return block.appName;
    if (field == QLatin1String("title"))
        return block.windowTitle;
    if (field == QLatin1String("url"))
        return block.url;
    return std::nullopt;
}

qsizetype score(const ActivityBlock& block, const FocusProject& project)
{
    qsizetype total = 0;
    for (const MappingRule& rule : project.mappingRules) {
        const QString pattern = rule.pattern.trimmed();
        if (pattern.isEmpty())
            continue;
        const std::optional<QString> value = valueFor(block, rule.field);
        if (!value || value->isEmpty())
            continue;
        if (searchKey(*value).contains(searchKey(pattern)))
            total += graphemeCount(pattern);
    }
    return total;
}

} // namespace

std::optional<QUuid> bestProjectMatch(const ActivityBlock& block, const QList<FocusProject>& projects)
{
    if (block.isAway())
        return std::nullopt;
    const FocusProject* best = nullptr;
    qsizetype bestScore = 0;
    for (const FocusProject& project : projects) {
        if (project.status != QLatin1String("active"))
            continue;
        const qsizetype projectScore = score(block, project);
        if (projectScore <= 0)
            continue;
        if (!best || bestScore < projectScore
            || (bestScore == projectScore && canonicalLess(project.name, best->name))) {
            best = &project;
            bestScore = projectScore;
        }
    }
    return best ? std::optional(best->id) : std::nullopt;
}

QList<ActivityBlock> inferBlockProjects(const QList<ActivityBlock>& blocks, const QList<FocusProject>& projects)
{
    QList<ActivityBlock> matched;
    matched.reserve(blocks.size());
    for (const ActivityBlock& block : blocks) {
        ActivityBlock copy = block;
        copy.projectId = bestProjectMatch(block, projects);
        matched.append(std::move(copy));
    }
    return matched;
}

} // namespace corvel
