#include "colour/ReferenceTables.h"

namespace kv {

void BuildIlluminantTables() {}

} // namespace kv
