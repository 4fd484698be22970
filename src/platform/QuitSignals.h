#pragma once

namespace corvel {

// Turns SIGINT and SIGTERM into a clean QCoreApplication::quit() on the main thread, so
// "asked to stop" runs the same shutdown as quitting from the tray. Call once, after the
// application object exists.
void quitOnTerminationSignals();

} // namespace corvel
