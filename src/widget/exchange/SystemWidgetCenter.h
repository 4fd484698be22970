#pragma once

#include "widget/exchange/WidgetFiles.h"
#include "widget/exchange/WidgetReloading.h"

#include <QByteArray>
#include <QFileSystemWatcher>

#include <memory>
#include <optional>

namespace corvel {

// The widget host watches the shared folder: a new "reload.stamp" makes it reload, and its
// "placements.json" tells which widgets are placed.
class SystemWidgetCenter final : public WidgetReloading {
public:
    explicit SystemWidgetCenter(std::optional<WidgetFiles> files);
    ~SystemWidgetCenter() override;

    void reloadAllTimelines() override;
    // Read off the UI thread.
    QCoro::Task<bool> hasPlacedWidgets() override;
    // The host rewrites "placements.json" (a new file each time) when a widget is placed, moved
    // or removed: the folder's watch sees it.
    void watchPlacements(std::function<void()> changed) override;

    // A non-empty array: placed. "[]" or no file: none. Anything else counts as placed, as a
    // failed query does.
    static bool placedFrom(const std::optional<QByteArray>& placements, bool fileMissing);

private:
    std::optional<WidgetFiles> m_files;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    QByteArray m_placementsSeen; // the placements file's identity and time when last looked at
};

} // namespace corvel
