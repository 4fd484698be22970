#include <QByteArray>

#include <ctime>

// Every test here runs in a zone far from Korean time, so a day or time taken in the machine's
// zone instead of +09:00 shows up as a wrong result.
namespace {
const bool foreignZone = [] {
    qputenv("TZ", "America/Los_Angeles");
    tzset();
    return true;
}();
} // namespace
