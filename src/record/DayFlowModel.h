#pragma once

#include "hanil/HanilDay.h"
#include "record/DayFlowRows.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>

Q_MOC_INCLUDE("record/data/KeyedVariantRows.h")

namespace corvel {

class KeyedVariantRows;

// One day hour by hour for the day flow view: the strip, the peak line and the rows (quiet runs
// folded), and the one open hour. Everything shown is decided here; the view lays it out.
class DayFlowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the record page")
    // -1 when no hour is open.
    Q_PROPERTY(int expandedHour READ expandedHour NOTIFY expandedHourChanged)
    // Empty when there is no peak line.
    Q_PROPERTY(QString peakTitle READ peakTitle NOTIFY dayChanged)
    Q_PROPERTY(QString peakDetail READ peakDetail NOTIFY dayChanged)
    Q_PROPERTY(corvel::KeyedVariantRows* strip READ strip CONSTANT)
    Q_PROPERTY(corvel::KeyedVariantRows* rows READ rows CONSTANT)

public:
    explicit DayFlowModel(QObject* parent = nullptr);

    // A new day (by its date) starts with no hour open.
    void setDay(const HanilDay& day, HanilNameLookup hanilName);

    int expandedHour() const { return m_expandedHour; }
    QString peakTitle() const { return m_peakTitle; }
    QString peakDetail() const { return m_peakDetail; }
    KeyedVariantRows* strip() const { return m_strip; }
    KeyedVariantRows* rows() const { return m_rows; }

    // A strip cell opens its hour (never closes it).
    Q_INVOKABLE void tapStrip(int hour);
    // A row closes itself when open, else opens.
    Q_INVOKABLE void tapRow(int hour);

    // The colour ramp of levels 1–5 over the accent; 0 and every other value are the secondary
    // colour, faint.
    Q_INVOKABLE static QColor levelColor(int level, const QColor& secondary);

Q_SIGNALS:
    void expandedHourChanged();
    void dayChanged();
    // After the rows follow a new day or another open hour.
    void rowsChanged();

private:
    void setExpandedHour(int hour);
    void rebuildRows();

    HanilDay m_day;
    bool m_hasDay = false;
    HanilNameLookup m_hanilName;
    int m_expandedHour = -1;
    QString m_peakTitle;
    QString m_peakDetail;
    KeyedVariantRows* m_strip;
    KeyedVariantRows* m_rows;
};

} // namespace corvel
