#include "widget/extension/WidgetFamily.h"

namespace corvel {

FocusSectionSettings focusWidgetSettings(WidgetFamily family)
{
    const bool small = family == WidgetFamily::small;
    const qint64 limit = small ? 3 : family == WidgetFamily::medium ? 4 : 10;
    return {limit, small, family == WidgetFamily::large, !small};
}

FocusSectionSettings overviewSectionSettings(WidgetFamily family)
{
    return {family == WidgetFamily::extraLarge ? 10 : 6, false, true, true};
}

QSize widgetFamilySize(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::small:
        return {170, 170};
    case WidgetFamily::medium:
        return {360, 170};
    case WidgetFamily::large:
        return {360, 380};
    case WidgetFamily::extraLarge:
        return {780, 380};
    }
    return {170, 170};
}

} // namespace corvel
