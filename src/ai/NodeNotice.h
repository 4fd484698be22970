#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace corvel {

// The two actions of the Node notice: the download page and the install command for a terminal.
class NodeNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString installCommand READ installCommand CONSTANT)
    Q_PROPERTY(QString caption READ caption CONSTANT)

public:
    static inline const QUrl downloadPage{QStringLiteral("https://nodejs.org/ko/download")};

    using QObject::QObject;

    // Homebrew on Linux installs a current Node into the linuxbrew folder the runtime search
    // already looks in; the distribution's package is often older than the runner accepts.
    static QString installCommand() { return QStringLiteral("brew install node"); }
    static QString caption()
    {
        return QStringLiteral("Node는 AI를 이 컴퓨터에서 돌릴 때만 필요해요. 깔지 않아도 기록·할일·목표는 그대로 써요.");
    }

    Q_INVOKABLE static void openNodeDownloadPage();
    // Replaces whatever the clipboard held by the install command alone.
    Q_INVOKABLE static void copyInstallCommand();
};

} // namespace corvel
