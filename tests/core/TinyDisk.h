#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

// A 64 KiB tmpfs mounted for one test, to run out of space for real. Mounting needs root (CI
// runs as root); elsewhere `mounted()` is false and the test skips.
class TinyDisk {
public:
    TinyDisk()
    {
        if (::geteuid() != 0 || !m_dir.isValid()) return;
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    }
    ~TinyDisk()
    {
        if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Takes every free byte left.
    void fill() const
    {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
        const QByteArray chunk(512, 'x');
        while (filler.write(chunk) == chunk.size()) {}
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1) {}
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
