#pragma once

#include "backend/ActivityBlock.h"
#include "collect/DatabaseQueue.h"
#include "collect/Sample.h"
#include "core/Clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace corvel {

struct FocusProject;

// This machine's activity database: raw samples and the blocks made from them, kept after
// upload until retention removes them. Every operation is synchronous and throws
// LocalStoreError; each write is one transaction.
class LocalStore {
public:
    // The server's label of one stored block.
    struct LiveLabel {
        QUuid id;
        QString summary;
        double confidence = 0;
        std::optional<QUuid> projectId;
        bool operator==(const LiveLabel&) const = default;
    };

    struct PurgeCounts {
        qint64 samples = 0;
        qint64 blocks = 0;
        bool operator==(const PurgeCounts&) const = default;
    };

    // Pending reads answer at most this many blocks, oldest first.
    static constexpr int pendingLimit = 500;

    // The file URL of "focus.sqlite" in $XDG_DATA_HOME/CorvelFocus, making the folders when missing.
    static QUrl defaultDatabaseURL();
    // Where that file belongs, making nothing and never failing (empty without a data home): for
    // telling the user where a store that could not open should be.
    static QString defaultDatabasePath();

    // A file path or ":memory:"; applies the migrations the database has not had yet.
    explicit LocalStore(const QString& path, Clock& clock = Clock::system());

    // Identifiers of the schema migrations, in the order they are applied.
    static QStringList migrationIdentifiers();

    void insertSample(Sample& sample);
    // Puts screen text read after the sample was stored into its row.
    void setSampleScreenText(qint64 sampleId, const QString& text);
    // Captured at or after `from` and before `to`, by time and then row id.
    QList<Sample> samples(const QDateTime& from, const QDateTime& to);
    // Insert, or overwrite a row with the same id; a saved block is pending again. With
    // `compressedUntil`, the end of the compressed span is kept in the same transaction.
    void saveBlocks(const QList<ActivityBlock>& blocks, std::optional<QDateTime> compressedUntil = std::nullopt);
    // The end of the last span whose blocks were saved; none before the first.
    std::optional<QDateTime> compressedUntil();
    // Not yet uploaded, by start. A row whose id is no UUID is left out: it could only be sent
    // under a fresh random id each time and would pile up copies on the server.
    QList<ActivityBlock> pendingBlocks();
    void markUploaded(const QList<QUuid>& ids, const QDateTime& at);
    // Blocks the backend refuses for their data: kept, no longer pending, never purged.
    void setAside(const QList<QUuid>& ids, const QString& reason, const QDateTime& at);
    int setAsideCount();
    // Blocks starting on the calendar day of `on` in `zone`, uploaded or not.
    QList<ActivityBlock> blocks(const QDateTime& on, const QTimeZone& zone = QTimeZone::systemTimeZone());
    // The calendar days in `zone` on which a block starts at or after `since`, oldest first.
    QList<QDate> recordedDays(const QDateTime& since, const QTimeZone& zone);
    void applyLiveLabels(const QList<LiveLabel>& labels);
    // Deletes samples captured before now − days, then uploaded blocks that started before it.
    // Blocks the backend never accepted are kept whatever their age.
    PurgeCounts purge(const QDateTime& now, int days);
    // After a change of the project list: rule matching for every block without a project, then
    // neighbour inference among today's blocks. Touches only local rows.
    void reclassifyBlocks(const QList<FocusProject>& projects,
                          const QTimeZone& zone = QTimeZone::systemTimeZone());

    DatabaseQueue& dbQueue() { return m_queue; }

    // Where a damaged store found at open was moved ("focus.sqlite.damaged-<ms>"); empty when none.
    QString damagedStoreMovedTo() const { return m_damagedStoreMovedTo; }

private:
    Clock& m_clock;
    QString m_damagedStoreMovedTo;
    DatabaseQueue m_queue;
};

} // namespace corvel
