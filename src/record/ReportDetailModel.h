#pragma once

#include "record/FocusReport.h"

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QColor>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantMap>

Q_MOC_INCLUDE("record/data/KeyedVariantRows.h")

namespace corvel {

class KeyedVariantRows;

// The rows of one list of the report page; which roles a list fills depends on the list. The
// rows are fixed with the report.
class ReportDetailRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ReportDetailModel")
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "chunk" or "slot" in the chunk list
        TitleRole,
        DetailRole,
        ValueRole,
        SubLineRole,
        SymbolRole,
        DimmedRole,
        ColorRole,
        TimeTextRole,
        MinutesTextRole,
        ProjectRole,
        BulletsRole,
        SlotLinesRole,
        EstimatedRole,
        PercentTextRole,
        FillRole,
        EntryLabelsRole,
        EntryMinutesRole,
    };
    Q_ENUM(Role)

    explicit ReportDetailRows(QList<QVariantMap> rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<QVariantMap>& rows() const { return m_rows; }

private:
    QList<QVariantMap> m_rows;
};

// Everything the report page shows of one report, decided here; the view only lays it out.
class ReportDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for one report")
    Q_PROPERTY(QString periodText READ periodText CONSTANT)
    Q_PROPERTY(QString kindLabel READ kindLabel CONSTANT)
    Q_PROPERTY(QString verdictLine READ verdictLine CONSTANT)
    Q_PROPERTY(corvel::ReportDetailRows* stats READ stats CONSTANT)
    Q_PROPERTY(corvel::ReportDetailRows* intents READ intents CONSTANT)
    Q_PROPERTY(corvel::ReportDetailRows* chunkRows READ chunkRows CONSTANT)
    Q_PROPERTY(corvel::ReportDetailRows* timelineGroups READ timelineGroups CONSTANT)
    Q_PROPERTY(corvel::ReportDetailRows* timeTable READ timeTable CONSTANT)
    Q_PROPERTY(corvel::ReportDetailRows* patterns READ patterns CONSTANT)
    Q_PROPERTY(bool hasChunks READ hasChunks CONSTANT)
    Q_PROPERTY(QString totalsLine READ totalsLine CONSTANT)
    Q_PROPERTY(bool hasEstimated READ hasEstimated CONSTANT)
    Q_PROPERTY(bool hasNextStep READ hasNextStep CONSTANT)
    Q_PROPERTY(QString nextTitle READ nextTitle CONSTANT)
    Q_PROPERTY(QString nextWhy READ nextWhy CONSTANT)
    Q_PROPERTY(QString goalChip READ goalChip CONSTANT)
    Q_PROPERTY(QString patternsTitle READ patternsTitle CONSTANT)
    // The page as one list, so a view makes only the rows on screen: "rowKind" names each row's
    // part ("head", "chunksTitle", "chunk", "timelineHead", "timeline", "tableTitle", "table",
    // "tableTotals", "next", "patterns", "end"); a list's rows carry their own values and
    // "isFirst". The timeline's rows are there only while it is open.
    Q_PROPERTY(corvel::KeyedVariantRows* pageRows READ pageRows CONSTANT)
    // Kept here, not in the rows, since a row scrolled away is made anew.
    Q_PROPERTY(bool intentsOpen READ intentsOpen WRITE setIntentsOpen NOTIFY openChanged)
    Q_PROPERTY(bool timelineOpen READ timelineOpen WRITE setTimelineOpen NOTIFY openChanged)
public:
    explicit ReportDetailModel(const FocusReport& report, QObject* parent = nullptr);

    QString periodText() const { return m_periodText; }
    QString kindLabel() const { return m_kindLabel; }
    // The verdict, else the summary; empty for no line.
    QString verdictLine() const { return m_verdictLine; }
    ReportDetailRows* stats() const { return m_stats; }
    ReportDetailRows* intents() const { return m_intents; }
    // Chunks with their slots, then the slots that fit no chunk.
    ReportDetailRows* chunkRows() const { return m_chunkRows; }
    ReportDetailRows* timelineGroups() const { return m_timelineGroups; }
    ReportDetailRows* timeTable() const { return m_timeTable; }
    ReportDetailRows* patterns() const { return m_patterns; }
    bool hasChunks() const { return m_hasChunks; }
    QString totalsLine() const { return m_totalsLine; }
    bool hasEstimated() const { return m_hasEstimated; }
    bool hasNextStep() const { return m_next.has_value(); }
    QString nextTitle() const { return m_next ? m_next->title : QString(); }
    QString nextWhy() const { return m_next ? m_next->why : QString(); }
    // "🎯 <goal>", empty without a goal.
    QString goalChip() const;
    QString patternsTitle() const { return m_patternsTitle; }
    KeyedVariantRows* pageRows() const { return m_pageRows; }
    bool intentsOpen() const { return m_intentsOpen; }
    void setIntentsOpen(bool open);
    bool timelineOpen() const { return m_timelineOpen; }
    void setTimelineOpen(bool open);

    // Every role a page row may carry.
    static QByteArrayList pageRoles();

    // "어제보다 45분 많아요", "평소보다 30분 적어요", or empty.
    static QString focusComparisonText(const ReportHeadline& headline);
    // "13%"; "0%" for a share that cannot be counted.
    static QString percentText(double share);
    // The share limited to 0…1 (0 when not a number).
    static double fillFraction(double share);

Q_SIGNALS:
    // After the page rows follow an opened or closed part.
    void openChanged();

private:
    void publishPage();

    QString m_periodText;
    QString m_kindLabel;
    QString m_verdictLine;
    ReportDetailRows* m_stats;
    ReportDetailRows* m_intents;
    ReportDetailRows* m_chunkRows;
    ReportDetailRows* m_timelineGroups;
    ReportDetailRows* m_timeTable;
    ReportDetailRows* m_patterns;
    bool m_hasChunks = false;
    QString m_totalsLine;
    bool m_hasEstimated = false;
    std::optional<TodoEntry> m_next;
    QString m_patternsTitle;
    KeyedVariantRows* m_pageRows;
    bool m_intentsOpen = false;
    bool m_timelineOpen = false;
};

} // namespace corvel
