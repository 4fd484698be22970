#include "projects/BoardColumnModel.h"

#include "hanil/HanilDuration.h"

namespace corvel {

BoardColumnModel::BoardColumnModel(BoardColumn::Kind kind, QString title, QObject* parent)
    : KeyedRowsModel(parent)
    , m_kind(kind)
    , m_title(std::move(title))
{
}

QString BoardColumnModel::emptyHint() const
{
    return m_kind.parked ? QStringLiteral("멈출 프로젝트를 여기로") : QStringLiteral("여기로 끌어다 놓으세요");
}

QString BoardColumnModel::countText() const
{
    const QString number = QString::number(m_cards.size()) + QStringLiteral("개");
    return m_kind.parked ? number : QStringLiteral("프로젝트 ") + number;
}

QString BoardColumnModel::accessibleName() const
{
    return m_title + QStringLiteral(" 프로젝트 ") + QString::number(m_cards.size()) + QStringLiteral("개");
}

void BoardColumnModel::update(const QList<ProjectCardValues>& cards, qint64 trackedMinutes)
{
    const int before = count();
    syncRows(m_cards, cards, [](const ProjectCardValues& card) { return card.id; });
    const QString total = !m_kind.parked && trackedMinutes >= 1 ? hanilDurationText(double(trackedMinutes)) : QString();
    if (before != count() || total != m_totalText) {
        m_totalText = total;
        Q_EMIT headerChanged();
    }
}

int BoardColumnModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant BoardColumnModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_cards.size())
        return {};
    const ProjectCardValues& card = m_cards[index.row()];
    switch (role) {
    case IdRole: return card.id;
    case NameRole: return card.name;
    case ColorRole: return card.color;
    case GoalTitleRole: return card.goalTitle;
    case ShowsGoalMenuRole: return card.showsGoalMenu;
    case RevisitDueRole: return card.revisitDue;
    case TrendCaptionRole: return card.trendCaption;
    case WorkDaysRole: return card.workDays;
    case WorkNamesRole: return card.workNames;
    case WorkDurationsRole: return card.workDurations;
    case MoreTextRole: return card.moreText;
    case ShowsUntrackedNoteRole: return card.showsUntrackedNote;
    case ParkedRole: return card.parked;
    case ParkedLineRole: return card.parkedLine;
    case SelectedRole: return card.selected;
    case CheckedRole: return card.checked;
    case ExpandedRole: return card.expanded;
    case CardOpacityRole: return card.opacity;
    case StageIndexRole: return card.stageIndex;
    case RevisitDayTextRole: return card.revisitDayText;
    case RevisitYearRole: return card.revisitDay.year();
    case RevisitMonthRole: return card.revisitDay.month();
    case RevisitDayRole: return card.revisitDay.day();
    case TrackedRole: return card.tracked;
    case AccessibleTextRole: return card.accessibleText;
    }
    return {};
}

QHash<int, QByteArray> BoardColumnModel::roleNames() const
{
    return {
        {IdRole, "projectId"},
        {NameRole, "name"},
        {ColorRole, "projectColor"},
        {GoalTitleRole, "goalTitle"},
        {ShowsGoalMenuRole, "showsGoalMenu"},
        {RevisitDueRole, "revisitDue"},
        {TrendCaptionRole, "trendCaption"},
        {WorkDaysRole, "workDays"},
        {WorkNamesRole, "workNames"},
        {WorkDurationsRole, "workDurations"},
        {MoreTextRole, "moreText"},
        {ShowsUntrackedNoteRole, "showsUntrackedNote"},
        {ParkedRole, "parked"},
        {ParkedLineRole, "parkedLine"},
        {SelectedRole, "selected"},
        {CheckedRole, "checked"},
        {ExpandedRole, "expanded"},
        {CardOpacityRole, "cardOpacity"},
        {StageIndexRole, "stageIndex"},
        {RevisitDayTextRole, "revisitDayText"},
        {RevisitYearRole, "revisitYear"},
        {RevisitMonthRole, "revisitMonth"},
        {RevisitDayRole, "revisitDay"},
        {TrackedRole, "tracked"},
        {AccessibleTextRole, "accessibleText"},
    };
}

} // namespace corvel
