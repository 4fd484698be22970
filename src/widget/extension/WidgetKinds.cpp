#include "widget/extension/WidgetKinds.h"

namespace corvel {

const QList<WidgetKindInfo>& widgetKinds()
{
    static const QList<WidgetKindInfo> kinds{
        {WidgetKind::focus, QStringLiteral("com.corvel.focus.widget.focus"), QStringLiteral("지금 집중"),
         QStringLiteral("집중할 일을 순서대로 보고, 바로 체크해요."),
         {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large}},
        {WidgetKind::today, QStringLiteral("com.corvel.focus.widget.today"), QStringLiteral("오늘"),
         QStringLiteral("오늘 집중한 시간과 지금 하는 일을 봐요."), {WidgetFamily::small, WidgetFamily::medium}},
        {WidgetKind::overview, QStringLiteral("com.corvel.focus.widget.overview"), QStringLiteral("오늘 + 지금 집중"),
         QStringLiteral("오늘 시간 요약과 집중할 일을 한 번에 봐요."), {WidgetFamily::large, WidgetFamily::extraLarge}},
    };
    return kinds;
}

const WidgetKindInfo& widgetKindInfo(WidgetKind kind)
{
    return widgetKinds()[int(kind)];
}

std::optional<WidgetKind> widgetKindFromId(QStringView id)
{
    for (const WidgetKindInfo& info : widgetKinds())
        if (info.id == id)
            return info.kind;
    return std::nullopt;
}

bool widgetKindSupports(WidgetKind kind, WidgetFamily family)
{
    return widgetKindInfo(kind).families.contains(family);
}

QString toWire(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::small:
        return QStringLiteral("small");
    case WidgetFamily::medium:
        return QStringLiteral("medium");
    case WidgetFamily::large:
        return QStringLiteral("large");
    case WidgetFamily::extraLarge:
        return QStringLiteral("extraLarge");
    }
    return {};
}

std::optional<WidgetFamily> widgetFamilyFromWire(QStringView text)
{
    for (WidgetFamily f : {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large, WidgetFamily::extraLarge})
        if (toWire(f) == text)
            return f;
    return std::nullopt;
}

QString widgetFamilyLabel(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::small:
        return QStringLiteral("작게");
    case WidgetFamily::medium:
        return QStringLiteral("중간");
    case WidgetFamily::large:
        return QStringLiteral("크게");
    case WidgetFamily::extraLarge:
        return QStringLiteral("아주 크게");
    }
    return {};
}

} // namespace corvel
