#include "web/page_run.hpp"

#include "sweep/recorded_run.hpp"

namespace kolvat::web {

RunResult run_for_page(const PageRunInput& input) {
  const RunConfig config{{input.wtd, input.rain, input.setim},
                         ParameterSource::in_memory(input.parameter_text)};
  return record_run(config, {.report = true, .search_on = false});
}

}  // namespace kolvat::web
