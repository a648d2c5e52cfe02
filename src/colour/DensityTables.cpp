#include "colour/ReferenceTables.h"

namespace kv {

void BuildDensityTables() {}

} // namespace kv
