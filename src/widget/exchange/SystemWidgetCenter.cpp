#include "widget/exchange/SystemWidgetCenter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace corvel {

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
