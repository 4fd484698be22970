#pragma once

#include <QObject>

namespace corvel::test {

// A gate a held fake awaits until the test opens it. QCoro must never await one of Qt's
// private-tag signals (QTimer::timeout, objectNameChanged): it binds the tag's null pointer
// to a reference, which UBSan aborts on.
class Latch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void open() { Q_EMIT opened(); }

Q_SIGNALS:
    void opened();
};

} // namespace corvel::test
