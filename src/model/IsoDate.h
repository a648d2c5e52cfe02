#pragma once
// Dates typed into a specimen's creation-date and production-date fields, brought into the ISO 8601
// calendar form "YYYY-MM-DD" or one of its reduced-precision forms "YYYY-MM" and "YYYY".
#include <string>
#include <string_view>

namespace kv {

// Accepts a year alone ("2020"), year and month with a dash ("2020-5", "2020-05") or in six digits
// ("202005"), and a full date with dashes ("2020-5-7", "2020-05-07") or in eight digits ("20200507").
// Month and day may have one or two digits in the dashed forms. Years run from 1001 to 2999; a month of
// 0 ends the date at the year, a day of 0 at the month; the day is not checked against its month's
// length. Only plain decimal digits count as numbers.
//
// Only the first ten characters are the date. A longer text carries a time: the second blank-separated
// field of the whole text, which is kept unchecked behind the date, separated by one blank
// ("2020-05-17 08:30" gives "2020-05-17 08:30"; "2020-05-17T08:30" has no blank and gives "2020-05-17").
//
// Returns true for a valid date. `result` is always assigned: the normalised date (and time) on success;
// on failure the date part as typed when its form or year is wrong, otherwise the part normalised
// before the failing field, each followed by the time.
bool ParseDateISO8601(std::string_view typed, std::string& result);

} // namespace kv
