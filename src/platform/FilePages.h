#pragma once

#include <QtGlobal>

namespace corvel {

// Pages of a mapped file that were read stay in the process's resident set until it ends, long
// after the reading is over (a program's embedded fonts, once text was drawn with them). This
// gives back the whole pages within [data, data + size) when all of it lies in one private,
// read-only mapping of a file: a later read faults them in again from the file, unchanged.
// Returns whether it gave them back; heap, anonymous or writable memory is left as it is, since
// dropping those pages would lose what they hold.
bool releaseFilePages(const void* data, qsizetype size);

} // namespace corvel
