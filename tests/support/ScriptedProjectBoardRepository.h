#pragma once

#include "projects/ProjectBoardRepository.h"

#include <QCoroSignal>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace corvel::test {

// One write a ScriptedProjectBoardRepository holds open; finish() lets it end well or fail.
class ScriptedHeldWrite : public QObject {
    Q_OBJECT
public:
    void finish(bool ok)
    {
        failed = !ok;
        Q_EMIT finished();
    }
    bool failed = false;

Q_SIGNALS:
    void finished();
};

// A board repository for model tests: answers what it holds, fails on request, logs every call
// and can hold writes open until the test finishes them one by one.
class ScriptedProjectBoardRepository : public ProjectBoardRepository {
public:
    using HeldWrite = ScriptedHeldWrite;

    struct Failure : std::runtime_error {
        Failure() : std::runtime_error("scripted failure") {}
    };

    QList<BoardProject> board;
    std::optional<ProjectReviewSettings> settings = ProjectReviewSettings::defaults();
    std::optional<QDateTime> lastReview;
    bool failBoard = false;
    bool failLastReview = false;
    int failUpdates = 0;  // the next n updates fail
    int failReorders = 0; // the next n reorders fail
    bool holdWrites = false;
    bool failInsert = false;
    bool failSaveSettings = false;

    struct Inserted {
        QDateTime startedAt;
        ProjectReviewSnapshot snapshot;
        QList<QString> changes;
    };
    QList<Inserted> inserted;
    QList<ProjectReviewSettings> savedSettings;

    // "update <ID> <json>" and "reorder <ID>,<ID>"; patches encoded at `stamp`.
    QStringList calls;
    QList<QJsonObject> patches;
    QList<QList<QUuid>> reorders;
    QList<std::shared_ptr<HeldWrite>> held;
    QDateTime stamp = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);

    QCoro::Task<QList<BoardProject>> loadBoard() override
    {
        calls << QStringLiteral("loadBoard");
        if (failBoard)
            throw Failure();
        QList<BoardProject> copy = board;
        co_return copy;
    }
    QCoro::Task<void> updateProject(QUuid /*projectId*/, ProjectBoardPatch patch) override
    {
        calls << QStringLiteral("update");
        patches << patch.toJson(stamp);
        co_await hold();
        if (failUpdates > 0) {
            --failUpdates;
            throw Failure();
        }
    }
    QCoro::Task<void> reorder(QList<QUuid> projectIds) override
    {
        calls << QStringLiteral("reorder");
        reorders << projectIds;
        co_await hold();
        if (failReorders > 0) {
            --failReorders;
            throw Failure();
        }
    }
    QCoro::Task<std::optional<ProjectReviewSettings>> loadReviewSettings() override
    {
        calls << QStringLiteral("loadReviewSettings");
        std::optional<ProjectReviewSettings> copy = settings;
        co_return copy;
    }
    QCoro::Task<void> saveReviewSettings(ProjectReviewSettings value) override
    {
        calls << QStringLiteral("saveReviewSettings");
        if (failSaveSettings)
            throw Failure();
        settings = value;
        savedSettings << value;
        co_return;
    }
    QCoro::Task<std::optional<QDateTime>> recentReviewFinishedAt() override
    {
        calls << QStringLiteral("recentReviewFinishedAt");
        if (failLastReview)
            throw Failure();
        std::optional<QDateTime> copy = lastReview;
        co_return copy;
    }
    QCoro::Task<void> insertReview(QDateTime startedAt, ProjectReviewSnapshot snapshot, QList<QString> changes) override
    {
        calls << QStringLiteral("insertReview");
        if (failInsert)
            throw Failure();
        inserted << Inserted{startedAt, snapshot, changes};
        co_return;
    }

private:
    QCoro::Task<void> hold()
    {
        if (!holdWrites)
            co_return;
        auto write = std::make_shared<HeldWrite>();
        held << write;
        co_await qCoro(write.get(), &HeldWrite::finished);
        if (write->failed)
            throw Failure();
    }
};

} // namespace corvel::test
