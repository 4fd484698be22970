#pragma once

#include "localbackend/LocalBackend.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corvel {

class LocalBackend;

// Everything the app calls on a backend, in one list: the local backend serves from it and a
// test checks it against the calls in the app's sources.
namespace BackendSchema {

// Tables and views under "/rest/v1/<name>".
QStringList tables();
// Remote procedures under "/rest/v1/rpc/<name>".
QStringList procedures();
// Server functions under "/functions/v1/<name>".
QStringList functions();

// The text the server functions answer: they need an AI or Google service this backend has not.
QString unavailableFunctionMessage();

// Defines every table, procedure and function of the lists on `backend`.
void install(LocalBackend& backend);

} // namespace BackendSchema

} // namespace corvel
