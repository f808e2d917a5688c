/*
 * Makes a value outside the lock while its future already stands in the map, so other keys are not
 * held up and callers with the same key wait for the one result.
 */
#include "batch/preparation_cache.hpp"

namespace kolvat::batch {

std::shared_ptr<const SharedPreparation> PreparationCache::get(
    const PreparationKey& key, const std::function<SharedPreparation()>& make) {
  std::unique_lock lock(mutex_);
  if (const auto found = values_.find(key); found != values_.end()) {
    const Value value = found->second;
    lock.unlock();
    return value.get();
  }
  std::promise<std::shared_ptr<const SharedPreparation>> promise;
  values_.emplace(key, promise.get_future().share());
  order_.push_back(key);
  // Evicts by insertion, not by last use: with capacity 2, adding A, B, C drops A. Callers waiting
  // on A hold their own copy of its future.
  if (order_.size() > capacity_) {
    values_.erase(order_.front());
    order_.pop_front();
  }
  lock.unlock();
  try {
    auto made = std::make_shared<const SharedPreparation>(make());
    promise.set_value(made);
    return made;
  } catch (...) {
    // Waiting callers get the same exception, and so do later ones until the key is evicted.
    promise.set_exception(std::current_exception());
    throw;
  }
}

}  // namespace kolvat::batch
