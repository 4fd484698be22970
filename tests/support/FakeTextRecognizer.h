#pragma once

#include "core/Error.h"
#include "platform/TextRecognizer.h"

namespace corvel::test {

class FakeTextRecognizer final : public TextRecognizer {
public:
    QList<RecognizedLine> lines;
    bool fails = false;
    int calls = 0;

    QList<RecognizedLine> recognize(const QImage&) override
    {
        ++calls;
        if (fails) throw Error(QStringLiteral("화면 글자를 읽지 못했어요"));
        return lines;
    }
};

} // namespace corvel::test
