// SeamHolder<F>: the stored function of one test seam. Set replaces it from
// any thread and gives back the one it replaces (for the scoped guards of
// Seams.h); Get hands out a copy, so the seam is called without the lock
// held and a seam that sets seams cannot deadlock. An empty function means
// "no seam": the caller uses the system's call.
#pragma once

#include <mutex>
#include <utility>

namespace karvel::platform::detail {

template <class F>
class SeamHolder {
 public:
  F Get() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_fn;
  }
  F Set(F fn) {
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_fn, std::move(fn));
  }

 private:
  mutable std::mutex m_lock;
  F m_fn;
};

}  // namespace karvel::platform::detail
