#include "ui/SymbolIcon.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

#include <cmath>

namespace corvel {

namespace {

QHash<QString, QString> loadSymbolTable()
{
    QHash<QString, QString> table;
    QFile file(QStringLiteral(":/icons/symbols.txt"));
    if (!file.open(QIODevice::ReadOnly)) return table;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& line : lines) {
        if (line.startsWith(u'#')) continue;
        const QStringList parts = line.simplified().split(u' ');
        if (parts.size() >= 2) table.insert(parts[0], QStringLiteral(":/icons/") + parts[1] + QStringLiteral(".svg"));
    }
    return table;
}

QByteArray svgSource(const QString& path)
{
    static QHash<QString, QByteArray> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        QFile file(path);
        it = cache.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return *it;
}

// The icon set draws 2-unit strokes on a 24-unit grid; heavier weights widen them.
QByteArray strokeWidthFor(int weight)
{
    const double width = 2.0 + std::clamp(weight - 400, -300, 500) / 400.0;
    return QByteArray::number(width, 'f', 2);
}

// A list's rows draw the same few icons over and over: each look is parsed and rasterised once.
// Painted items may paint on a render thread, hence the lock.
QImage renderedSymbol(const QString& path, const QColor& color, int weight, const QSize& pixels)
{
    static QMutex mutex;
    static QCache<QString, QImage> cache(256);
    const QString key = path + u'|' + color.name(QColor::HexRgb) + u'|' + QString::number(weight) + u'|'
                        + QString::number(pixels.width()) + u'x' + QString::number(pixels.height());
    QMutexLocker lock(&mutex);
    if (const QImage* hit = cache.object(key)) return *hit;
    QByteArray svg = svgSource(path);
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    svg.replace("stroke-width=\"2\"", "stroke-width=\"" + strokeWidthFor(weight) + '"');
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.end();
    cache.insert(key, new QImage(image));
    return image;
}

} // namespace

QString symbolIconPath(const QString& symbolName)
{
    static const QHash<QString, QString> table = loadSymbolTable();
    const QString path = table.value(symbolName);
    return QFile::exists(path) ? path : QString();
}

SymbolIcon::SymbolIcon(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setImplicitSize(16, 16);
    setAntialiasing(true);
}

void SymbolIcon::setName(const QString& name)
{
    if (name == m_name) return;
    m_name = name;
    update();
    Q_EMIT nameChanged();
}

void SymbolIcon::setColor(const QColor& color)
{
    if (color == m_color) return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void SymbolIcon::setWeight(int weight)
{
    if (weight == m_weight) return;
    m_weight = weight;
    update();
    Q_EMIT weightChanged();
}

void SymbolIcon::paint(QPainter* painter)
{
    const QString path = symbolIconPath(m_name);
    if (path.isEmpty() || width() <= 0 || height() <= 0) return;
    const qreal side = std::min(width(), height());
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const int pixels = std::max(1, int(std::ceil(side * ratio)));
    QImage image = renderedSymbol(path, m_color, m_weight, QSize(pixels, pixels));
    if (image.isNull()) return;
    image.setDevicePixelRatio(ratio);
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setOpacity(m_color.alphaF());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(box, image);
}

} // namespace corvel
