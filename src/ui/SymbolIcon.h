#pragma once

#include <QColor>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QString>

namespace corvel {

// The icon file (under :/icons) that stands in for a platform symbol name, from the one table
// ui/symbols.txt; empty for a name the table does not know.
QString symbolIconPath(const QString& symbolName);

// A platform symbol drawn from its SVG in one colour. `weight` (a Font weight) thickens the
// strokes the way a heavier symbol weight would; an unknown name draws nothing.
class SymbolIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int weight READ weight WRITE setWeight NOTIFY weightChanged)
    Q_PROPERTY(bool known READ known NOTIFY nameChanged)

public:
    explicit SymbolIcon(QQuickItem* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    int weight() const { return m_weight; }
    void setWeight(int weight);
    bool known() const { return !symbolIconPath(m_name).isEmpty(); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void nameChanged();
    void colorChanged();
    void weightChanged();

private:
    QString m_name;
    QColor m_color = Qt::black;
    int m_weight = 400;
};

} // namespace corvel
