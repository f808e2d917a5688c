#pragma once
// The ids of a sweep's runs, as the batch tool's grid names them:
// SOIL_wWTD_rRAIN[_tSETIM], numbers in their shortest exact form.

#include <optional>
#include <string>
#include <string_view>

namespace kolvat::python {

std::string run_id(std::string_view soil_name, double wtd, double rain,
                   std::optional<double> setim);

}  // namespace kolvat::python
