#include "base/Math/FloatToHalf.h"

void InitFloatToHalfTables(FloatToHalfTables& tables)
{
    tables = MakeFloatToHalfTables();
}
