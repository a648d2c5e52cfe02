#include "colour/ReferenceTables.h"

namespace kv {

void BuildTCSTables() {}

} // namespace kv
