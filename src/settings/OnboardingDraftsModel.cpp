#include "settings/OnboardingDraftsModel.h"

#include <array>

namespace corvel {

int OnboardingDraftsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant OnboardingDraftsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count()) return {};
    const auto& draft = m_drafts.at(index.row());
    switch (role) {
    case IdRole: return draft.id.toString(QUuid::WithoutBraces);
    case NameRole: return draft.name;
    case MarkColorRole: return markColor(index.row());
    }
    return {};
}

QHash<int, QByteArray> OnboardingDraftsModel::roleNames() const
{
    return {{IdRole, "draftId"}, {NameRole, "name"}, {MarkColorRole, "markColor"}};
}

void OnboardingDraftsModel::setName(int row, const QString& name)
{
    if (row < 0 || row >= count() || m_drafts[row].name == name) return;
    m_drafts[row].name = name;
    Q_EMIT dataChanged(index(row), index(row), {NameRole});
}

void OnboardingDraftsModel::setAreaDescription(int row, const QString& areaDescription)
{
    if (row < 0 || row >= count()) return;
    m_drafts[row].areaDescription = areaDescription;
}

void OnboardingDraftsModel::append(const OnboardingProjectDraft& draft)
{
    beginInsertRows({}, count(), count());
    m_drafts.append(draft);
    endInsertRows();
    Q_EMIT countChanged();
}

void OnboardingDraftsModel::removeAt(int row)
{
    if (row < 0 || row >= count()) return;
    beginRemoveRows({}, row, row);
    m_drafts.removeAt(row);
    endRemoveRows();
    // The marks follow the positions.
    if (row < count()) Q_EMIT dataChanged(index(row), index(count() - 1), {MarkColorRole});
    Q_EMIT countChanged();
}

QString OnboardingDraftsModel::markColor(int row)
{
    static const std::array<QString, 5> marks{QStringLiteral("#3A6FD4"), QStringLiteral("#24A870"),
                                              QStringLiteral("#D44A3A"), QStringLiteral("#9B59B6"),
                                              QStringLiteral("#E8B75C")};
    return marks[row < 0 ? 0 : std::size_t(row) % marks.size()];
}

} // namespace corvel
