#include "widget/exchange/SystemWidgetCenter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <sys/stat.h>

namespace corvel {

namespace {

// Which file sits at `path` and when it was written: a replaced file changes it.
QByteArray fileIdentity(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QByteArray::number(qulonglong(st.st_ino)) + ' ' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ' ' + QByteArray::number(qlonglong(st.st_size));
}

} // namespace

SystemWidgetCenter::SystemWidgetCenter(std::optional<WidgetFiles> files)
    : m_files(std::move(files))
{
}

SystemWidgetCenter::~SystemWidgetCenter() = default;

void SystemWidgetCenter::watchPlacements(std::function<void()> changed)
{
    if (!m_files || m_watcher)
        return;
    auto watcher = std::make_unique<QFileSystemWatcher>();
    if (!watcher->addPath(m_files->container()))
        return;
    const QString path = m_files->placementsPath();
    m_placementsSeen = fileIdentity(path);
    // The folder changes with every reload stamp the app writes too; only a new placements file counts.
    QObject::connect(watcher.get(), &QFileSystemWatcher::directoryChanged, watcher.get(), [this, path, changed] {
        QByteArray seen = fileIdentity(path);
        if (seen == m_placementsSeen)
            return;
        m_placementsSeen = std::move(seen);
        changed();
    });
    m_watcher = std::move(watcher);
}

void SystemWidgetCenter::reloadAllTimelines()
{
    if (m_files)
        m_files->writeReloadStamp();
}

bool SystemWidgetCenter::placedFrom(const std::optional<QByteArray>& placements, bool fileMissing)
{
    if (!placements)
        return !fileMissing;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*placements, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return true;
    return !doc.array().isEmpty();
}

QCoro::Task<bool> SystemWidgetCenter::hasPlacedWidgets()
{
    if (!m_files)
        co_return false;
    const QString path = m_files->placementsPath();
    auto future = QtConcurrent::run([path] {
        QString problem;
        const auto bytes = WidgetFiles::readRegularFile(path, WidgetFiles::snapshotSizeLimit, &problem);
        return placedFrom(bytes, !bytes && problem.isEmpty());
    });
    const bool placed = co_await future;
    co_return placed;
}

} // namespace corvel
