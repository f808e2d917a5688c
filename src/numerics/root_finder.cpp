/*
 * Picks one of four residual equations by number and hands it to the safeguarded Newton search as
 * a callable.
 */
#include "numerics/root_finder.hpp"

#include "infiltration/residual_equations.hpp"
#include "numerics/safeguarded_newton.hpp"

namespace kolvat {

void nrsol1(ModelState& s, Console& console, const double& x1, const double& x2, double& root,
            std::int32_t selector) {
  // The state is captured by reference, so what an equation writes to it outlasts the search.
  safeguarded_newton(console, x1, x2, root, [&s, selector](double x, double& f, double& df) {
    switch (selector) {
      case selector_green_ampt:
        gfga(s, x, f, df);
        return;
      case selector_after_ponding:
        gfsvc(s, x, f, df);
        return;
      case selector_ponding_depth:
        gtp(s, x, f, df);
        return;
      default:
        gfz(s, x, f, df);
        return;
    }
  });
}

}  // namespace kolvat
