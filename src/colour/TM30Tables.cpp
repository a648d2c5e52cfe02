#include "colour/ReferenceTables.h"

namespace kv {

void BuildTM30Tables() {}

} // namespace kv
