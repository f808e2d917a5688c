#include "web/page_run.hpp"

#include "sweep/recorded_run.hpp"

namespace kolvat::web {

RunResult run_for_page(const PageRunInput& input) {
  const RunConfig config{{input.wtd, input.rain, input.setim},
                         ParameterSource::in_memory(input.parameter_text),
                         input.numerics};
  // The page refuses what the input checks find before it asks for a run:
  // a run asked for is made as kolvat makes it, whatever its soil.
  return record_run(config, {.report = true, .search_on = false, .run_invalid_soil = true});
}

}  // namespace kolvat::web
