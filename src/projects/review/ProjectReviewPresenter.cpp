#include "projects/review/ProjectReviewPresenter.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/UuidText.h"
#include "projects/ProjectBoardViewModel.h"

namespace corvel {

namespace {

const QString kNoGoalsHint = QStringLiteral("목표 탭에서 목표를 먼저 만들어 주세요");

QString dayText(const QDateTime& day)
{
    return kstMonthDayFormatter().format(day);
}

} // namespace

ProjectReviewRows::ProjectReviewRows(QObject* parent)
    : KeyedRowsModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &ProjectReviewRows::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ProjectReviewRows::countChanged);
}

int ProjectReviewRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ProjectReviewRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case KeyRole:
        return row.key;
    case LabelRole:
        return row.label;
    case NameRole:
        return row.name;
    case ColorRole:
        return row.colorHex;
    case DetailRole:
        return row.detail;
    case TrailingRole:
        return row.trailing;
    default:
        return {};
    }
}

QHash<int, QByteArray> ProjectReviewRows::roleNames() const
{
    return {{KeyRole, "key"},       {LabelRole, "label"},   {NameRole, "name"},
            {ColorRole, "colorHex"}, {DetailRole, "detail"}, {TrailingRole, "trailing"}};
}

void ProjectReviewRows::setRows(const QList<Row>& rows)
{
    syncRows(m_rows, rows, [](const Row& row) { return row.key; });
}

ProjectReviewPresenter::ProjectReviewPresenter(ProjectBoardViewModel& board, QObject* parent)
    : QObject(parent)
    , m_board(&board)
    , m_linkRows(this)
    , m_workRows(this)
    , m_focusRows(this)
{
    for (auto signal : {&ProjectBoardViewModel::reviewChanged, &ProjectBoardViewModel::stateChanged,
                        &ProjectBoardViewModel::goalsChanged, &ProjectBoardViewModel::lastReviewChanged,
                        &ProjectBoardViewModel::settingsChanged})
        connect(&board, signal, this, &ProjectReviewPresenter::refresh);
    refresh();
}

void ProjectReviewPresenter::refresh()
{
    if (!m_board)
        return;
    const std::optional<ProjectSuggestion> current = m_board->currentSuggestion();
    const QList<BoardProject> loaded = m_board->state().value() ? *m_board->state().value() : QList<BoardProject>();

    QList<ProjectReviewRows::Row> links;
    if (current && current->kind == ProjectSuggestion::Kind::LinkGoal) {
        for (const BoardProject& project : current->projects) {
            ProjectReviewRows::Row row{canonicalUuidText(project.id), {}, project.name, project.colorHex, {}};
            if (const std::optional<QString> title = goalTitleFor(project.id)) {
                row.detail = *title;
                row.trailing = ProjectReviewRows::Linked;
            } else if (!m_board->goals().isEmpty()) {
                row.trailing = ProjectReviewRows::GoalMenu;
            } else {
                row.detail = kNoGoalsHint;
                row.trailing = ProjectReviewRows::Hint;
            }
            links.append(row);
        }
    }
    m_linkRows.setRows(links);

    QList<ProjectReviewRows::Row> works;
    if (current && current->kind != ProjectSuggestion::Kind::LinkGoal && !current->projects.isEmpty()) {
        const QDateTime now = m_board->clock().now();
        const QList<BoardWork>& recent = current->projects.first().recentWork;
        for (qsizetype i = 0; i < std::min<qsizetype>(3, recent.size()); ++i) {
            const BoardWork& work = recent[i];
            works.append({canonicalUuidText(work.id) + QString::number(i),
                          work.day ? storedDayLabel(*work.day, now) : QString(),
                          work.name, {}, formatKoreanDuration(work.minutes)});
        }
    }
    m_workRows.setRows(works);

    QList<ProjectReviewRows::Row> focus;
    for (const BoardProject& project : loaded) {
        if (project.stage != ProjectStage::Go || project.priority != ProjectPriority::Focus
            || project.name.contains(QStringLiteral("휴식")))
            continue;
        focus.append({canonicalUuidText(project.id), {}, project.name, project.colorHex,
                      goalTitleFor(project.id).value_or(QString())});
    }
    m_focusRows.setRows(focus);
    Q_EMIT changed();
}

std::optional<QString> ProjectReviewPresenter::goalTitleFor(const QUuid& projectId) const
{
    const std::optional<BoardProject> project = m_board->loadedProject(projectId);
    if (!project || !project->goalId)
        return std::nullopt;
    for (const ProjectBoardViewModel::Goal& goal : m_board->goals()) {
        if (goal.id == *project->goalId)
            return goal.title;
    }
    return std::nullopt;
}

bool ProjectReviewPresenter::isReviewing() const
{
    return m_board && m_board->isReviewing();
}

bool ProjectReviewPresenter::isReviewDue() const
{
    return m_board && m_board->isReviewDue();
}

int ProjectReviewPresenter::bannerForm() const
{
    if (!m_board)
        return NoBanner;
    if (m_board->isReviewDue())
        return DueBanner;
    return m_board->finishedSummary() ? SummaryBanner : NoBanner;
}

QString ProjectReviewPresenter::dueTitle() const
{
    return m_board && m_board->lastReview() ? QStringLiteral("점검할 때가 됐어요.")
                                            : QStringLiteral("프로젝트를 한 번 점검해 볼까요?");
}

QString ProjectReviewPresenter::summaryHeadline() const
{
    const ProjectReviewSettings& settings = m_board->settings();
    if (settings.cadenceDays > 0 && settings.nextReviewOn)
        return QStringLiteral("점검을 마쳤어요. 다음 점검은 ") + dayText(*settings.nextReviewOn) + QStringLiteral("이에요.");
    return QStringLiteral("점검을 마쳤어요.");
}

QStringList ProjectReviewPresenter::summaryLines() const
{
    const QStringList lines = m_board->finishedSummary().value_or(QStringList());
    if (lines.isEmpty())
        return {QStringLiteral("바꾼 것 없이 그대로 가요.")};
    QStringList dotted;
    for (const QString& line : lines)
        dotted.append(QStringLiteral("· ") + line);
    return dotted;
}

QString ProjectReviewPresenter::lastReviewText() const
{
    return m_board->lastReview() ? QStringLiteral("지난 점검 ") + dayText(*m_board->lastReview())
                                 : QStringLiteral("아직 점검한 적 없어요");
}

QString ProjectReviewPresenter::nextReviewText() const
{
    const ProjectReviewSettings& settings = m_board->settings();
    if (!(settings.cadenceDays > 0 && settings.nextReviewOn))
        return QStringLiteral("다음 점검 원할 때");
    QString text = QStringLiteral("다음 점검 ") + dayText(*settings.nextReviewOn);
    // A review left undone stays due on the days after its own: that day is past, not today.
    if (m_board->isReviewDue())
        text += *m_board->nextReviewDay() < m_board->koreanToday() ? QStringLiteral(" (지남)") : QStringLiteral(" (오늘)");
    return text;
}

QStringList ProjectReviewPresenter::cadenceLabels() const
{
    QStringList labels;
    for (const ProjectReviewSettings::CadenceOption& option : ProjectReviewSettings::cadenceOptions())
        labels.append(option.label);
    return labels;
}

int ProjectReviewPresenter::cadenceIndex() const
{
    const QList<ProjectReviewSettings::CadenceOption>& options = ProjectReviewSettings::cadenceOptions();
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (options[i].days == m_board->settings().cadenceDays)
            return int(i);
    }
    return -1;
}

bool ProjectReviewPresenter::hasSuggestions() const
{
    return !m_board->suggestions().isEmpty();
}

QString ProjectReviewPresenter::progressText() const
{
    if (!m_board->currentSuggestion())
        return QStringLiteral("다 봤어요");
    const qsizetype n = m_board->suggestions().size();
    return QString::number(std::min<qsizetype>(n, m_board->suggestionIndex() + 1)) + QStringLiteral(" / ")
        + QString::number(n);
}

bool ProjectReviewPresenter::hasCard() const
{
    return m_board->currentSuggestion().has_value();
}

QString ProjectReviewPresenter::cardKind() const
{
    const std::optional<ProjectSuggestion> current = m_board->currentSuggestion();
    return current ? toWire(current->kind) : QString();
}

QString ProjectReviewPresenter::cardTitle() const
{
    const std::optional<ProjectSuggestion> current = m_board->currentSuggestion();
    return current ? current->title : QString();
}

QString ProjectReviewPresenter::cardReason() const
{
    const std::optional<ProjectSuggestion> current = m_board->currentSuggestion();
    return current ? current->reason : QString();
}

QString ProjectReviewPresenter::cardGain() const
{
    const std::optional<ProjectSuggestion> current = m_board->currentSuggestion();
    return current && current->gain ? *current->gain : QString();
}

QString ProjectReviewPresenter::secondaryLabel() const
{
    return cardKind() == QStringLiteral("linkGoal") ? QStringLiteral("나중에 할게요") : QStringLiteral("아니요");
}

QString ProjectReviewPresenter::primaryLabel() const
{
    const std::optional<ProjectSuggestion> current = m_board->currentSuggestion();
    if (!current)
        return {};
    switch (current->kind) {
    case ProjectSuggestion::Kind::Lower:
        return QStringLiteral("나중에로 내리기");
    case ProjectSuggestion::Kind::Raise:
        return QStringLiteral("집중으로 올리기");
    case ProjectSuggestion::Kind::Drop:
        return QStringLiteral("그만두기");
    case ProjectSuggestion::Kind::NewProject:
        return QStringLiteral("만들기");
    default:
        return QStringLiteral("다음");
    }
}

bool ProjectReviewPresenter::primaryAccepts() const
{
    return primaryLabel() != QStringLiteral("다음");
}

QStringList ProjectReviewPresenter::goalIds() const
{
    QStringList ids;
    for (const ProjectBoardViewModel::Goal& goal : m_board->goals())
        ids.append(canonicalUuidText(goal.id));
    return ids;
}

QStringList ProjectReviewPresenter::goalTitles() const
{
    QStringList titles;
    for (const ProjectBoardViewModel::Goal& goal : m_board->goals())
        titles.append(goal.title);
    return titles;
}

QString ProjectReviewPresenter::closingTitle() const
{
    return hasSuggestions() ? QStringLiteral("점검을 마쳤어요") : QStringLiteral("지금은 고칠 게 안 보여요");
}

bool ProjectReviewPresenter::showsAllClear() const
{
    return !hasSuggestions();
}

QString ProjectReviewPresenter::changeCountText() const
{
    const qsizetype count = m_board->reviewChanges().size();
    return count > 0 ? QStringLiteral("바꾼 것 %1개").arg(count) : QString();
}

QStringList ProjectReviewPresenter::changeLines() const
{
    QStringList dotted;
    for (const QString& line : m_board->reviewChanges())
        dotted.append(QStringLiteral("· ") + line);
    return dotted;
}

QString ProjectReviewPresenter::closingDateText() const
{
    const qint64 days = m_board->settings().cadenceDays;
    if (days < 1)
        return {};
    return QStringLiteral("다음 점검 ") + dayText(ProjectBoardViewModel::reviewDay(m_board->koreanToday(), int(days)));
}

void ProjectReviewPresenter::start()
{
    m_board->requestStartReview();
}

void ProjectReviewPresenter::remindLater()
{
    m_board->requestRemindLater();
}

void ProjectReviewPresenter::skip()
{
    m_board->requestSkipReview();
}

void ProjectReviewPresenter::closeSummary()
{
    m_board->closeFinishedSummary();
}

void ProjectReviewPresenter::chooseCadence(int index)
{
    const QList<ProjectReviewSettings::CadenceOption>& options = ProjectReviewSettings::cadenceOptions();
    if (index >= 0 && index < options.size())
        m_board->requestSetCadence(int(options[index].days));
}

void ProjectReviewPresenter::finish()
{
    m_board->requestFinishReview();
}

void ProjectReviewPresenter::decline()
{
    m_board->requestDeclineSuggestion();
}

void ProjectReviewPresenter::primary()
{
    if (primaryAccepts())
        m_board->requestAcceptSuggestion();
    else
        m_board->nextSuggestion();
}

void ProjectReviewPresenter::linkGoal(const QString& goalId, const QString& projectId)
{
    m_board->requestLinkGoal(goalId, projectId);
}

} // namespace corvel
