#pragma once

#include "core/Error.h"
#include "platform/TextRecognizer.h"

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

    using TextRecognizer::recognize;
    QList<RecognizedLine> recognize(const QImage&, const LinePlan& plan) override
    {
        ++calls;
        lastPage = plan.page;
        if (fails) throw Error(QStringLiteral("화면 글자를 읽지 못했어요"));
        QList<QRectF> boxes;
        for (const auto& l : std::as_const(lines)) boxes << l.box;
        QList<RecognizedLine> read;
        for (qsizetype i : readingOrder(plan, boxes)) {
            read << lines[i];
            ++linesRead;
            if (plan.enough && plan.enough(read)) break;
        }
        return read;
    }
    void release() override { ++releases; }
};

} // namespace corvel::test
