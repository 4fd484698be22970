#pragma once

#include "core/LoadState.h"

#include <QObject>
#include <QQmlEngine>

namespace corvel {

// The QML face of a LoadState: which case it is and the failure's message (the loaded value
// reaches QML through the model's own properties). A screen model owns one, exposes it as a
// CONSTANT property and calls assign() whenever its `state` changes.
class LoadStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a screen model")
    Q_PROPERTY(Kind kind READ kind NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY changed)
    Q_PROPERTY(bool isFailed READ isFailed NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    enum Kind { Loading, Loaded, Failed };
    Q_ENUM(Kind)

    using QObject::QObject;

    Kind kind() const { return m_kind; }
    bool isLoading() const { return m_kind == Loading; }
    bool isLoaded() const { return m_kind == Loaded; }
    bool isFailed() const { return m_kind == Failed; }
    QString message() const { return m_message; }

    template <typename T>
    void assign(const LoadState<T>& state)
    {
        set(state.isLoading() ? Loading : state.isLoaded() ? Loaded : Failed, state.message());
    }

    void set(Kind kind, const QString& message = {});

Q_SIGNALS:
    void changed();

private:
    Kind m_kind = Loading;
    QString m_message;
};

} // namespace corvel
