#pragma once

#include "core/Error.h"
#include "platform/TextRecognizer.h"

#include <QSet>

namespace corvel::test {

// The page holds `lines`; the plan is followed as the real engine follows it, and the lines
// actually read are counted.
class FakeTextRecognizer final : public TextRecognizer {
public:
    QList<RecognizedLine> lines;
    bool fails = false;
    int calls = 0;
    int linesRead = 0;
    int releases = 0;
    QString lastPage;
    // Under a plan with a budget, a call reads at most this many lines it has not read before
    // and leaves the rest for later calls; lines read before come back. None: no limit.
    std::optional<int> newLinesPerBudget;

    using TextRecognizer::recognize;
    QList<RecognizedLine> recognize(const QImage&, const LinePlan& plan) override
    {
        ++calls;
        lastPage = plan.page;
        if (fails) throw Error(QStringLiteral("화면 글자를 읽지 못했어요"));
        QList<QRectF> boxes;
        for (const auto& l : std::as_const(lines)) boxes << l.box;
        QList<RecognizedLine> read;
        int fresh = 0;
        for (qsizetype i : readingOrder(plan, boxes)) {
            if (plan.budget && newLinesPerBudget && !m_readBefore.contains(i)) {
                if (fresh >= *newLinesPerBudget) continue;
                ++fresh;
                m_readBefore.insert(i);
            }
            read << lines[i];
            ++linesRead;
            if (plan.enough && plan.enough(read)) break;
        }
        return read;
    }
    void release() override { ++releases; }

private:
    QSet<qsizetype> m_readBefore;
};

} // namespace corvel::test
