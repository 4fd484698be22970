#pragma once

#include <QString>

namespace corvel {

// The desktop's record of starting this program at login. Status numbers: 0 not registered,
// 1 enabled, 2 requires approval (never on Linux), 3 not found.
class LoginItemBackend {
public:
    virtual ~LoginItemBackend() = default;
    virtual int status() = 0;
    // False when the record could not be written.
    virtual bool registerItem() = 0;
    virtual bool unregisterItem() = 0;
};

// A record kept in memory: for runs that must not touch the user's session (the test harness)
// and for tests, which set `failsWrites` to see a refused write.
class MemoryLoginItemBackend final : public LoginItemBackend {
public:
    int status() override { return current; }
    bool registerItem() override { return writeStatus(1); }
    bool unregisterItem() override { return writeStatus(0); }

    int current = 3;
    bool failsWrites = false;

private:
    bool writeStatus(int status)
    {
        if (failsWrites) return false;
        current = status;
        return true;
    }
};

// XDG autostart: $XDG_CONFIG_HOME/autostart/<the app's desktop id>, replaced atomically. An
// entry without "Hidden=true" starts the program; switching off writes "Hidden=true" and keeps
// the file, since a missing file reads as "not found" and the next start would switch it on.
class XdgLoginItemBackend final : public LoginItemBackend {
public:
    // The user's autostart folder and this executable.
    XdgLoginItemBackend();
    XdgLoginItemBackend(QString autostartFolder, QString executable);
    // Another program's record (the widget host's): its own file name and entry text.
    XdgLoginItemBackend(QString autostartFolder, QString executable, QString entryFileName,
                        QByteArray (*entryContents)(const QString& executable));

    int status() override;
    bool registerItem() override;
    bool unregisterItem() override;

    QString entryPath() const;
    // Deletes the record altogether (the program then has none); false when it stays.
    bool removeEntry();
    static QString userAutostartFolder();

private:
    bool write(bool hidden);

    QString m_folder;
    QString m_executable;
    QString m_fileName;
    QByteArray (*m_contents)(const QString&) = nullptr;
};

} // namespace corvel
