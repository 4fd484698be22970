#pragma once

#include "settings/LoginItemService.h"

#include <QList>
#include <QString>

namespace corvel {

class UserDefaults;

// This build's version, from the project's version in CMake; "0.0.0" when unset.
QString appShortVersion();
// This build's number, from CORVEL_BUILD_NUMBER in CMake; "0" when unset.
QString appBuildNumber();

struct DiagnosticsBreadcrumb {
    QString key;
    QString value; // empty: nothing worth reporting
    bool operator==(const DiagnosticsBreadcrumb&) const = default;
};

// The last outcomes the background steps left in the defaults, always the same keys in the
// same order. Values that quote activity (a live summary, a reply that failed to decode) give
// only their length, so the report carries no activity record.
QList<DiagnosticsBreadcrumb> diagnosticsBreadcrumbs(const UserDefaults& defaults);

// The app's state at one moment, for the report a user pastes into a support request. Holds no
// screen text, window title, activity record or credential.
struct DiagnosticsSnapshot {
    QString version;
    QString build;
    QString bundlePath;
    QString systemVersion;
    bool isSignedIn = false;
    bool screenRecording = false;
    bool accessibility = false;
    LoginItemService::LoginItemState loginItem = LoginItemService::LoginItemState::off;
    int pendingBlockCount = 0;
    bool isPaused = false;
    QList<DiagnosticsBreadcrumb> breadcrumbs;

    bool operator==(const DiagnosticsSnapshot&) const = default;

    // Lines joined by line feeds, none after the last.
    QString reportText() const;
};

} // namespace corvel
