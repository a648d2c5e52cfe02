/*
 * Matches the whole choice, untrimmed, against two reserved words before copying it.
 */
#include "base/NamingSeparator.h"

#include "base/TextLines.h"

namespace kv {

std::string NamingSeparator(std::string_view choice)
{
    if (EqualsIgnoreCase(choice, "space"))
        return " ";
    if (EqualsIgnoreCase(choice, "none"))
        return {};
    // An empty choice ends here, with the same result as "none".
    return std::string(choice);
}

} // namespace kv
