#pragma once
// MPFR as the oracle of correctly rounded pow and exp: 53 bits with the
// exponent range of binary64 and subnormalisation give the correctly
// rounded double, subnormals included (about 3 microseconds a call).

#include <mpfr.h>

namespace kolvat::testing {

class MpfrOracle {
 public:
  MpfrOracle() {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_inits2(53, a_, b_, r_, static_cast<mpfr_ptr>(nullptr));
  }
  // MPFR keeps caches (of log 2 and others) per thread: freed here, since
  // an oracle lives in the thread it serves.
  ~MpfrOracle() {
    mpfr_clears(a_, b_, r_, static_cast<mpfr_ptr>(nullptr));
    mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
  }
  MpfrOracle(const MpfrOracle&) = delete;
  MpfrOracle& operator=(const MpfrOracle&) = delete;

  double pow(double x, double y) {
    mpfr_set_d(a_, x, MPFR_RNDN);
    mpfr_set_d(b_, y, MPFR_RNDN);
    const int t = mpfr_pow(r_, a_, b_, MPFR_RNDN);
    mpfr_subnormalize(r_, t, MPFR_RNDN);
    return mpfr_get_d(r_, MPFR_RNDN);
  }

  double exp(double x) {
    mpfr_set_d(a_, x, MPFR_RNDN);
    const int t = mpfr_exp(r_, a_, MPFR_RNDN);
    mpfr_subnormalize(r_, t, MPFR_RNDN);
    return mpfr_get_d(r_, MPFR_RNDN);
  }

 private:
  mpfr_t a_, b_, r_;
};

}  // namespace kolvat::testing
