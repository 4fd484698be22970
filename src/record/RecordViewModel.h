#pragma once

#include "hanil/Hanil.h"
#include "hanil/HanilDay.h"
#include "hanil/HanilStatusResult.h"
#include "hanil/JournalTimeGroup.h"
#include "projects/data/FocusProject.h"
#include "record/FocusReport.h"
#include "record/RecordedDay.h"
#include "record/ReportDetailModel.h"
#include "core/LoadState.h"
#include "ui/LoadStatus.h"
#include "ui/ToastController.h"

#include <QCoroTask>
#include <QByteArrayList>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUuid>

#include <memory>
#include <optional>
#include <variant>

Q_MOC_INCLUDE("record/DayFlowModel.h")
Q_MOC_INCLUDE("record/data/KeyedVariantRows.h")

namespace corvel {

class Clock;
class DayFlowModel;
class FocusProjectsRepository;
class FocusReportsRepository;
class HanilRepository;
class KeyedVariantRows;

// The record page's model: the days that can be picked, the organising pipeline's state, and
// the chosen day's hanil picture, else its daily report, else nothing. Loads never fail to
// their caller; outcomes reach the page through the published values.
class RecordViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the record route")
    Q_PROPERTY(corvel::LoadStatus* status READ status CONSTANT)
    Q_PROPERTY(corvel::ToastController* toast READ toast CONSTANT)
    Q_PROPERTY(Content content READ content NOTIFY stateChanged)
    Q_PROPERTY(corvel::ReportDetailModel* report READ report NOTIFY stateChanged)
    Q_PROPERTY(corvel::DayFlowModel* dayFlow READ dayFlow CONSTANT)
    // The hanil day's verdict as the server wrote it; empty for none.
    Q_PROPERTY(QString verdict READ verdict NOTIFY stateChanged)
    Q_PROPERTY(corvel::KeyedVariantRows* dayChips READ dayChips CONSTANT)
    Q_PROPERTY(corvel::KeyedVariantRows* allocation READ allocation CONSTANT)
    Q_PROPERTY(corvel::KeyedVariantRows* journal READ journal CONSTANT)
    Q_PROPERTY(corvel::KeyedVariantRows* projectChoices READ projectChoices CONSTANT)
    // The chosen day's content as one list, so the page makes only the rows on screen. "rowKind"
    // names each row's part: a hanil day's "verdict", "flowHead", a "flow" row per day-flow row,
    // "columns" (time per project, and beside it the journal's first entries as "beside"), a
    // "journal" row per further entry, "dayEnd"; a report's page rows (see ReportDetailModel); or
    // "empty".
    Q_PROPERTY(corvel::KeyedVariantRows* pageRows READ pageRows CONSTANT)
    // Empty when no notice shows.
    Q_PROPERTY(QString pipelineNotice READ pipelineNoticeText NOTIFY pipelineStatusChanged)
    // False on a backend without an AI service: nothing organises the records there, so the page
    // offers no "지금 정리" and says why once, in the notice.
    Q_PROPERTY(bool organisesHere READ organisesHere NOTIFY pipelineStatusChanged)
    Q_PROPERTY(bool isRequestingNow READ isRequestingNow NOTIFY isRequestingNowChanged)

public:
    enum Content { NoContent, HanilDayContent, LegacyReportContent, EmptyContent };
    Q_ENUM(Content)

    struct Empty {
        bool operator==(const Empty&) const = default;
    };
    using RecordData = std::variant<HanilDay, FocusReport, Empty>;

    struct JournalEntry {
        Hanil hanil;
        qint64 firstHour = 0;
        double minutes = 0;
        bool operator==(const JournalEntry&) const = default;
    };
    struct JournalGroup {
        JournalTimeGroup group;
        QList<JournalEntry> entries;
        bool operator==(const JournalGroup&) const = default;
    };

    static inline const QString loadFailedText = QStringLiteral("기록을 불러오지 못했어요. 다시 시도해 주세요.");
    static inline const QString requestStartedText = QStringLiteral("정리를 시작했어요. 잠시 후 반영돼요");
    static inline const QString requestDeclinedText = QStringLiteral("AI를 먼저 연결해 주세요");
    static inline const QString requestFailedText = QStringLiteral("정리를 시작하지 못했어요. 연결 상태를 확인해 주세요");
    static inline const QString noAIServiceText =
        QStringLiteral("기록 정리는 AI가 해요. 이 컴퓨터의 로컬 백엔드에는 AI가 없어서 새 기록은 정리되지 않아요.");
    static inline const QString movedText = QStringLiteral("옮겼어요");
    static inline const QString moveFailedText = QStringLiteral("옮기지 못했어요");

    RecordViewModel(std::shared_ptr<HanilRepository> hanilRepository,
                    std::shared_ptr<FocusReportsRepository> reportsRepository,
                    std::shared_ptr<FocusProjectsRepository> projectsRepository, Clock& clock, QObject* parent = nullptr);
    ~RecordViewModel() override;

    const LoadState<RecordData>& state() const { return m_state; }
    const std::optional<QDateTime>& selectedDay() const { return m_selectedDay; }
    const QList<QDateTime>& availableDays() const { return m_availableDays; }
    const QList<FocusProject>& projects() const { return m_projects; }
    const QList<Hanil>& allHanil() const { return m_allHanil; }
    const std::optional<HanilStatusResult>& pipelineStatus() const { return m_pipelineStatus; }
    bool isRequestingNow() const { return m_isRequestingNow; }
    bool organisesHere() const { return m_organisesHere; }
    LoadStatus* status() { return &m_status; }
    ToastController* toast() { return &m_toast; }
    Content content() const;
    ReportDetailModel* report() const { return m_report; }
    DayFlowModel* dayFlow() const { return m_dayFlow; }
    QString verdict() const;
    KeyedVariantRows* dayChips() const { return m_dayChips; }
    KeyedVariantRows* allocation() const { return m_allocation; }
    KeyedVariantRows* journal() const { return m_journal; }
    KeyedVariantRows* projectChoices() const { return m_projectChoices; }
    KeyedVariantRows* pageRows() const { return m_pageRows; }

    // Where nothing organises the days, the page shows what this computer recorded: its days
    // and, for a day the backend has no picture of, its blocks.
    void setRecordedDaySource(RecordedDaySource source) { m_recorded = std::move(source); }
    // The shown day is this computer's record rather than the backend's picture.
    bool showsRecordedDay() const { return m_showsRecordedDay; }

    QCoro::Task<void> load();
    QCoro::Task<void> loadSelectedDay();
    void select(const QDateTime& day);
    QCoro::Task<void> requestNow();
    QCoro::Task<void> moveHanil(QUuid id, std::optional<QUuid> projectId);

    QString hanilName(const std::optional<QString>& id) const;
    QString projectName(const std::optional<QString>& id) const;
    QList<JournalGroup> dayHanilEntries() const;

    // The line about the organising pipeline; none when all is well.
    static std::optional<QString> pipelineNotice(const HanilStatusResult& status);
    // A bar of `fraction` of `areaWidth`, never narrower than 4.
    Q_INVOKABLE static double barWidth(double fraction, double areaWidth);

    // QML's entries: each starts the operation and lets it run to its end.
    Q_INVOKABLE void startLoad();
    Q_INVOKABLE void selectDay(const QString& dayKey);
    Q_INVOKABLE void startRequestNow();
    // An empty project id files the episode under no project.
    Q_INVOKABLE void startMove(const QString& hanilId, const QString& projectId);

Q_SIGNALS:
    void stateChanged();
    void selectedDayChanged();
    void pipelineStatusChanged();
    void isRequestingNowChanged();

private:
    void setState(LoadState<RecordData> state);
    void applyFailure();
    void setSelectedDay(std::optional<QDateTime> day);
    void setIsRequestingNow(bool value);
    void publishChips();
    void publishDayRows();
    void publishPage();
    static QByteArrayList pageRoles();
    QString pipelineNoticeText() const;

    std::shared_ptr<HanilRepository> m_hanilRepository;
    std::shared_ptr<FocusReportsRepository> m_reportsRepository;
    std::shared_ptr<FocusProjectsRepository> m_projectsRepository;
    Clock& m_clock;

    LoadState<RecordData> m_state;
    LoadStatus m_status;
    ToastController m_toast;
    std::optional<QDateTime> m_selectedDay;
    QList<QDateTime> m_availableDays;
    QList<FocusProject> m_projects;
    QList<Hanil> m_allHanil;
    std::optional<HanilStatusResult> m_pipelineStatus;
    bool m_isRequestingNow = false;
    bool m_organisesHere = true;
    RecordedDaySource m_recorded;
    bool m_showsRecordedDay = false;
    // Day loads run side by side; only the newest one may publish.
    quint64 m_dayLoadGeneration = 0;

    QPointer<ReportDetailModel> m_report;
    QUuid m_reportId;
    DayFlowModel* m_dayFlow;
    KeyedVariantRows* m_dayChips;
    KeyedVariantRows* m_allocation;
    KeyedVariantRows* m_journal;
    KeyedVariantRows* m_projectChoices;
    KeyedVariantRows* m_pageRows;
    // While a new state is taken in, its parts publish the page once at the end.
    bool m_holdPage = false;
};

} // namespace corvel
