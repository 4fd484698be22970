#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <optional>

namespace corvel {

class LoginItemBackend;
class UserDefaults;

// Launch at login: what the desktop's record says (on, off, waiting for approval) and whether
// there is a record at all. One for the whole run. Main thread.
class LoginItemService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built once by the dashboard environment")

    Q_PROPERTY(bool isOn READ isOn NOTIFY changed)
    Q_PROPERTY(bool hasSystemRecord READ hasSystemRecord NOTIFY changed)
    Q_PROPERTY(bool needsApproval READ needsApproval NOTIFY changed)

public:
    enum class LoginItemState { on, off, needsApproval };

    static inline const QString statusRawKey = QStringLiteral("loginItemStatusRaw");
    static inline const QString enableFailedMessage =
        QStringLiteral("자동 시작을 켜지 못했어요. 자동 시작 폴더(~/.config/autostart)에 쓸 수 있는지 확인해 주세요.");
    static inline const QString disableFailedMessage = QStringLiteral("자동 시작을 끄지 못했어요. 잠시 후 다시 시도해 주세요.");

    // Reads the record at once.
    LoginItemService(LoginItemBackend& backend, UserDefaults& defaults, QObject* parent = nullptr);

    LoginItemState state() const { return m_state; }
    bool isOn() const { return m_state == LoginItemState::on; }
    bool needsApproval() const { return m_state == LoginItemState::needsApproval; }
    bool hasSystemRecord() const { return m_hasSystemRecord; }

    Q_INVOKABLE void refresh();
    // Registers or unregisters, then reads the record again; the failure text, none on success.
    std::optional<QString> setEnabled(bool enabled);
    // After onboarding: only when the desktop has no record, so a user's "off" stays off.
    void registerIfUnrecorded();

Q_SIGNALS:
    void changed();

private:
    LoginItemBackend& m_backend;
    UserDefaults& m_defaults;
    LoginItemState m_state = LoginItemState::off;
    bool m_hasSystemRecord = true;
};

} // namespace corvel
