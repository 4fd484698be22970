#include "ScopedTimeZone.h"

// Every test here runs in a zone far from Korean time, so a day or time taken in the machine's
// zone instead of +09:00 shows up as a wrong result.
namespace {
const corvel::test::ScopedTimeZone foreignZone("America/Los_Angeles");
} // namespace
