#pragma once

#include "projects/data/KeyedRowsModel.h"
#include "projects/review/ProjectSuggestion.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>

Q_MOC_INCLUDE("projects/ProjectBoardViewModel.h")

namespace corvel {

class ProjectBoardViewModel;

// Rows of the review views: goal-link rows, focus rows and recent work.
class ProjectReviewRows : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the review presenter")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // How a goal-link row ends: the linked goal, the goal menu, or the hint.
    enum Trailing { Linked, GoalMenu, Hint };
    Q_ENUM(Trailing)

    struct Row {
        QString key;
        QString label; // a day label, or empty
        QString name;
        QString colorHex;
        QString detail; // goal title or duration
        int trailing = Linked;
        bool operator==(const Row&) const = default;
    };
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, NameRole, ColorRole, DetailRole, TrailingRole };

    explicit ProjectReviewRows(QObject* parent = nullptr);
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

// What the review's banner, status row and flow show, worked out from the board's model; the
// views only lay it out and call the operations here, each of which starts one model operation.
class ProjectReviewPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the projects page")
    Q_PROPERTY(bool isReviewing READ isReviewing NOTIFY changed)
    Q_PROPERTY(bool isReviewDue READ isReviewDue NOTIFY changed)
    // Banner
    Q_PROPERTY(int bannerForm READ bannerForm NOTIFY changed)
    Q_PROPERTY(QString dueTitle READ dueTitle NOTIFY changed)
    Q_PROPERTY(QString summaryHeadline READ summaryHeadline NOTIFY changed)
    Q_PROPERTY(QStringList summaryLines READ summaryLines NOTIFY changed)
    // Status row
    Q_PROPERTY(QString lastReviewText READ lastReviewText NOTIFY changed)
    Q_PROPERTY(QString nextReviewText READ nextReviewText NOTIFY changed)
    Q_PROPERTY(QStringList cadenceLabels READ cadenceLabels CONSTANT)
    Q_PROPERTY(int cadenceIndex READ cadenceIndex NOTIFY changed)
    // Flow
    Q_PROPERTY(bool hasSuggestions READ hasSuggestions NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(bool hasCard READ hasCard NOTIFY changed)
    Q_PROPERTY(QString cardKind READ cardKind NOTIFY changed)
    Q_PROPERTY(QString cardTitle READ cardTitle NOTIFY changed)
    Q_PROPERTY(QString cardReason READ cardReason NOTIFY changed)
    Q_PROPERTY(QString cardGain READ cardGain NOTIFY changed)
    Q_PROPERTY(QString secondaryLabel READ secondaryLabel NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    Q_PROPERTY(bool primaryAccepts READ primaryAccepts NOTIFY changed)
    Q_PROPERTY(QStringList goalIds READ goalIds NOTIFY changed)
    Q_PROPERTY(QStringList goalTitles READ goalTitles NOTIFY changed)
    Q_PROPERTY(corvel::ProjectReviewRows* linkRows READ linkRows CONSTANT)
    Q_PROPERTY(corvel::ProjectReviewRows* workRows READ workRows CONSTANT)
    Q_PROPERTY(QString closingTitle READ closingTitle NOTIFY changed)
    Q_PROPERTY(bool showsAllClear READ showsAllClear NOTIFY changed)
    Q_PROPERTY(corvel::ProjectReviewRows* focusRows READ focusRows CONSTANT)
    Q_PROPERTY(QString changeCountText READ changeCountText NOTIFY changed)
    Q_PROPERTY(QStringList changeLines READ changeLines NOTIFY changed)
    Q_PROPERTY(QString closingDateText READ closingDateText NOTIFY changed)

public:
    enum BannerForm { NoBanner, DueBanner, SummaryBanner };
    Q_ENUM(BannerForm)

    explicit ProjectReviewPresenter(ProjectBoardViewModel& board, QObject* parent = nullptr);

    bool isReviewing() const;
    bool isReviewDue() const;
    int bannerForm() const;
    QString dueTitle() const;
    QString summaryHeadline() const;
    QStringList summaryLines() const;
    QString lastReviewText() const;
    QString nextReviewText() const;
    QStringList cadenceLabels() const;
    // −1 for a cadence that is none of the choices.
    int cadenceIndex() const;

    bool hasSuggestions() const;
    QString progressText() const;
    bool hasCard() const;
    QString cardKind() const;
    QString cardTitle() const;
    QString cardReason() const;
    QString cardGain() const;
    QString secondaryLabel() const;
    QString primaryLabel() const;
    // The primary button accepts; otherwise it moves on.
    bool primaryAccepts() const;
    QStringList goalIds() const;
    QStringList goalTitles() const;
    ProjectReviewRows* linkRows() { return &m_linkRows; }
    ProjectReviewRows* workRows() { return &m_workRows; }
    QString closingTitle() const;
    bool showsAllClear() const;
    ProjectReviewRows* focusRows() { return &m_focusRows; }
    QString changeCountText() const;
    QStringList changeLines() const;
    QString closingDateText() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void remindLater();
    Q_INVOKABLE void skip();
    Q_INVOKABLE void closeSummary();
    Q_INVOKABLE void chooseCadence(int index);
    Q_INVOKABLE void finish();
    Q_INVOKABLE void decline();
    Q_INVOKABLE void primary();
    Q_INVOKABLE void linkGoal(const QString& goalId, const QString& projectId);

Q_SIGNALS:
    void changed();

private:
    void refresh();
    std::optional<QString> goalTitleFor(const QUuid& projectId) const;

    QPointer<ProjectBoardViewModel> m_board;
    ProjectReviewRows m_linkRows;
    ProjectReviewRows m_workRows;
    ProjectReviewRows m_focusRows;
};

} // namespace corvel
