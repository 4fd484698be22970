#pragma once

#include "widget/extension/WidgetFamily.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

namespace corvel {

// One widget the user placed on the desktop, as the host keeps it in "placements.json":
// [{"id","kind","family","x","y"}, …].
struct WidgetPlacement {
    QString id;
    WidgetKind kind = WidgetKind::focus;
    WidgetFamily family = WidgetFamily::small;
    int x = 0;
    int y = 0;

    bool operator==(const WidgetPlacement&) const = default;

    static constexpr int limit = 50;

    // Strict: anything but an array of such objects (exact types, a known kind) reads as no
    // widget at all. A family the kind lacks, a repeated id or entries past the limit are
    // dropped one by one.
    static QList<WidgetPlacement> listFromBytes(const QByteArray& bytes);
    static QByteArray listToBytes(const QList<WidgetPlacement>& placements);

    // A widget whose frame touches no screen moves into the primary screen's available area.
    static QPoint fitted(QPoint position, QSize size, const QList<QRect>& screens, QRect primaryAvailable);

    // The frames of the widgets the host has placed, read from its list; none without one.
    static QList<QRect> placedFrames();
};

} // namespace corvel
