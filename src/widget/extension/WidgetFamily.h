#pragma once

#include <QSize>
#include <QString>

namespace corvel {

enum class WidgetKind { focus, today, overview };
enum class WidgetFamily { small, medium, large, extraLarge };

// How the focus widget lays out its section at each size.
struct FocusSectionSettings {
    qint64 limit = 0;
    bool compact = false;
    bool showReorder = false;
    bool showAdd = false;

    bool operator==(const FocusSectionSettings&) const = default;
};

FocusSectionSettings focusWidgetSettings(WidgetFamily family);
// The overview builds its focus section itself: 6 rows on large, 10 on extra large.
FocusSectionSettings overviewSectionSettings(WidgetFamily family);

// A widget's size in the kit's pixels, and the inset of its content.
QSize widgetFamilySize(WidgetFamily family);
inline constexpr int widgetContentInset = 16;

} // namespace corvel
