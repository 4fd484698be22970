#include "ui/ButtonMetrics.h"

namespace corvel {

ButtonMetrics buttonMetrics(int controlSize)
{
    switch (controlSize) {
    case ControlSize::Mini:
    case ControlSize::Small: return {24, 10, 12};
    case ControlSize::Large:
    case ControlSize::ExtraLarge: return {34, 14, 13.5};
    default: return {28, 12, 13};
    }
}

} // namespace corvel
