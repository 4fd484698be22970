#include "platform/DesktopEntry.h"

#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QtConcurrent>

#include <algorithm>

#include <QCoroFuture>

namespace corvel::LauncherEntry {

namespace {

// One argument of Exec: inside double quotes, '"', '`', '$' and '\' take a backslash.
QString quoteArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

// A string value of the entry file: backslashes double again (the file's own escape), a
// percent is a field code unless doubled, and a line break would end the key.
QString escapeValue(const QString& value)
{
    QString escaped;
    for (const QChar c : value) {
        if (c == u'\\') escaped += QStringLiteral("\\\\");
        else if (c == u'\n') escaped += QStringLiteral("\\n");
        else if (c == u'\r') escaped += QStringLiteral("\\r");
        else escaped += c;
    }
    return escaped;
}

} // namespace

namespace {

// Quoted only where the entry format asks for it: xdg-open's generic handler takes the
// first word as it stands, quotes and all, and then finds no program.
QString execProgram(const QString& executable)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool plain = std::none_of(executable.begin(), executable.end(), [](QChar c) { return reserved.contains(c); });
    QString program = plain ? executable : quoteArgument(executable);
    program.replace(u'%', QStringLiteral("%%"));
    return program;
}

} // namespace

QString execLine(const QString& executable)
{
    return execProgram(executable) + QStringLiteral(" %u");
}

QByteArray contents(const QString& executable)
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Corvel Focus\n");
    text += QStringLiteral("Name[ko]=코르벨 포커스\n");
    text += QStringLiteral("GenericName=Activity Recorder and Day Planner\n");
    text += QStringLiteral("GenericName[ko]=활동 기록과 하루 계획\n");
    text += QStringLiteral("Comment=Records what you work on and plans your day\n");
    text += QStringLiteral("Comment[ko]=활동 기록과 할일 계획\n");
    text += QStringLiteral("Keywords=time;tracking;activity;planner;to-do;focus;goals;projects;\n");
    text += QStringLiteral("Keywords[ko]=시간;기록;활동;계획;할일;집중;목표;프로젝트;\n");
    text += QStringLiteral("TryExec=") + escapeValue(executable) + u'\n';
    text += QStringLiteral("Exec=") + escapeValue(execLine(executable)) + u'\n';
    text += QStringLiteral("Icon=com.corvel.focus\n");
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("Categories=Office;ProjectManagement;\n");
    text += QStringLiteral("MimeType=x-scheme-handler/corvel;x-scheme-handler/corvelfocus;\n");
    text += QStringLiteral("StartupNotify=false\n");
    // The desktop ties a window to its launcher by the window's class.
    text += QStringLiteral("StartupWMClass=CorvelFocus\n");
    // KWin hands the screen's pixels to the program this entry's Exec names, and to no other.
    text += QStringLiteral("X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n");
    return text.toUtf8();
}

QByteArray widgetHostContents(const QString& executable)
{
    const QString program = execProgram(executable);
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Corvel Focus Widgets\n");
    text += QStringLiteral("Name[ko]=코르벨 포커스 위젯\n");
    text += QStringLiteral("GenericName=Desktop Widgets\n");
    text += QStringLiteral("GenericName[ko]=바탕화면 위젯\n");
    text += QStringLiteral("Comment=Your focus list and today's time on the desktop\n");
    text += QStringLiteral("Comment[ko]=집중할 일과 오늘 시간을 바탕화면에\n");
    text += QStringLiteral("Keywords=widget;focus;to-do;time;desktop;\n");
    text += QStringLiteral("Keywords[ko]=위젯;집중;할일;시간;바탕화면;\n");
    text += QStringLiteral("TryExec=") + escapeValue(executable) + u'\n';
    text += QStringLiteral("Exec=") + escapeValue(program) + u'\n';
    text += QStringLiteral("Icon=com.corvel.focus\n");
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("Categories=Office;ProjectManagement;\n");
    text += QStringLiteral("StartupNotify=false\n");
    text += QStringLiteral("StartupWMClass=corvelfocus-widgets\n");
    return text.toUtf8();
}

QString userApplicationsFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("applications"));
}

namespace {

QCoro::Task<Outcome> installEntry(QString applicationsFolder, QString name, QByteArray wanted)
{
    auto future = QtConcurrent::run([applicationsFolder, name, wanted] {
        const QString path = QDir(applicationsFolder).filePath(name);
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == wanted) return Outcome::Fresh;
        existing.close();
        if (!QDir().mkpath(applicationsFolder)) return Outcome::Failed;
        // Desktop entries are read by the desktop's other programs: world-readable.
        return SafeFile::write(path, wanted, 0644).ok() ? Outcome::Written : Outcome::Failed;
    });
    const Outcome outcome = co_await future;
    co_return outcome;
}

} // namespace

QCoro::Task<Outcome> install(QString applicationsFolder, QString executable)
{
    return installEntry(std::move(applicationsFolder), fileName, contents(executable));
}

QCoro::Task<Outcome> installWidgetHost(QString applicationsFolder, QString executable)
{
    return installEntry(std::move(applicationsFolder), widgetHostFileName, widgetHostContents(executable));
}

bool handlesSchemes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    bool inDefaults = false;
    QSet<QString> handled;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inDefaults = line == QStringLiteral("[Default Applications]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inDefaults || equals < 0) continue;
        const QString key = line.left(equals).trimmed();
        // The first application listed is the default.
        const QString first = line.mid(equals + 1).split(u';', Qt::SkipEmptyParts).value(0).trimmed();
        if (first == fileName) handled.insert(key);
        else handled.remove(key);
    }
    return handled.contains(QStringLiteral("x-scheme-handler/corvel"))
           && handled.contains(QStringLiteral("x-scheme-handler/corvelfocus"));
}

void registerSchemes()
{
    // The entry is written again whenever the program moved, while the user's link handling
    // names it by its file name and so still holds: xdg-mime, a shell script of a dozen
    // processes, runs only when it does not.
    (void)QtConcurrent::run([] {
        const QString list =
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("mimeapps.list"));
        if (handlesSchemes(list)) return;
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (xdgMime.isEmpty()) return;
        // One run for both schemes (two would race on the same mimeapps.list), left to finish on
        // its own: the app may end before the script does, and nothing here waits for its answer.
        QProcess::startDetached(xdgMime, {QStringLiteral("default"), fileName, QStringLiteral("x-scheme-handler/corvel"),
                                          QStringLiteral("x-scheme-handler/corvelfocus")});
    });
}

bool isInstalledBeside(const QString& programFolder)
{
    if (programFolder.isEmpty()) return false;
    return QFileInfo::exists(QDir(programFolder).filePath(QStringLiteral("../share/applications/") + fileName));
}

} // namespace corvel::LauncherEntry
