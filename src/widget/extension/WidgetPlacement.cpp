#include "widget/extension/WidgetPlacement.h"

#include "widget/exchange/WidgetFiles.h"
#include "widget/exchange/WidgetJson.h"
#include "widget/extension/WidgetKinds.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <limits>

namespace corvel {

namespace {

std::optional<int> coordinate(const QJsonValue& v)
{
    const auto n = widgetjson::integerFromJson(v);
    if (!n || *n < -1'000'000 || *n > 1'000'000)
        return std::nullopt;
    return int(*n);
}

} // namespace

QList<WidgetPlacement> WidgetPlacement::listFromBytes(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    struct Raw {
        QString id;
        QString kind;
        QString family;
        int x;
        int y;
    };
    QList<Raw> raws;
    for (const QJsonValue& v : doc.array()) {
        if (!v.isObject())
            return {};
        const QJsonObject o = v.toObject();
        const QJsonValue id = o.value(u"id"), kind = o.value(u"kind"), family = o.value(u"family");
        const auto x = coordinate(o.value(u"x")), y = coordinate(o.value(u"y"));
        if (!id.isString() || id.toString().isEmpty() || !kind.isString() || !family.isString() || !x || !y)
            return {};
        raws.append({id.toString(), kind.toString(), family.toString(), *x, *y});
    }

    QList<WidgetPlacement> out;
    QSet<QString> ids;
    for (const Raw& r : raws) {
        const auto kind = widgetKindFromId(r.kind);
        const auto family = widgetFamilyFromWire(r.family);
        if (!kind || !family || !widgetKindSupports(*kind, *family) || ids.contains(r.id) || out.size() >= limit)
            continue;
        ids.insert(r.id);
        out.append({r.id, *kind, *family, r.x, r.y});
    }
    return out;
}

QByteArray WidgetPlacement::listToBytes(const QList<WidgetPlacement>& placements)
{
    QJsonArray array;
    for (const WidgetPlacement& p : placements)
        array.append(QJsonObject{{"id", p.id},
                                 {"kind", widgetKindInfo(p.kind).id},
                                 {"family", toWire(p.family)},
                                 {"x", p.x},
                                 {"y", p.y}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QPoint WidgetPlacement::fitted(QPoint position, QSize size, const QList<QRect>& screens, QRect primaryAvailable)
{
    const QRect frame(position, size);
    for (const QRect& screen : screens)
        if (screen.intersects(frame))
            return position;
    if (primaryAvailable.isEmpty())
        return position;
    const int x = std::clamp(position.x(), primaryAvailable.left(), std::max(primaryAvailable.left(), primaryAvailable.right() - size.width() + 1));
    const int y = std::clamp(position.y(), primaryAvailable.top(), std::max(primaryAvailable.top(), primaryAvailable.bottom() - size.height() + 1));
    return {x, y};
}

QList<QRect> WidgetPlacement::placedFrames()
{
    QList<QRect> frames;
    const std::optional<WidgetFiles> files = WidgetFiles::locate();
    if (!files) return frames;
    QFile file(files->placementsPath());
    if (!file.open(QIODevice::ReadOnly)) return frames;
    for (const WidgetPlacement& p : listFromBytes(file.read(64 * 1024)))
        frames.append(QRect(QPoint(p.x, p.y), widgetFamilySize(p.family)));
    return frames;
}

} // namespace corvel
