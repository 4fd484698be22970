#pragma once

#include "widget/exchange/WidgetFiles.h"
#include "widget/exchange/WidgetReloading.h"

#include <QByteArray>

#include <optional>

namespace corvel {

// The widget host watches the shared folder: a new "reload.stamp" makes it reload, and its
// "placements.json" tells which widgets are placed.
class SystemWidgetCenter final : public WidgetReloading {
public:
    explicit SystemWidgetCenter(std::optional<WidgetFiles> files) : m_files(std::move(files)) {}

    void reloadAllTimelines() override;
    // Read off the UI thread.
    QCoro::Task<bool> hasPlacedWidgets() override;

    // A non-empty array: placed. "[]" or no file: none. Anything else counts as placed, as a
    // failed query does.
    static bool placedFrom(const std::optional<QByteArray>& placements, bool fileMissing);

private:
    std::optional<WidgetFiles> m_files;
};

} // namespace corvel
