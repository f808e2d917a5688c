/*
 * Integrates the soil curves from the surface down to the water table and stores them as Legendre
 * panels in order of depth, from which water, travel time and capillary drive can be read or
 * inverted. FrontPath::build first integrates the conductivity over the heads, because the
 * capacity at a depth is found by subtracting from that total. FrontPathBuilder then appends the
 * panels, each with the totals reached above it. Later queries find their panel by binary search
 * and add a partial integral, so they rely on the panels being contiguous and sorted.
 */
#include "infiltration/front_path.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include <charconv>
#include "infiltration/path_conductivity.hpp"
#include "numerics/bracketed_newton.hpp"

namespace kolvat {

namespace {

constexpr double epsilon = std::numeric_limits<double>::epsilon();
// A panel whose last coefficients are this many roundings of its values is
// resolved: splitting it further would only halve the rounding noise.
constexpr double rounding_floor = 64.0 * epsilon;
// The narrowest panel, relative to |WTD|, before the pass gives up.
constexpr double narrowest_panel = 0x1p-80;
// Bounds the work when a curve resists the tolerance: the head integral and the depth pass both
// give up with a failure at this count.
constexpr std::size_t max_panels = 20000;

// A number in its shortest form that reads back to the same double.
std::string number(double x) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, x);
  return std::string(text, result.ptr);
}

PathFailure not_a_number(const char* what, const char* variable, double at) {
  return {std::string(what) + " is not a finite number at the " + variable + " " + number(at) +
          " m"};
}

// scale is the error the caller allows. The floor, about 1.4e-14 of the absolute integral, takes
// over when that is finer than double arithmetic can deliver; without it such a panel would be
// halved until the pass gave up.
bool resolved(const LegendrePanel& panel, double scale) {
  return panel.error_estimate() <= std::max(scale, rounding_floor * panel.absolute_integral());
}

// The integral of Kr over the heads [0, W], split at |hae|: panels halved,
// the one of largest error first, until their errors sum to the tolerance
// of the total.
std::variant<double, PathFailure> drive_at_surface(const SoilColumn& column, double wtd,
                                                   double tolerance) {
  std::vector<LegendrePanel> panels;
  const PathConductivity kr_of(column);
  const auto add = [&](double a, double b) -> std::optional<PathFailure> {
    const PanelValues h = panel_nodes_on(a, b);
    PanelValues kr;
    for (std::size_t j = 0; j < panel_nodes; ++j) {
      kr[j] = kr_of(h[j]);
      if (!std::isfinite(kr[j])) return not_a_number("the relative conductivity", "head", h[j]);
    }
    panels.emplace_back(a, b, kr);
    return std::nullopt;
  };
  const double hae = column.air_entry_head();
  // A series converges slowly across a kink, so the air entry head becomes a panel boundary: with
  // wtd = 1 m and hae = 0.2 m the start is [0, 0.2] and [0.2, 1]. Outside (0, wtd) a split would
  // give an empty or reversed panel.
  const bool kinked = hae > 0.0 && hae < wtd;
  for (auto [a, b] : kinked ? std::vector<std::pair<double, double>>{{0.0, hae}, {hae, wtd}}
                            : std::vector<std::pair<double, double>>{{0.0, wtd}}) {
    if (auto failure = add(a, b)) return *failure;
  }
  while (true) {
    double total = 0.0;
    double error = 0.0;
    double absolute = 0.0;
    for (const LegendrePanel& p : panels) {
      total = total + p.integral();
      error = error + p.error_estimate();
      absolute = absolute + p.absolute_integral();
    }
    // With a total of 0.3 m and a tolerance of 1e-9 the loop ends once the errors add up to 3e-10
    // m or less.
    if (error <= std::max(tolerance * std::abs(total), rounding_floor * absolute)) return total;
    const auto worst = std::max_element(
        panels.begin(), panels.end(),
        [](const auto& x, const auto& y) { return x.error_estimate() < y.error_estimate(); });
    // Copied out because the erase below invalidates the iterator.
    const double a = worst->a();
    const double b = worst->b();
    if (panels.size() >= max_panels || b - a <= narrowest_panel * wtd) {
      return PathFailure{
          "the relative conductivity cannot be integrated to the tolerance near the head " +
          number(a) + " m"};
    }
    panels.erase(worst);
    const double mid = 0.5 * (a + b);
    if (auto failure = add(a, mid)) return *failure;
    if (auto failure = add(mid, b)) return *failure;
  }
}

}  // namespace

// The pass along z: panels taken from the surface down, each split until its
// three series resolve their derivatives relative to what has been
// integrated down to its end.
class FrontPathBuilder {
 public:
  // Keeps references to the column and the path, so both must outlive it, and the path must
  // already hold wtd, ksat and the surface drive.
  FrontPathBuilder(const SoilColumn& column, FrontPath& path, double tolerance)
      : column_(column), kr_(column), path_(path), tolerance_(tolerance) {}

  std::optional<PathFailure> pass(std::vector<std::pair<double, double>> pending) {
    std::reverse(pending.begin(), pending.end());  // the nearest the surface on top
    while (!pending.empty()) {
      const auto [a, b] = pending.back();
      pending.pop_back();
      // True means the panel was stored; false means it is too coarse, and neither the path nor
      // the running totals have changed.
      std::variant<bool, PathFailure> accepted = try_panel(a, b);
      if (auto* failure = std::get_if<PathFailure>(&accepted)) return *failure;
      if (std::get<bool>(accepted)) continue;
      if (b - a <= narrowest_panel * path_.wtd_ || path_.panels_.size() >= max_panels) {
        return PathFailure{"the front's path cannot be resolved to the tolerance near the depth " +
                           number(a) + " m"};
      }
      const double mid = 0.5 * (a + b);
      // The deeper half goes on the stack first so that the shallower one is taken next: [0, 0.8]
      // gives way to [0, 0.4], then [0.4, 0.8]. try_panel starts from totals that end at a, so
      // another order would give wrong sums.
      pending.emplace_back(mid, b);
      pending.emplace_back(a, mid);
    }
    return std::nullopt;
  }

 private:
  std::variant<bool, PathFailure> try_panel(double a, double b) {
    const double wtd = path_.wtd_;
    const double ths = column_.ths();
    const double ksat = path_.ksat_;
    const PanelValues z = panel_nodes_on(a, b);
    PanelValues u;
    // A front at depth z lies wtd - z above the water table, and the soil curves are read at that
    // head.
    for (std::size_t j = 0; j < panel_nodes; ++j) u[j] = wtd - z[j];
    PanelValues theta;
    column_.theta_at_nodes(u, theta);
    PanelValues deficit;
    PanelValues kr;
    for (std::size_t j = 0; j < panel_nodes; ++j) {
      if (!std::isfinite(theta[j])) return not_a_number("the water content", "head", u[j]);
      deficit[j] = ths - theta[j];
      // Rounding may put theta a hair above ths: with ths = 0.4 a deficit down to about -5.7e-15
      // passes. A larger excess would make F fall with depth, while the inversion needs it
      // non-decreasing.
      if (deficit[j] < -rounding_floor * std::abs(ths)) {
        return PathFailure{"the water content exceeds the saturated water content at the head " +
                           number(u[j]) + " m, so the wetting front takes up no water there"};
      }
      kr[j] = kr_(u[j]);
      if (!std::isfinite(kr[j])) return not_a_number("the relative conductivity", "head", u[j]);
    }
    // Built before the other two series because the drive at each node needs this panel's partial
    // integral.
    LegendrePanel conductivity(a, b, kr);
    PanelValues time;
    for (std::size_t j = 0; j < panel_nodes; ++j) {
      // K_ plus the partial integral covers the heads from wtd down to wtd - z, which leaves the
      // drive over [0, wtd - z]. With ksat = 1e-6 m/s, a drive of 0.2 m and z = 0.1 m, fc is 3e-6
      // m/s.
      const double drive = path_.drive_at_surface_ - (K_ + conductivity.integral_to(z[j]));
      const double fc = ksat + (drive / z[j]) * ksat;
      if (!(fc > 0.0) || !std::isfinite(fc)) {
        return PathFailure{"the infiltration capacity vanishes or is not finite at the depth " +
                           number(z[j]) + " m"};
      }
      // The time the front needs per unit of depth: a deficit of 0.3 at fc = 3e-6 m/s gives 1e5 s
      // per metre.
      time[j] = deficit[j] / fc;
    }
    LegendrePanel water(a, b, deficit);
    LegendrePanel travel(a, b, time);
    const double drive_at_end = path_.drive_at_surface_ - (K_ + conductivity.integral());
    // Water and time are judged against their totals down to b. The conductivity is judged against
    // drive + b, which equals fc * b / ksat, because its error reaches the results through the
    // capacity.
    const bool ok = resolved(water, tolerance_ * (F_ + water.absolute_integral())) &&
                    resolved(conductivity, tolerance_ * (std::abs(drive_at_end) + b)) &&
                    resolved(travel, tolerance_ * (T_ + travel.absolute_integral()));
    if (!ok) return false;
    // Stored with the totals from before this panel; adding first would count the panel twice in
    // later queries.
    path_.panels_.push_back({water, conductivity, travel, F_, K_, T_});
    F_ = F_ + water.integral();
    K_ = K_ + conductivity.integral();
    T_ = T_ + travel.integral();
    return true;
  }

  const SoilColumn& column_;
  PathConductivity kr_;
  FrontPath& path_;
  double tolerance_;
  double F_ = 0.0;
  double K_ = 0.0;
  double T_ = 0.0;
};

PathResult FrontPath::build(const SoilColumn& column, const PathOptions& options) {
  const double wtd = std::abs(column.wtd());
  const double hae = std::abs(column.air_entry_head());
  const double zsat = wtd - hae;
  const double ksat = column.ksat();
  // The negated comparison refuses a NaN as well as zero and negative values.
  if (!(ksat > 0.0) || !std::isfinite(ksat)) {
    return PathFailure{"the saturated conductivity " + number(ksat) +
                       " m/s is not a positive finite number"};
  }
  // Refuses an air entry head that reaches the surface: wtd = 0.3 m with hae = 0.5 m gives zsat =
  // -0.2 m.
  if (!(zsat > 0.0) || !std::isfinite(wtd)) {
    return PathFailure{"the saturated zone does not lie below the surface"};
  }
  std::variant<double, PathFailure> drive = drive_at_surface(column, wtd, options.panel_tolerance);
  if (auto* failure = std::get_if<PathFailure>(&drive)) return *failure;
  FrontPath path(wtd, zsat, ksat, std::get<double>(drive));
  std::vector<std::pair<double, double>> pieces;
  const int n = std::max(1, options.initial_panels);
  for (int k = 0; k < n; ++k) {
    // Neighbouring pieces compute their shared boundary by the same expression, and the outer ends
    // are exactly 0 and zsat, so no gap or overlap arises. With zsat = 1.2 m and n = 5 the cuts
    // lie near 0.24, 0.48, 0.72 and 0.96 m.
    const double a = k == 0 ? 0.0 : zsat * static_cast<double>(k) / static_cast<double>(n);
    const double b = k + 1 == n ? zsat : zsat * static_cast<double>(k + 1) / static_cast<double>(n);
    pieces.emplace_back(a, b);
  }
  if (wtd > zsat) pieces.emplace_back(zsat, wtd);  // the saturated zone, for a deep ponding
  FrontPathBuilder builder(column, path, options.panel_tolerance);
  if (auto failure = builder.pass(std::move(pieces))) return *failure;
  return path;
}

// Picks the first panel whose deeper end is at z or beyond, so a boundary depth belongs to the
// panel above it. A depth past the last panel is answered by that panel.
const FrontPath::Panel& FrontPath::panel_at(double z) const {
  const auto it = std::lower_bound(panels_.begin(), panels_.end(), z,
                                   [](const Panel& p, double x) { return p.deficit.b() < x; });
  return it == panels_.end() ? panels_.back() : *it;
}

double FrontPath::infiltration(double z) const {
  const Panel& p = panel_at(z);
  return p.F_before + p.deficit.integral_to(z);
}

double FrontPath::ponded_time(double z) const {
  const Panel& p = panel_at(z);
  return p.T_before + p.time.integral_to(z);
}

double FrontPath::capillary_drive(double z) const {
  const Panel& p = panel_at(z);
  return drive_at_surface_ - (p.K_before + p.conductivity.integral_to(z));
}

// The formula the pass applied at its nodes; z divides the drive, so it must be above 0.
double FrontPath::capacity(double z) const {
  return ksat_ + (capillary_drive(z) / z) * ksat_;
}

// Read from the same series that infiltration integrates, so it is that function's slope.
double FrontPath::water_deficit(double z) const {
  return panel_at(z).deficit.value(z);
}

double FrontPath::time_per_advance(double z) const {
  return panel_at(z).time.value(z);
}

double FrontPath::relative_conductivity(double z) const {
  return panel_at(z).conductivity.value(z);
}

// The depth in [0, zsat] where `cumulative(panel, z)` reaches `target`,
// the cumulative being non-decreasing and its slope the panel's series.
template <class Cumulative>
double FrontPath::inverse(double target, Cumulative&& cumulative) const {
  // Zero, negative and NaN targets end at the surface, and the next line answers targets at or
  // beyond the total at zsat with zsat itself.
  if (!(target > 0.0)) return 0.0;
  if (target >= cumulative(panel_at(zsat_), zsat_).value) return zsat_;
  const auto it = std::lower_bound(
      panels_.begin(), panels_.end(), target,
      [&](const Panel& p, double t) { return cumulative(p, p.deficit.b()).value < t; });
  const Panel& p = it == panels_.end() ? panels_.back() : *it;
  const double a = p.deficit.a();
  const double b = p.deficit.b();
  const double at_a = cumulative(p, a).value;
  const double at_b = cumulative(p, b).value;
  // Linear interpolation: on [0.2, 0.4] with totals 0.05 and 0.09, a target of 0.06 starts the
  // search at 0.25. A flat panel would divide by 0, so it starts at a.
  const double guess = at_b > at_a ? a + (b - a) * ((target - at_a) / (at_b - at_a)) : a;
  return bracketed_newton(
      [&](double z) {
        const ValueAndSlope v = cumulative(p, z);
        return ValueAndSlope{v.value - target, v.slope};
      },
      a, b, guess);
}

double FrontPath::depth_for_infiltration(double F) const {
  return inverse(F, [](const Panel& p, double z) {
    return ValueAndSlope{p.F_before + p.deficit.integral_to(z), p.deficit.value(z)};
  });
}

double FrontPath::depth_for_ponded_time(double T) const {
  return inverse(T, [](const Panel& p, double z) {
    return ValueAndSlope{p.T_before + p.time.integral_to(z), p.time.value(z)};
  });
}

double FrontPath::ponding_depth(double rain) const {
  const double excess = rain - ksat_;
  // This is capacity = rain multiplied through by z, which removes the division and allows z = 0.
  // With ksat = 1e-6 m/s, rain = 3e-6 m/s and a drive near 0.2 m the root is near 0.1 m. The slope
  // gains ksat times Kr because the drive shrinks by Kr per unit of depth.
  const auto equation = [&](double z) {
    const Panel& p = panel_at(z);
    const double drive = drive_at_surface_ - (p.K_before + p.conductivity.integral_to(z));
    return ValueAndSlope{z * excess - ksat_ * drive, excess + ksat_ * p.conductivity.value(z)};
  };
  // At the surface the value is -ksat times the whole drive, so without a positive drive the
  // ponding depth is 0.
  if (!(equation(0.0).value < 0.0)) return 0.0;
  // The predicate ignores the searched value 0.0 and looks for the first panel end where the
  // equation is no longer negative. That needs one change of sign down the panels, as a rain above
  // ksat gives. The panels below zsat take part, so the root may lie there.
  const auto it =
      std::lower_bound(panels_.begin(), panels_.end(), 0.0,
                       [&](const Panel& p, double) { return equation(p.deficit.b()).value < 0.0; });
  const Panel& p = it == panels_.end() ? panels_.back() : *it;
  return bracketed_newton(equation, p.deficit.a(), p.deficit.b(),
                          0.5 * (p.deficit.a() + p.deficit.b()));
}

}  // namespace kolvat
