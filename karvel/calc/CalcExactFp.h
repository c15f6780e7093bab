// CalcExactFp: when the calculation layer's arithmetic may be compiled inline
// in a caller, and the product that keeps its rounding there.
//
// The layer rounds every float and double exactly where its code rounds it
// (IEEE single and double, round to nearest, no fused multiply-add, no
// reordering), so that every build gives the same bits. A public header's
// inline code is compiled with its caller's flags, which may break those
// rules: x87 excess precision on 32-bit x86 without SSE math, -ffast-math
// and its parts (reassociation, reciprocals, no NaN or signed zero), and
// the contraction of a * b + c into one fused operation (-ffp-contract=fast,
// the default of GCC's GNU modes on processors with fused operations).
//
// KARVEL_CALC_INLINE_FP is 1 where a caller's flags cannot change the bits:
// GCC or Clang, FLT_EVAL_METHOD 0, none of the fast-math macros the compiler
// sets for the flags it was given, and a processor for which
// CalcExactProduct keeps products apart. Otherwise it is 0 and the inline
// paths of the layer's headers call the library's own compiled code. (Clang
// sets no macro for -fassociative-math or -freciprocal-math given without
// -ffast-math; a caller that gives them alone is on its own.)
//
// Contraction cannot be seen from the preprocessor, so inline code forms
// every product that feeds an addition or subtraction through
// CalcExactProduct, whose result the compiler cannot fuse with what follows.
// Additions, subtractions, divisions and square roots need no care beyond
// the conditions above.
#pragma once

#if (defined(__GNUC__) || defined(__clang__)) && defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ == 0 && \
    !defined(__FAST_MATH__) && !defined(__ASSOCIATIVE_MATH__) && !defined(__RECIPROCAL_MATH__) &&            \
    !defined(__NO_SIGNED_ZEROS__) && !(defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__) &&             \
    (defined(__SSE2_MATH__) || defined(__aarch64__))
#define KARVEL_CALC_INLINE_FP 1
#else
#define KARVEL_CALC_INLINE_FP 0
#endif

namespace karvel {

// a * b, rounded to double and kept out of any fused operation with the
// addition or subtraction that uses it.
inline double CalcExactProduct(double a, double b) {
  double p = a * b;
#if defined(__GNUC__) && defined(__SSE2_MATH__)
  __asm__("" : "+x"(p));
#elif defined(__GNUC__) && defined(__aarch64__)
  __asm__("" : "+w"(p));
#endif
  return p;
}

}  // namespace karvel
