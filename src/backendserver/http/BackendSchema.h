#pragma once

#include "backendserver/http/LocalBackend.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corvel {

class LocalBackend;

// Everything the app calls on a backend: the tables and procedures the migrations make (the
// local backend serves them from db::Schema::shipped()) and the server functions; a test checks
// the list against the calls in the app's sources.
namespace BackendSchema {

// Tables under "/rest/v1/<name>".
QStringList tables();
// Remote procedures under "/rest/v1/rpc/<name>".
QStringList procedures();
// Server functions under "/functions/v1/<name>".
QStringList functions();

// The text the server functions answer: they need an AI or Google service this backend has not.
QString unavailableFunctionMessage();

// Gives `backend` the server functions' answer that they are not available here (the tables and
// procedures are every local backend's own).
void install(LocalBackend& backend);

} // namespace BackendSchema

} // namespace corvel
