#pragma once

#include <QByteArray>
#include <QHash>
#include <QMetaMethod>
#include <QObject>

namespace corvel::test {

// Counts the emissions of argument-free signals of a QML item by name, for a view test that
// checks which callback a press reached (QtTest's spy is not part of this build).
class SignalCounter : public QObject {
    Q_OBJECT
public:
    // Watches every listed signal of `source` ("toggled", "opened", …).
    SignalCounter(QObject* source, std::initializer_list<const char*> names)
    {
        const QMetaObject* meta = source->metaObject();
        const int slot = metaObject()->indexOfSlot("hit()");
        for (const char* name : names) {
            const int index = meta->indexOfSignal(QByteArray(name) + "()");
            if (index >= 0) QMetaObject::connect(source, index, this, slot);
        }
    }

    int count(const char* name) const { return m_counts.value(QByteArray(name)); }

private Q_SLOTS:
    void hit() { ++m_counts[sender()->metaObject()->method(senderSignalIndex()).name()]; }

private:
    QHash<QByteArray, int> m_counts;
};

} // namespace corvel::test
