#include "BlockFixtures.h"

#include "collect/Compression.h"
#include "collect/DeviceOverlaps.h"

#include <gtest/gtest.h>

using namespace corvel;
using namespace corvel::test;

namespace {

ActivityBlock on(const char* device, QDateTime start, QDateTime end, QList<QDateTime> inputs = {})
{
    ActivityBlock b = block(start, end);
    if (device)
        b.deviceId = QString::fromLatin1(device);
    if (!inputs.isEmpty()) {
        QList<qint64> minutes;
        for (const QDateTime& at : inputs)
            minutes << inputMinute(at);
        b.inputMinutes = minutes;
    }
    return b;
}

struct Piece {
    QUuid id;
    QDateTime start;
    QDateTime end;
    bool operator==(const Piece&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Piece& p)
    {
        return os << p.id.toString().toStdString() << " " << p.start.toString(Qt::ISODateWithMs).toStdString()
                  << "–" << p.end.toString(Qt::ISODateWithMs).toStdString();
    }
};

QList<Piece> pieces(const QList<ActivityBlock>& blocks)
{
    QList<Piece> out;
    for (const ActivityBlock& b : blocks)
        out.append({b.id, b.startedAt, b.endedAt});
    return out;
}

QUuid derived(const QUuid& id, int n)
{
    QByteArray bytes = id.toRfc4122();
    bytes[14] = char(quint8(bytes[14]) ^ 0xA5);
    bytes[15] = char(quint8(bytes[15]) ^ n);
    return QUuid::fromRfc4122(bytes);
}

} // namespace

TEST(DeviceOverlaps, OneDeviceKey_ComesBackUnchanged)
{
    const QList<ActivityBlock> unlabeled{on(nullptr, utc(10, 0), utc(10, 10)), on("", utc(10, 5), utc(10, 15))};
    EXPECT_EQ(resolveDeviceOverlaps(unlabeled), unlabeled);
    const QList<ActivityBlock> same{on("mac-a", utc(10, 0), utc(10, 10)), on("mac-a", utc(10, 5), utc(9, 0))};
    EXPECT_EQ(resolveDeviceOverlaps(same), same);
}

TEST(DeviceOverlaps, ContestedMomentsGoToTheLatestInput)
{
    const ActivityBlock a = on("mac-a", utc(10, 0), utc(10, 10), {utc(10, 9)});
    const ActivityBlock b = on("mac-b", utc(10, 5), utc(10, 15), {utc(10, 2)});
    EXPECT_EQ(pieces(resolveDeviceOverlaps({a, b})),
              (QList<Piece>{{a.id, utc(10, 0), utc(10, 10)}, {b.id, utc(10, 10), utc(10, 15)}}));
    const QList<ActivityBlock> out = resolveDeviceOverlaps({a, b});
    EXPECT_EQ(out[0], a); // untouched blocks keep every field

    // The same minute on both: the segment is halved, the first key taking the first half.
    const ActivityBlock tieA = on("mac-a", utc(10, 0), utc(10, 10), {utc(10, 9, 10)});
    const ActivityBlock tieB = on("mac-b", utc(10, 5), utc(10, 15), {utc(10, 9, 50)});
    EXPECT_EQ(pieces(resolveDeviceOverlaps({tieB, tieA})),
              (QList<Piece>{{tieB.id, utc(10, 7, 30), utc(10, 15)}, {tieA.id, utc(10, 0), utc(10, 7, 30)}}));

    // Without any input on one machine, or with input only later, every segment is shared equally.
    const ActivityBlock silent = on("mac-b", utc(10, 5), utc(10, 15));
    EXPECT_EQ(pieces(resolveDeviceOverlaps({a, silent})),
              (QList<Piece>{{a.id, utc(10, 0), utc(10, 7, 30)}, {silent.id, utc(10, 7, 30), utc(10, 15)}}));
    const ActivityBlock lateA = on("mac-a", utc(10, 0), utc(10, 10), {utc(10, 30)});
    const ActivityBlock lateB = on("mac-b", utc(10, 5), utc(10, 15), {utc(10, 40)});
    EXPECT_EQ(pieces(resolveDeviceOverlaps({lateA, lateB})),
              (QList<Piece>{{lateA.id, utc(10, 0), utc(10, 7, 30)}, {lateB.id, utc(10, 7, 30), utc(10, 15)}}));
}

TEST(DeviceOverlaps, NestedBlocksSplitOrDrop)
{
    const ActivityBlock outer = on("mac-a", utc(10, 0), utc(11, 0), {utc(10, 28)});
    const ActivityBlock inner = on("mac-b", utc(10, 20), utc(10, 30), {utc(10, 25)});
    EXPECT_EQ(pieces(resolveDeviceOverlaps({outer, inner})), (QList<Piece>{{outer.id, utc(10, 0), utc(11, 0)}}));

    const ActivityBlock quietOuter = on("mac-a", utc(10, 0), utc(11, 0), {utc(9, 0)});
    EXPECT_EQ(pieces(resolveDeviceOverlaps({quietOuter, inner})),
              (QList<Piece>{{quietOuter.id, utc(10, 0), utc(10, 20)},
                            {derived(quietOuter.id, 1), utc(10, 30), utc(11, 0)},
                            {inner.id, utc(10, 20), utc(10, 30)}}));
    // Same input gives the same ids on every call.
    EXPECT_EQ(resolveDeviceOverlaps({quietOuter, inner}), resolveDeviceOverlaps({quietOuter, inner}));

    // A piece under one second is dropped without using up a number.
    const ActivityBlock shortLead = on("mac-a", utc(10, 0), utc(11, 0), {utc(9, 0)});
    const ActivityBlock b1 = on("mac-b", utc(10, 0, 0, 500), utc(10, 10), {utc(10, 5)});
    const ActivityBlock b2 = on("mac-b", utc(10, 20), utc(10, 30), {utc(10, 25)});
    EXPECT_EQ(pieces(resolveDeviceOverlaps({shortLead, b1, b2})),
              (QList<Piece>{{shortLead.id, utc(10, 10), utc(10, 20)},
                            {derived(shortLead.id, 1), utc(10, 30), utc(11, 0)},
                            {b1.id, utc(10, 0, 0, 500), utc(10, 10)},
                            {b2.id, utc(10, 20), utc(10, 30)}}));
}

TEST(DeviceOverlaps, EmptyBlocksDrop_SameMachineOverlapsStay)
{
    const ActivityBlock empty = on("mac-a", utc(10, 0), utc(10, 0));
    const ActivityBlock other = on("mac-b", utc(9, 0), utc(9, 10));
    EXPECT_EQ(pieces(resolveDeviceOverlaps({empty, other})), (QList<Piece>{{other.id, utc(9, 0), utc(9, 10)}}));

    const ActivityBlock a1 = on("mac-a", utc(10, 0), utc(10, 20), {utc(10, 2)});
    const ActivityBlock a2 = on("mac-a", utc(10, 10), utc(10, 30), {utc(10, 29)});
    const ActivityBlock b = on("mac-b", utc(10, 5), utc(10, 25), {utc(10, 1)});
    EXPECT_EQ(pieces(resolveDeviceOverlaps({a1, a2, b})),
              (QList<Piece>{{a1.id, utc(10, 0), utc(10, 20)}, {a2.id, utc(10, 10), utc(10, 30)}}));
}

TEST(DeviceOverlaps, UnionIntervals_MergesTouchingAndOverlapping)
{
    EXPECT_EQ(unionIntervals({{5, 6}, {1, 2}, {2, 3}, {2.5, 2.7}, {7, 9}, {8, 8.5}}),
              (QList<std::pair<double, double>>{{1, 3}, {5, 6}, {7, 9}}));
    EXPECT_TRUE(unionIntervals({}).isEmpty());
}
