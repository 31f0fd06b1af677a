// ValueOrZero of one number without a branch: the same bits for every input
// (NaN and -0.0 included). The value sums of the roll-up take it for their
// single numbers; loops that the compiler vectorises keep ValueOrZero, which
// it can vectorise and this form it cannot.
#pragma once

#include "model/core/Types.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumora {

inline double ScalarValueOrZero(double v) {
#if defined(__SSE2__)
    // All ones where v is the no-value mark (never for NaN), cleared away.
    const __m128d x = _mm_set_sd(v);
    return _mm_cvtsd_f64(_mm_andnot_pd(_mm_cmpeq_sd(x, _mm_set_sd(NoValue)), x));
#else
    return ValueOrZero(v);
#endif
}

}  // namespace lumora
