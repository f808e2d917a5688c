#pragma once
// The units the page offers, by the kind of quantity: the rain and the
// times from the sweep layer's lists (the batch tool's and Python's), and
// for an entered soil its saturated conductivity (m/s, cm/h, cm/d) and its
// van Genuchten or Brooks-Corey alpha (1/m, 1/cm), and a storm's
// depression storage as a depth (m, cm, mm). A value typed in any of
// them is converted to SI by typed_in_si, one rounding.

#include <optional>
#include <span>
#include <string_view>

#include "sweep/unit_conversions.hpp"

namespace kolvat::web {

// m/s, cm/h, cm/d: a rate's factor, how many make 1 m/s.
std::span<const Unit> conductivity_units();
// 1/m, 1/cm: the factor is how many 1/m one of the unit is.
std::span<const Unit> inverse_length_units();

// m, cm, mm: the factor is how many m one of the unit is.
std::span<const Unit> depth_units();

// The units of a kind named "rain", "time", "conductivity",
// "inverse_length" or "depth"; nothing for another name.
std::optional<std::span<const Unit>> units_of_kind(std::string_view kind);

// The text typed in the named unit of the kind, in SI; nothing for an
// unknown kind or unit or a text that is not one number.
std::optional<double> typed_in_si_of_kind(std::string_view text, std::string_view kind,
                                          std::string_view unit);

}  // namespace kolvat::web
