#include "driver/run.hpp"

namespace kolvat {

int run_kolvat(std::span<const std::string_view> /*args*/, Console& /*console*/) { return 0; }

}  // namespace kolvat
