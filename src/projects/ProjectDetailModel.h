#pragma once

#include "projects/BoardProject.h"
#include "projects/ProjectGoalTitles.h"
#include "projects/data/KeyedRowsModel.h"

#include <QCoroTask>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>

#include <optional>

Q_MOC_INCLUDE("projects/ProjectBoardViewModel.h")

namespace corvel {

class ProjectBoardViewModel;


// One day of the panel's hanil tab.
struct ProjectHanilEntry {
    QString id; // the Korean day key
    QString dayLabel;
    QString summary;
    double minutes = 0;

    bool operator==(const ProjectHanilEntry&) const = default;
};

// The rows the detail panel lists: recent work items, or the week's hanil days.
class ProjectDetailRows : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the detail model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Row {
        QString key;
        QString title;
        QString dayLabel;
        QString trailing;
        bool operator==(const Row&) const = default;
    };
    enum Role { TitleRole = Qt::UserRole + 1, DayLabelRole, TrailingRole };

    explicit ProjectDetailRows(QObject* parent = nullptr);
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row>& rows() const { return m_rows; }
    void setRows(const QList<Row>& rows);

Q_SIGNALS:
    void countChanged();

private:
    QList<Row> m_rows;
};

// The panel beside the board for one project: its header and property rows, the tabs, the
// recent work from the board, and this week's recorded time loaded per project (the newest
// load is the one that shows). It lives as long as its panel.
class ProjectDetailModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(corvel::ProjectBoardViewModel* board READ board WRITE setBoard NOTIFY boardChanged)
    Q_PROPERTY(QString projectId READ projectIdText WRITE setProjectIdText NOTIFY projectIdChanged)
    Q_PROPERTY(bool isPresent READ isPresent NOTIFY projectChanged)
    Q_PROPERTY(QString name READ name NOTIFY projectChanged)
    Q_PROPERTY(QColor color READ color NOTIFY projectChanged)
    Q_PROPERTY(QString priorityText READ priorityText NOTIFY projectChanged)
    Q_PROPERTY(QString deadlineText READ deadlineText NOTIFY projectChanged)
    Q_PROPERTY(QString goalText READ goalText NOTIFY projectChanged)
    Q_PROPERTY(QStringList tabTitles READ tabTitles NOTIFY projectChanged)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(corvel::ProjectDetailRows* workRows READ workRows CONSTANT)
    Q_PROPERTY(corvel::ProjectDetailRows* hanilRows READ hanilRows CONSTANT)
    Q_PROPERTY(bool isLoadingHanil READ isLoadingHanil NOTIFY hanilChanged)
    Q_PROPERTY(QString hanilCaption READ hanilCaption NOTIFY hanilChanged)
    // The page's records, through which the project's mapping rules are read (the board
    // carries none).
    Q_PROPERTY(corvel::ProjectGoalTitles* records READ records WRITE setRecords NOTIFY recordsChanged)
    // One row per rule: the pattern as the title, the field's name as the day label.
    Q_PROPERTY(corvel::ProjectDetailRows* ruleRows READ ruleRows CONSTANT)
    // The rules were read at least once for the shown project.
    Q_PROPERTY(bool hasReadRules READ hasReadRules NOTIFY rulesChanged)

public:
    enum Tab { TodosTab, HanilTab, RulesTab };
    Q_ENUM(Tab)

    explicit ProjectDetailModel(QObject* parent = nullptr);
    ~ProjectDetailModel() override;

    ProjectBoardViewModel* board() const { return m_board; }
    void setBoard(ProjectBoardViewModel* board);
    const std::optional<QUuid>& projectId() const { return m_projectId; }
    void setProjectId(std::optional<QUuid> id);

    bool isPresent() const { return m_project.has_value(); }
    QString name() const;
    QColor color() const;
    QString priorityText() const;
    QString deadlineText() const;
    QString goalText() const;
    QStringList tabTitles() const;
    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int tab);
    ProjectDetailRows* workRows() { return &m_workRows; }
    ProjectDetailRows* hanilRows() { return &m_hanilRows; }

    ProjectGoalTitles* records() const { return m_records; }
    void setRecords(ProjectGoalTitles* records);
    ProjectDetailRows* ruleRows() { return &m_ruleRows; }
    bool hasReadRules() const { return m_hasReadRules; }
    // The name the project sheet gives a rule's field; the field itself when it is none of the three.
    static QString ruleFieldTitle(const QString& field);
    // The project's rules as stored, read again after each board load (a save refreshes the
    // board). A failed read keeps the rows shown.
    QCoro::Task<void> loadRules();

    bool isLoadingHanil() const { return m_isLoadingHanil; }
    const QList<ProjectHanilEntry>& hanilEntries() const { return m_hanilEntries; }
    double hanilWeekMinutes() const { return m_hanilWeekMinutes; }
    // "이번 주 …" over the week's total; empty while there are no entries.
    QString hanilCaption() const;

    // The week's recorded time of the project's episodes, day by day from today back to the
    // week's first day. Never fails: a failed read leaves no entries.
    QCoro::Task<void> loadHanil();
    // Moves the project to the drop stage through the board.
    Q_INVOKABLE void finish();

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

Q_SIGNALS:
    void boardChanged();
    void projectIdChanged();
    void projectChanged();
    void selectedTabChanged();
    void hanilChanged();
    void recordsChanged();
    void rulesChanged();

private:
    QString projectIdText() const;
    void setProjectIdText(const QString& text);
    void followBoard();
    void startLoad();

    QPointer<ProjectBoardViewModel> m_board;
    std::optional<QUuid> m_projectId;
    std::optional<BoardProject> m_project;
    int m_selectedTab = TodosTab;
    ProjectDetailRows m_workRows;
    ProjectDetailRows m_hanilRows;
    ProjectDetailRows m_ruleRows;
    QPointer<ProjectGoalTitles> m_records;
    bool m_hasReadRules = false;
    quint64 m_rulesGeneration = 0;
    QList<ProjectHanilEntry> m_hanilEntries;
    double m_hanilWeekMinutes = 0;
    bool m_isLoadingHanil = false;
    bool m_complete = true;
    quint64 m_loadGeneration = 0;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_goalsConnection;
    QMetaObject::Connection m_savedConnection;
};

} // namespace corvel
