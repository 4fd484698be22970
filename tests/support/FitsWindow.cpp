#include "FitsWindow.h"

#include <QQuickItem>

namespace corvel::test {

namespace {

QString describe(const QQuickItem& item, const QRectF& shown)
{
    QString name = item.objectName();
    if (name.isEmpty()) {
        const QVariant text = item.property("text");
        if (text.isValid() && !text.toString().isEmpty()) name = u'"' + text.toString().left(40) + u'"';
    }
    return QStringLiteral("%1 %2 at (%3, %4) %5×%6")
        .arg(QString::fromLatin1(item.metaObject()->className()), name)
        .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height());
}

void collect(const QQuickItem& item, QRectF clip, const QRectF& window, qreal tolerance, QStringList& out)
{
    if (!item.isVisible() || item.opacity() <= 0.0) return;
    const QRectF scene = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    const QRectF shown = scene.intersected(clip);
    if (item.flags().testFlag(QQuickItem::ItemHasContents) && !shown.isEmpty()
        && !window.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(shown))
        out.append(describe(item, shown));
    // A list or scroll view shows its content only inside itself, clipped or not: what lies past
    // it is reached by scrolling, and past the window only when the view itself is.
    if (item.clip() || item.inherits("QQuickFlickable")) clip = clip.intersected(scene);
    if (clip.isEmpty()) return;
    for (const QQuickItem* child : item.childItems()) collect(*child, clip, window, tolerance, out);
}

} // namespace

void placeAsDefaultPage(QQuickItem& page)
{
    page.setPosition(kDefaultPageRect.topLeft());
    page.setSize(kDefaultPageRect.size());
}

QStringList itemsOffWindow(QQuickWindow& window, qreal tolerance)
{
    QStringList out;
    const QRectF bounds(QPointF(0, 0), window.size());
    // Unbounded to begin with: only an item's own clipping ancestors limit what of it shows.
    const QRectF everywhere(-1e7, -1e7, 2e7, 2e7);
    collect(*window.contentItem(), everywhere, bounds, tolerance, out);
    return out;
}

} // namespace corvel::test
