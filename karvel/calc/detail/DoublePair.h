// DoublePair: two doubles that every operation treats alike, lane by lane,
// each lane rounded exactly as the same operation on a double rounds it, so
// that code written for a number type gives for a pair the bits of two runs
// over doubles. With SSE2 one instruction serves both lanes; elsewhere the
// lanes are two doubles.
//
// Internal: included by calc/*.cpp only, so that it is always compiled with
// the calc layer's floating-point flags.
#pragma once

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define KARVEL_CALC_PAIR_SSE2 1
#else
#define KARVEL_CALC_PAIR_SSE2 0
#endif

namespace karvel::detail {

#if KARVEL_CALC_PAIR_SSE2

class DoublePair {
 public:
  DoublePair() : m_v(_mm_setzero_pd()) {}
  explicit DoublePair(double both) : m_v(_mm_set1_pd(both)) {}
  // The two floats, each converted to double.
  static DoublePair Of(float first, float second) {
    return DoublePair(_mm_cvtps_pd(_mm_unpacklo_ps(_mm_set_ss(first), _mm_set_ss(second))));
  }
  double First() const { return _mm_cvtsd_f64(m_v); }
  double Second() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(m_v, m_v)); }
  // Each lane rounded to float.
  void Store(float* first, float* second) const {
    const __m128 f = _mm_cvtpd_ps(m_v);
    _mm_store_ss(first, f);
    _mm_store_ss(second, _mm_shuffle_ps(f, f, 1));
  }

  friend DoublePair operator+(DoublePair a, DoublePair b) { return DoublePair(_mm_add_pd(a.m_v, b.m_v)); }
  friend DoublePair operator-(DoublePair a, DoublePair b) { return DoublePair(_mm_sub_pd(a.m_v, b.m_v)); }
  friend DoublePair operator*(DoublePair a, DoublePair b) { return DoublePair(_mm_mul_pd(a.m_v, b.m_v)); }
  friend DoublePair operator/(DoublePair a, DoublePair b) { return DoublePair(_mm_div_pd(a.m_v, b.m_v)); }
  DoublePair& operator+=(DoublePair b) { return *this = *this + b; }
  // sqrt of each lane.
  friend DoublePair Sqrt(DoublePair a) { return DoublePair(_mm_sqrt_pd(a.m_v)); }
  // x > 0 ? x : 0 per lane.
  friend DoublePair NotBelowZero(DoublePair a) { return DoublePair(_mm_max_pd(a.m_v, _mm_setzero_pd())); }
  // Each lane rounded to float and back.
  friend DoublePair ThroughFloat(DoublePair a) { return DoublePair(_mm_cvtps_pd(_mm_cvtpd_ps(a.m_v))); }

 private:
  explicit DoublePair(__m128d v) : m_v(v) {}
  __m128d m_v;
};

#else

class DoublePair {
 public:
  DoublePair() = default;
  explicit DoublePair(double both) : m_a(both), m_b(both) {}
  static DoublePair Of(float first, float second) { return DoublePair(first, second); }
  double First() const { return m_a; }
  double Second() const { return m_b; }
  void Store(float* first, float* second) const {
    *first = static_cast<float>(m_a);
    *second = static_cast<float>(m_b);
  }

  friend DoublePair operator+(DoublePair a, DoublePair b) { return DoublePair(a.m_a + b.m_a, a.m_b + b.m_b); }
  friend DoublePair operator-(DoublePair a, DoublePair b) { return DoublePair(a.m_a - b.m_a, a.m_b - b.m_b); }
  friend DoublePair operator*(DoublePair a, DoublePair b) { return DoublePair(a.m_a * b.m_a, a.m_b * b.m_b); }
  friend DoublePair operator/(DoublePair a, DoublePair b) { return DoublePair(a.m_a / b.m_a, a.m_b / b.m_b); }
  DoublePair& operator+=(DoublePair b) { return *this = *this + b; }
  friend DoublePair Sqrt(DoublePair a) { return DoublePair(std::sqrt(a.m_a), std::sqrt(a.m_b)); }
  friend DoublePair NotBelowZero(DoublePair a) { return DoublePair(a.m_a > 0 ? a.m_a : 0.0, a.m_b > 0 ? a.m_b : 0.0); }
  friend DoublePair ThroughFloat(DoublePair a) {
    return DoublePair(static_cast<float>(a.m_a), static_cast<float>(a.m_b));
  }

 private:
  DoublePair(double a, double b) : m_a(a), m_b(b) {}
  double m_a = 0;
  double m_b = 0;
};

#endif

// The same operations on a double.
inline double Sqrt(double a) { return std::sqrt(a); }
inline double NotBelowZero(double a) { return a > 0 ? a : 0.0; }
inline double ThroughFloat(double a) { return static_cast<float>(a); }

}  // namespace karvel::detail
