#include "LookChecks.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>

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
            const QStringList families = drawingFamilies(text, font);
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
