#pragma once
// Sprague's fifth-order interpolation (Sprague 1880, in the form of CIE 167:2005) of spectra sampled at
// a fixed step onto the 1-nm grid from 380 nm to 780 nm.
//
// Every member takes the source values, the wavelength of the first and last value, the step, the
// number of values and the destination. Grid positions outside the sampled range hold 0; interpolated
// values below 0 are clipped to 0; each sampled value lands unchanged on its own wavelength (clipped at
// 0 like the rest, except the last value, which is copied as it stands).
//
// Each member checks its input and returns false, with the destination set to all zeros, when it cannot
// interpolate: fewer than six values (more than 309 for the 1.3-nm member), fewer values in the source
// than the count says, a step other than its own, a start or end off 380-780 nm, or an end other than
// start + (count - 1) * step. Nothing outside the arrays is ever read or written.
#include "colour/Grid.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kv {

bool SpragueTo1nmFrom10nm(std::span<const double> data, std::int64_t dataStart, std::int64_t dataEnd,
                          std::int64_t dataInc, std::int64_t numData, Spectrum401& data1nm);
bool SpragueTo1nmFrom5nm(std::span<const double> data, std::int64_t dataStart, std::int64_t dataEnd,
                         std::int64_t dataInc, std::int64_t numData, Spectrum401& data1nm);
bool SpragueTo1nmFrom4nm(std::span<const double> data, std::int64_t dataStart, std::int64_t dataEnd,
                         std::int64_t dataInc, std::int64_t numData, Spectrum401& data1nm);
bool SpragueTo1nmFrom3nm(std::span<const double> data, std::int64_t dataStart, std::int64_t dataEnd,
                         std::int64_t dataInc, std::int64_t numData, Spectrum401& data1nm);
bool SpragueTo1nmFrom2nm(std::span<const double> data, std::int64_t dataStart, std::int64_t dataEnd,
                         std::int64_t dataInc, std::int64_t numData, Spectrum401& data1nm);
// The member for dataInc (2, 3, 4, 5 or 10 nm) over grid positions [from, to) alone (index 0 at 380 nm),
// bit for bit the values the whole interpolation has there. Of the rest of data1nm, the intervals that
// reach into [from, to) and the last sample's own position are written, the others left as they were; on
// failure [from, to) holds zeros.
bool SpragueTo1nmPart(std::span<const double> data, std::int64_t dataStart, std::int64_t dataEnd,
                      std::int64_t dataInc, std::int64_t numData, Spectrum401& data1nm, std::size_t from,
                      std::size_t to);
// StellarNet spectra: samples taken to lie at 380 + 1.3 * j nm whatever the file says; start, end and
// step are accepted for symmetry and ignored.
bool SpragueTo1nmFrom1_3nm(std::span<const double> data, double dataStart, double dataEnd, double dataInc,
                           std::int64_t numData, Spectrum401& data1nm);

} // namespace kv
