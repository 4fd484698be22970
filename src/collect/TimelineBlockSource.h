#pragma once

#include "collect/TimelineBlock.h"

#include <QList>

namespace corvel {

class CollectorService;

// Hands over today's blocks for the day timeline.
class TimelineBlockSource {
public:
    virtual ~TimelineBlockSource() = default;
    // Throws when the blocks cannot be read.
    virtual QList<TimelineBlock> todayBlocks() = 0;
};

// Today's blocks as the collector sees them: this machine's merged with the other machines'.
class CollectorBlockSource final : public TimelineBlockSource {
public:
    explicit CollectorBlockSource(CollectorService& collector) : m_collector(collector) {}
    QList<TimelineBlock> todayBlocks() override;

private:
    CollectorService& m_collector;
};

} // namespace corvel
