#pragma once
// Seeded argument sets of the correctly rounded pow and exp, the same on
// every platform: the MPFR tests check every result of each set, and the
// digest program prints a digest of the results, which must be the same on
// every build.

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace kolvat::testing {

// splitmix64: a portable, seeded stream of 64-bit words.
class ArgumentStream {
 public:
  explicit ArgumentStream(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1), 53 bits.
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  // Uniform in [lo, hi).
  double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
  // Log-uniform in [2^lo, 2^hi), every mantissa.
  double log_uniform(int lo, int hi) {
    const auto e = lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo));
    return std::ldexp(1.0 + unit(), e);
  }

 private:
  std::uint64_t state_;
};

struct PowArgument {
  double x;
  double y;
};

// A random distribution of pow's arguments, by name.
struct PowDistribution {
  std::string_view name;
  PowArgument (*draw)(ArgumentStream&);
};

// The distributions: the whole range, x near 1 with large |y|, and the
// engine's own arguments over the shipped soils' ranges (alpha 0.5 to 15
// 1/m, n 1.05 to 3, heads 1e-3 to 10 m; Brooks-Corey lambda 0.1 to 1).
inline const std::vector<PowDistribution>& pow_distributions() {
  static const std::vector<PowDistribution> all = {
      {"log-uniform", [](ArgumentStream& s) {
         const double x = s.log_uniform(-1022, 1024);
         const double y = (s.next() & 1 ? 1.0 : -1.0) * s.log_uniform(-20, 11);
         return PowArgument{x, y};
       }},
      {"near-one", [](ArgumentStream& s) {
         const double x = 1.0 + s.uniform(-1.0, 1.0) * 0x1p-20;
         const double y = (s.next() & 1 ? 1.0 : -1.0) * s.log_uniform(10, 30);
         return PowArgument{x, y};
       }},
      {"alpha-h-to-n", [](ArgumentStream& s) {
         const double alpha = s.uniform(0.5, 15.0);
         const double h = s.log_uniform(-10, 4);
         return PowArgument{alpha * h, s.uniform(1.05, 3.0)};
       }},
      {"one-plus-u-to-minus-m", [](ArgumentStream& s) {
         const double n = s.uniform(1.05, 3.0);
         return PowArgument{1.0 + s.log_uniform(-40, 12), -(1.0 - 1.0 / n)};
       }},
      {"se-to-one-over-m", [](ArgumentStream& s) {
         const double m = 1.0 - 1.0 / s.uniform(1.05, 3.0);
         return PowArgument{s.unit(), 1.0 / m};
       }},
      {"one-minus-p-to-m", [](ArgumentStream& s) {
         const double m = 1.0 - 1.0 / s.uniform(1.05, 3.0);
         return PowArgument{1.0 - s.log_uniform(-45, 0) * 0.5, m};
       }},
      {"brooks-corey", [](ArgumentStream& s) {
         return PowArgument{s.unit(), s.uniform(2.0, 13.0)};
       }},
  };
  return all;
}

// exp's distributions: the whole range, and the Gardner conductivity's
// exp(-a h) over a = 0.5 to 20 1/m and heads to 10 m.
struct ExpDistribution {
  std::string_view name;
  double (*draw)(ArgumentStream&);
};

inline const std::vector<ExpDistribution>& exp_distributions() {
  static const std::vector<ExpDistribution> all = {
      {"uniform", [](ArgumentStream& s) { return s.uniform(-746.0, 710.0); }},
      {"small", [](ArgumentStream& s) { return (s.next() & 1 ? 1.0 : -1.0) * s.log_uniform(-60, 0); }},
      {"minus-a-h", [](ArgumentStream& s) { return -s.uniform(0.5, 20.0) * s.log_uniform(-10, 4); }},
  };
  return all;
}

// The exact and midpoint families: powers of two with integer and
// fractional y, m^n for odd m and n up to 34, perfect 2^f-th powers with
// y = k / 2^f; each also with x one ulp away on either side, and y's
// neighbours. Special results (subnormal, overflow) among them.
inline std::vector<PowArgument> exact_family() {
  std::vector<PowArgument> out;
  const auto with_neighbours = [&out](double x, double y) {
    out.push_back({x, y});
    out.push_back({std::nextafter(x, 0.0), y});
    out.push_back({std::nextafter(x, HUGE_VAL), y});
    out.push_back({x, std::nextafter(y, 0.0)});
  };
  for (int e = -1074; e <= 1023; e += 7) {
    const double x = std::ldexp(1.0, e);
    for (double y : {1.0, 2.0, 3.0, -1.0, -2.0, 0.5, -0.5, 0.25, 1.5, -1.5, 0.125, 7.0})
      with_neighbours(x, y);
  }
  for (double y = -1080; y <= 1080; y += 1) out.push_back({2.0, y});
  for (double y = -1080; y <= 1080; y += 1) out.push_back({0.5, y});
  for (std::uint64_t m = 3; m < 200; m += 2) {
    for (int n = 1; n <= 35; ++n) {
      for (int e : {0, -3, 5, -40, 60}) with_neighbours(std::ldexp(static_cast<double>(m), e), n);
    }
  }
  // m^(2^f) with y = k / 2^f: x^y = m^k.
  for (std::uint64_t m = 3; m < 5000; m += 2) {
    double power = static_cast<double>(m);
    for (int f = 1; f <= 5; ++f) {
      power = power * power;
      if (power >= 0x1p53) break;
      for (int k = 1; k <= 40; k += 2) with_neighbours(power, std::ldexp(static_cast<double>(k), -f));
    }
  }
  // Midpoints by construction: x with 27 significant bits, y = 2.
  ArgumentStream s(18);
  for (int i = 0; i < 20000; ++i) {
    const double m = std::ldexp(static_cast<double>((s.next() >> 37) | 1 | (1u << 26)), -26);
    with_neighbours(std::ldexp(m, static_cast<int>(s.next() % 200) - 100), 2.0);
  }
  // Results in the subnormal range and at the overflow threshold.
  for (int i = 0; i < 20000; ++i) {
    out.push_back({s.uniform(0.5, 1.0) * 0x1p-10, s.uniform(100.0, 108.0)});
    out.push_back({s.uniform(1.0, 2.0), s.uniform(1023.0, 1025.0)});
    out.push_back({s.uniform(0.1, 0.9), -s.uniform(300.0, 7000.0)});
  }
  return out;
}

// exp near its thresholds: overflow, the smallest normal, the subnormals
// and the smallest subnormal's half.
inline std::vector<double> exp_threshold_family() {
  std::vector<double> out;
  for (double centre : {709.782712893384, -708.3964185322641, -745.1332191019412, -744.4400719213812,
                        0.0}) {
    double x = centre;
    for (int i = 0; i < 2000; ++i) x = std::nextafter(x, -HUGE_VAL);
    for (int i = 0; i < 4000; ++i) {
      out.push_back(x);
      x = std::nextafter(x, HUGE_VAL);
    }
  }
  ArgumentStream s(19);
  for (int i = 0; i < 20000; ++i) out.push_back(s.uniform(-745.2, -708.0));
  return out;
}

}  // namespace kolvat::testing
