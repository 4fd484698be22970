#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace corvel {

// The program's desktop entry, through which the desktop starts it for links of the "corvel"
// and "corvelfocus" schemes.
namespace LauncherEntry {

inline const QString fileName = QStringLiteral("com.corvel.focus.desktop");

// The entry's text for a program at `executable`, written for the Exec key whatever the path
// holds (blanks, quotes, dollar signs, percent signs).
QByteArray contents(const QString& executable);
// The Exec value: the program (quoted when it holds a reserved character) and the link argument.
QString execLine(const QString& executable);

// The widget host's entry: the launcher's "Corvel Focus Widgets", and its autostart record.
inline const QString widgetHostFileName = QStringLiteral("com.corvel.focus.widgets.desktop");
inline const QString widgetHostExecutableName = QStringLiteral("corvelfocus-widgets");
QByteArray widgetHostContents(const QString& executable);

enum class Outcome { Fresh, Written, Failed };

// Writes the entry into `applicationsFolder` when it is missing or differs; a fresh entry is
// left alone. File work runs off the calling thread.
QCoro::Task<Outcome> install(QString applicationsFolder, QString executable);
// The same for the widget host's entry.
QCoro::Task<Outcome> installWidgetHost(QString applicationsFolder, QString executable);
// The user's applications folder ($XDG_DATA_HOME/applications).
QString userApplicationsFolder();
// Makes the entry the handler of both schemes through xdg-mime, when it is installed and the
// user's mimeapps.list does not name it already; never fails and does not wait for it.
void registerSchemes();
// Whether the mimeapps.list at `path` makes the entry the default of both schemes.
bool handlesSchemes(const QString& path);

// Whether the program in `programFolder` runs as installed software: its package put the entry
// into the same prefix (<prefix>/bin beside <prefix>/share/applications), where the desktop
// reads it. Such a program leaves its entries and link handling to the package.
bool isInstalledBeside(const QString& programFolder);

} // namespace LauncherEntry

} // namespace corvel
