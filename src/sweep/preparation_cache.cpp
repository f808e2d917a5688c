/*
 * Builds and orders the keys of shared preparations and hands out the value of each. The map
 * relies on the key's order, which goes by the file name, then the text, then the remaining
 * members. A lookup registers a future under the mutex but makes or awaits the value outside it,
 * so a slow preparation does not block lookups of other keys.
 */
#include "sweep/preparation_cache.hpp"

#include <bit>
#include <tuple>

namespace kolvat {

PreparationKey PreparationKey::of(const RunConfig& config) {
  const RunArguments& a = config.arguments;
  // As bit patterns, a NaN equals itself and keeps the map's order valid, while 0.0 and -0.0 give
  // different keys.
  return {config.parameter_file.name,
          config.parameter_file.text,
          std::bit_cast<std::uint64_t>(a.parameter_file_wtd()),
          std::bit_cast<std::uint64_t>(a.rain),
          a.is_single_time(),
          config.numerics.numerics,
          std::bit_cast<std::uint64_t>(config.numerics.tolerance)};
}

// The numerics and their tolerance are not compared, so the answer holds only among runs that
// share them.
bool PreparationKey::is_key_of(const ParameterSource& file, const RunArguments& a) const {
  const std::shared_ptr<const std::string>& other_text = file.text;
  const bool same_text = text == other_text || (text && other_text && *text == *other_text);
  return same_text && single_time == a.is_single_time() &&
         wtd_bits == std::bit_cast<std::uint64_t>(a.parameter_file_wtd()) &&
         rain_bits == std::bit_cast<std::uint64_t>(a.rain) && parameter_file == file.name;
}

namespace {
// Written with compare() and <, not <=>: the C++ library of the WebAssembly
// build has no three-way comparison of strings or tuples yet.
std::strong_ordering order_of(int comparison) {
  if (comparison < 0) return std::strong_ordering::less;
  if (comparison > 0) return std::strong_ordering::greater;
  return std::strong_ordering::equal;
}

template <class T>
std::strong_ordering order_of(const T& a, const T& b) {
  if (a < b) return std::strong_ordering::less;
  if (b < a) return std::strong_ordering::greater;
  return std::strong_ordering::equal;
}
}  // namespace

std::strong_ordering PreparationKey::operator<=>(const PreparationKey& other) const {
  if (const auto order = order_of(parameter_file.compare(other.parameter_file)); order != 0)
    return order;
  if (text != other.text) {
    // The pointers differ here, so at most one is null; a missing text sorts before an empty one.
    if (!text || !other.text)
      return text ? std::strong_ordering::greater : std::strong_ordering::less;
    if (const auto order = order_of(text->compare(*other.text)); order != 0) return order;
  }
  return order_of(std::tie(wtd_bits, rain_bits, single_time, numerics, tolerance_bits),
                  std::tie(other.wtd_bits, other.rain_bits, other.single_time, other.numerics,
                           other.tolerance_bits));
}

std::shared_ptr<const RecordedPreparation> PreparationCache::get(
    const PreparationKey& key, const std::function<RecordedPreparation()>& make) {
  std::unique_lock lock(mutex_);
  if (const auto found = values_.find(key); found != values_.end()) {
    // Copied under the lock, because another thread may evict the entry once it is released.
    const Value value = found->second;
    lock.unlock();
    return value.get();
  }
  std::promise<std::shared_ptr<const RecordedPreparation>> promise;
  values_.emplace(key, promise.get_future().share());
  order_.push_back(key);
  // Eviction goes by insertion, not by use: with capacity 2, a third key drops the first. Runs
  // already waiting on a dropped entry hold their own copy of the future.
  if (order_.size() > capacity_) {
    values_.erase(order_.front());
    order_.pop_front();
  }
  lock.unlock();
  try {
    auto made = std::make_shared<const RecordedPreparation>(make());
    promise.set_value(made);
    return made;
  } catch (...) {
    promise.set_exception(std::current_exception());
    throw;
  }
}

}  // namespace kolvat
