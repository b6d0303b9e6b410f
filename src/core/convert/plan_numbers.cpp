/*
 * Builds the ConvertError for a rejected field, quoting the number as the line renders it.
 */
#include "core/convert/plan_numbers.h"

namespace loomgate::plan_numbers {

void ThrowNotAnInteger(const PlanLine& line, double v) {
    throw ConvertError("'" + NumberText(line, v) + "' is not a valid integer value");
}

}  // namespace loomgate::plan_numbers
