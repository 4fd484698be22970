#include "ui/HeaderDate.h"

namespace corvel {

const DatePatternFormatter& headerDateFormatter()
{
    static const DatePatternFormatter formatter = kstDateFormatter(QStringLiteral("ko_KR"),
                                                                   QStringLiteral("M월 d일 EEEE"));
    return formatter;
}

} // namespace corvel
