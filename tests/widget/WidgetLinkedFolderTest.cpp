#include "BridgeRig.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace corvel;
using namespace corvel::test;

namespace {

// "requests" replaced by a link to a folder elsewhere that holds request-named files.
class LinkedRequests : public BridgeTest {
protected:
    void linkAway()
    {
        elsewhere = dataHome() + QStringLiteral("/elsewhere");
        ASSERT_TRUE(folder->ensureRequestsDirectory().ok());
        ASSERT_TRUE(QDir().rename(folder->requestsPath(), elsewhere));
        ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(folder->requestsPath()).constData()), 0);
    }

    QStringList elsewhereNames() const
    {
        QStringList names = QDir(elsewhere).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }

    static QStringList warnings;
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg) warnings << message;
    }

    QString elsewhere;
};

QStringList LinkedRequests::warnings;

WidgetRequest requestFor(const QUuid& todoId, WidgetRequestAction action)
{
    WidgetRequest r;
    r.id = QUuid::createUuid();
    r.todoId = todoId;
    r.createdAt = QDateTime::currentDateTimeUtc().addSecs(-5);
    r.action = action;
    return r;
}

} // namespace

TEST_F(LinkedRequests, Files_NothingListedRemovedOrWrittenThroughTheLink_LoggedOnce)
{
    linkAway();
    const WidgetRequest kept = requestFor(QUuid::createUuid(), WidgetRequestAction::complete);
    writeFile(elsewhere + u'/' + kept.fileName(), kept.toBytes());
    const QString junkName = QStringLiteral("00000000-0000-4000-8000-000000000001.json");
    writeFile(elsewhere + u'/' + junkName, "not a request");
    const QStringList before = elsewhereNames();
    ASSERT_EQ(before.size(), 2);

    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const WidgetRequestListing listing = folder->listRequests();
    folder->deleteRequests();
    folder->removeRejected({{folder->requestsPath() + u'/' + junkName, QStringLiteral("x")}});
    const bool removed = folder->removeRequestFile(folder->requestsPath() + u'/' + kept.fileName());
    const SafeFileResult ensured = folder->ensureRequestsDirectory();
    const SafeFileResult written = folder->writeRequest(requestFor(QUuid::createUuid(), WidgetRequestAction::moveUp));
    qInstallMessageHandler(previous);

    EXPECT_TRUE(listing.requests.isEmpty());
    EXPECT_TRUE(listing.rejected.isEmpty());
    EXPECT_FALSE(removed);
    EXPECT_FALSE(ensured.ok());
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(elsewhereNames(), before);
    EXPECT_TRUE(QFileInfo(folder->requestsPath()).isSymLink());
    EXPECT_EQ(warnings.filter(QStringLiteral("symbolic link")).size(), 1) << warnings.join(u'\n').toStdString();
}

TEST_F(LinkedRequests, LinkedWidgetFolder_IsRefusedToo)
{
    const QString widgetElsewhere = dataHome() + QStringLiteral("/widget-elsewhere");
    ASSERT_TRUE(QDir().mkpath(widgetElsewhere + QStringLiteral("/requests")));
    const WidgetRequest kept = requestFor(QUuid::createUuid(), WidgetRequestAction::complete);
    writeFile(widgetElsewhere + QStringLiteral("/requests/") + kept.fileName(), kept.toBytes());
    ASSERT_FALSE(QFileInfo::exists(folder->root()));
    ASSERT_EQ(::symlink(QFile::encodeName(widgetElsewhere).constData(), QFile::encodeName(folder->root()).constData()), 0);

    EXPECT_TRUE(folder->listRequests().requests.isEmpty());
    folder->deleteRequests();
    EXPECT_FALSE(folder->removeRequestFile(folder->requestsPath() + u'/' + kept.fileName()));
    EXPECT_TRUE(QFileInfo::exists(widgetElsewhere + QStringLiteral("/requests/") + kept.fileName()));
}

TEST_F(LinkedRequests, Bridge_CarriesOutNothingThroughTheLink_AndSignOutKeepsTheFiles)
{
    const Todo a = todo(QStringLiteral("A"), 1), b = todo(QStringLiteral("B"), 2);
    source->rows = {a, b};
    makeBridge();
    const WidgetRequest completion = request(WidgetRequestAction::complete, a.id);
    const WidgetRequest move = request(WidgetRequestAction::moveDown, b.id);
    linkAway();
    QStringList before{completion.fileName(), move.fileName()};
    before.sort();
    ASSERT_EQ(elsewhereNames(), before);

    runSync(bridge->processRequests(true));
    EXPECT_FALSE(source->calls.contains(QStringLiteral("complete A true"))) << source->calls.join(u',').toStdString();
    // Signed out, the bridge clears every request file it can list, off the UI thread.
    runSync(harness.sync().signOut());
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();

    EXPECT_TRUE(removedFiles.isEmpty());
    EXPECT_EQ(elsewhereNames(), before);
}
