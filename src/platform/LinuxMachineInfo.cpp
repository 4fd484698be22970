#include "platform/LinuxMachineInfo.h"

#include <QFile>
#include <QSysInfo>

#include <cctype>

namespace corvel {

namespace {

// Files under /etc and /sys are small; a larger one is not what we expect to read.
constexpr qint64 kMaxFileBytes = 64 * 1024;

std::optional<QByteArray> readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.read(kMaxFileBytes);
}

// The shell's reading of one value: quotes removed, escapes resolved.
QByteArray unquote(QByteArrayView raw)
{
    QByteArray out;
    qsizetype lastSignificant = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\'') {
            for (++i; i < raw.size() && raw[i] != '\''; ++i)
                out += raw[i];
            lastSignificant = out.size();
        } else if (c == '"') {
            for (++i; i < raw.size() && raw[i] != '"'; ++i) {
                if (raw[i] == '\\' && i + 1 < raw.size() && QByteArrayView("\"\\$`").contains(raw[i + 1]))
                    ++i;
                out += raw[i];
            }
            lastSignificant = out.size();
        } else if (c == '\\' && i + 1 < raw.size()) {
            out += raw[++i];
            lastSignificant = out.size();
        } else {
            out += c;
            if (c != ' ' && c != '\t') lastSignificant = out.size();
        }
    }
    out.truncate(lastSignificant);
    return out;
}

} // namespace

const MachineInfo& MachineInfo::system()
{
    static const LinuxMachineInfo instance;
    return instance;
}

std::optional<QString> LinuxMachineInfo::machineId() const
{
    const auto bytes = readSmallFile(m_paths.machineId);
    if (!bytes) return std::nullopt;
    const QByteArray id = bytes->trimmed();
    // Anything but 32 hex digits (e.g. "uninitialized" during first boot) would be the same on
    // many machines, so it identifies none.
    if (id.size() != 32) return std::nullopt;
    for (char c : id) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    return QString::fromLatin1(id);
}

std::optional<QString> LinuxMachineInfo::prettyHostName() const
{
    const auto bytes = readSmallFile(m_paths.machineInfo);
    if (!bytes) return std::nullopt;
    return envFileValue(*bytes, "PRETTY_HOSTNAME");
}

QString LinuxMachineInfo::hostName() const
{
    return QSysInfo::machineHostName();
}

std::optional<QString> LinuxMachineInfo::productName() const
{
    const auto bytes = readSmallFile(m_paths.productName);
    if (!bytes) return std::nullopt;
    QByteArray value = *bytes;
    const qsizetype nul = value.indexOf('\0');
    if (nul >= 0) value.truncate(nul);
    const QString text = QString::fromUtf8(value).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

std::optional<QString> LinuxMachineInfo::envFileValue(const QByteArray& contents, QByteArrayView key)
{
    std::optional<QString> found;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QByteArrayView line = QByteArrayView(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';')) continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0 || line.first(eq).trimmed() != key) continue;
        // A later assignment wins, as when the shell reads the file.
        found = QString::fromUtf8(unquote(line.sliced(eq + 1).trimmed()));
    }
    return found;
}

} // namespace corvel
