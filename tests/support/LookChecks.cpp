#include "LookChecks.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QQuickWindow>
#include <QTextLayout>

#include <algorithm>

namespace corvel::test {

QStringList drawingFamilies(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) { }
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QString family = run.rawFont().familyName();
        if (!families.contains(family)) families.append(family);
    }
    return families;
}

namespace {

const QString emojiFamily = QStringLiteral("Noto Color Emoji");

bool isTextItem(const QQuickItem* item)
{
    for (const QMetaObject* m = item->metaObject(); m; m = m->superClass()) {
        const QByteArray base = m->className();
        if (base == "QQuickText" || base == "QQuickTextInput" || base == "QQuickTextEdit") return true;
    }
    return false;
}

void collect(QQuickItem* item, const QString& family, QStringList& problems)
{
    if (!item->isVisible()) return;
    if (isTextItem(item)) {
        const QString text = item->property("text").toString();
        const QFont font = item->property("font").value<QFont>();
        const bool monospaced = font.family() == u"monospace" || QFontInfo(font).fixedPitch();
        if (!text.trimmed().isEmpty() && !monospaced) {
            QStringList families = drawingFamilies(text, font);
            families.removeAll(emojiFamily);
            if (families != QStringList{family})
                problems.append(text + QStringLiteral(": ") + families.join(QStringLiteral(", ")));
        }
    }
    for (QQuickItem* child : item->childItems()) collect(child, family, problems);
}

} // namespace

QStringList textsNotIn(QQuickItem* root, const QString& family)
{
    QStringList problems;
    if (root) collect(root, family, problems);
    return problems;
}

namespace {

void collectNearEdge(QQuickItem* item, const QSizeF& window, qreal margin, QStringList& problems)
{
    if (!item->isVisible() || item->opacity() == 0) return;
    if (isTextItem(item) && !item->property("text").toString().trimmed().isEmpty() && item->width() > 0) {
        // The drawn text, not the item's box: a label stretched to the edge may end well before it.
        const qreal inkWidth = std::min(item->width(), item->property("contentWidth").toReal() + 1);
        const QRectF r = item->mapRectToScene(QRectF(0, 0, inkWidth, item->height()));
        if (r.left() < margin || r.top() < margin || r.right() > window.width() - margin
            || r.bottom() > window.height() - margin) {
            problems.append(QStringLiteral("%1 (%2, %3, %4 × %5)")
                                .arg(item->property("text").toString())
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height()));
        }
    }
    for (QQuickItem* child : item->childItems()) collectNearEdge(child, window, margin, problems);
}

} // namespace

QStringList textsNearWindowEdge(QQuickItem* root, qreal margin)
{
    QStringList problems;
    if (root && root->window()) collectNearEdge(root, root->window()->size(), margin, problems);
    return problems;
}

QColor dominantColor(const QImage& image, QRect rect)
{
    rect &= image.rect();
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
    }
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return QColor::fromRgb(best);
}

double luma(const QColor& color)
{
    return 0.299 * color.redF() + 0.587 * color.greenF() + 0.114 * color.blueF();
}

QRect imageRect(const QQuickItem& item, qreal dpr)
{
    const QRectF scene = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    return QRectF(scene.topLeft() * dpr, scene.size() * dpr).toAlignedRect();
}

} // namespace corvel::test
