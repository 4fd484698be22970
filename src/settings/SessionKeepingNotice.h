#pragma once

#include "backend/AuthStorage.h"

#include <QObject>
#include <QQmlEngine>

namespace corvel {

class BackendClient;

// Says that the sign-in lasts only until the program ends, and why: on the sign-in screen, and
// on the dashboard when the desktop's keyring did not keep a session it was given (its window
// cancelled, say) after the sign-in went through.
class SessionKeepingNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the dashboard content")

    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)

public:
    static inline const QString titleText = QStringLiteral("로그인이 보관되지 않았어요");
    static inline const QString noServiceMessage = QStringLiteral(
        "로그인을 보관할 비밀 서비스가 없어 켤 때마다 다시 로그인해야 해요.\n"
        "gnome-keyring이나 KeePassXC의 비밀 서비스를 켜 두면 로그인이 유지돼요.");
    static inline const QString refusedMessage = QStringLiteral(
        "키링이 로그인을 보관하지 않아 다음에 켤 때 다시 로그인해야 해요.\n"
        "키링 창을 취소했거나 키링이 잠겨 있었어요. 키링을 열어 두면 유지돼요.");

    // Empty while the session is kept.
    static QString message(SessionKeeping keeping);

    explicit SessionKeepingNotice(BackendClient& client, QObject* parent = nullptr);

    // Only for a keyring that refused: a missing secret service is said on the sign-in screen,
    // before the user signs in.
    bool shown() const;
    QString title() const { return titleText; }
    QString detail() const;

    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();

private:
    BackendClient& m_client;
    bool m_dismissed = false;
};

} // namespace corvel
