#include "colour/ReferenceTables.h"

namespace kv {

void BuildCMFTables() {}

} // namespace kv
