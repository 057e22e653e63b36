/*
 * Computes the five single-precision coefficients of a second-order IIR filter (eight shapes, from
 * frequency, sample rate, gain in dB and quality) and runs such a filter over a block of samples.
 * generateBiquad evaluates the formulas, then normalise divides them by a0 so that a0 is 1 and
 * never stored. processBiquad keeps its running state in double and copies it back to the
 * BiquadState after each block. BiquadLanes::store splits a two-lane SSE state into a left and a
 * right BiquadState. Both functions that write a state reset it to zero when any of its values is
 * not finite.
 */
#include "plugkit/dsp/iir.h"

#include <cmath>

#include "plugkit/core/fatal.h"

namespace plugkit
{

namespace
{

constexpr long double kPiExtended = 3.141592653589793238462643383279502884L;

// 10^x in extended precision. MinGW-w64's C library has no exp10l; its powl stands in (the
// coefficients are rounded to single precision, far above either's error).
long double exp10Extended(long double x)
{
#if defined(_WIN32)
    return powl(10.0L, x);
#else
    return exp10l(x);
#endif
}

// Divides by a0 and rounds each coefficient to single precision. The raw values arrive in
// whichever precision their formula was evaluated in (long double where A enters).
BiquadCoefficients normalise(long double b0, long double b1, long double b2, long double a0,
                             long double a1, long double a2)
{
    BiquadCoefficients c;
    // After the division a0 is 1. processBiquad relies on this, since it never multiplies y by a0.
    c.b0 = static_cast<float>(b0 / a0);
    c.b1 = static_cast<float>(b1 / a0);
    c.b2 = static_cast<float>(b2 / a0);
    c.a1 = static_cast<float>(a1 / a0);
    c.a2 = static_cast<float>(a2 / a0);
    return c;
}

// The same, for formulas evaluated in double: the division stays in double.
BiquadCoefficients normalise(double b0, double b1, double b2, double a0, double a1, double a2)
{
    BiquadCoefficients c;
    c.b0 = static_cast<float>(b0 / a0);
    c.b1 = static_cast<float>(b1 / a0);
    c.b2 = static_cast<float>(b2 / a0);
    c.a1 = static_cast<float>(a1 / a0);
    c.a2 = static_cast<float>(a2 / a0);
    return c;
}

} // namespace

BiquadCoefficients generateBiquad(BiquadType type, double frequency, double sampleRate,
                                  double gainDB, double quality)
{
    // A is 10^(gainDB / 40), the square root of the linear gain. For example, 6 dB gives 10^0.15 ≈
    // 1.413. At 0 dB, A is 1, and the peak and both shelves come out with b equal to a, so they
    // pass the signal unchanged.
    const long double A = exp10Extended(static_cast<long double>(gainDB) / 40.0L);
    // w0 = 2π·frequency / sampleRate, formed in long double and rounded once to double. For
    // example, 1000 Hz at 48000 Hz gives w0 ≈ 0.1309 rad.
    const double w0 = static_cast<double>(2.0L * kPiExtended * static_cast<long double>(frequency) /
                                          static_cast<long double>(sampleRate));
    const double c = std::cos(w0);
    const double s = std::sin(w0);
    // With the w0 above and quality 0.7071, sin(w0) ≈ 0.1305, so alpha ≈ 0.0923.
    const double alpha = s / (2.0 * quality);

    // Types without A stay in double; the ones with A are evaluated in long double, as the
    // usual arithmetic conversions make them.
    switch (type)
    {
    // The three b's sum to 2(1 − c), and so do the three a's, so the gain at DC is exactly 1.
    case BiquadType::lowPass:
        return normalise((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c,
                         1.0 - alpha);
    // At Nyquist (z = −1), b0 − b1 + b2 and a0 − a1 + a2 both equal 2(1 + c), so the gain there is
    // 1.
    case BiquadType::highPass:
        return normalise((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c,
                         1.0 - alpha);
    // b1 is 0 and b2 is −b0, so the numerator vanishes at both DC and Nyquist.
    case BiquadType::bandPass:
        return normalise(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    // The numerator 1 − 2c·z⁻¹ + z⁻² has its zeros on the unit circle at ±w0, so the response is
    // nulled at exactly that frequency.
    case BiquadType::notch:
        return normalise(1.0, -2.0 * c, 1.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    // The numerator is the denominator reversed (b0 = a2, b1 = a1, b2 = a0), which gives unit
    // magnitude at every frequency; only the phase changes.
    case BiquadType::allPass:
        return normalise(1.0 - alpha, -2.0 * c, 1.0 + alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    case BiquadType::peak:
    {
        // alpha is a double; multiplying it by the long double A promotes the product to long
        // double. A negative gainDB gives A < 1, which moves alpha·A and alpha/A the other way and
        // cuts instead of boosts.
        const long double b0 = 1 + alpha * A;
        const long double b2 = 1 - alpha * A;
        const long double a0 = 1 + alpha / A;
        const long double a2 = 1 - alpha / A;
        // −2c is taken in double, like the non-A types, and only then widened.
        return normalise(b0, static_cast<long double>(-2.0 * c), b2, a0,
                         static_cast<long double>(-2.0 * c), a2);
    }
    case BiquadType::lowShelf:
    {
        // sqrtl keeps the square root of A in long double.
        const long double root = 2 * sqrtl(A) * alpha;
        // At DC the b's sum to 4A²(1 − c) and the a's to 4(1 − c), so the gain there is A², which
        // is gainDB. For example, 6 dB gives about 1.995. At Nyquist the gain is 1.
        const long double b0 = A * ((A + 1) - (A - 1) * c + root);
        const long double b1 = 2 * A * ((A - 1) - (A + 1) * c);
        const long double b2 = A * ((A + 1) - (A - 1) * c - root);
        const long double a0 = (A + 1) + (A - 1) * c + root;
        const long double a1 = -2 * ((A - 1) + (A + 1) * c);
        const long double a2 = (A + 1) + (A - 1) * c - root;
        return normalise(b0, b1, b2, a0, a1, a2);
    }
    case BiquadType::highShelf:
    {
        const long double root = 2 * sqrtl(A) * alpha;
        // This is the mirror image of the low shelf: gain A² at Nyquist and 1 at DC.
        const long double b0 = A * ((A + 1) + (A - 1) * c + root);
        const long double b1 = -2 * A * ((A - 1) + (A + 1) * c);
        const long double b2 = A * ((A + 1) + (A - 1) * c - root);
        const long double a0 = (A + 1) - (A - 1) * c + root;
        const long double a1 = 2 * ((A - 1) - (A + 1) * c);
        const long double a2 = (A + 1) - (A - 1) * c - root;
        return normalise(b0, b1, b2, a0, a1, a2);
    }
    }
    // Every listed type returns above, so only a value outside the enumeration gets here.
    fatalError("generateBiquad: unknown filter type");
}

void BiquadLanes::store(BiquadState& leftState, BiquadState& rightState) const
{
    // _mm_store_pd needs a 16-byte-aligned destination, hence the alignas. Each register holds
    // lane 0 (left) then lane 1 (right).
    alignas(16) double v[8];
    _mm_store_pd(v, x1);
    _mm_store_pd(v + 2, x2);
    _mm_store_pd(v + 4, y1);
    _mm_store_pd(v + 6, y2);
    for (int lane = 0; lane < 2; ++lane)
    {
        BiquadState& state = lane == 0 ? leftState : rightState;
        state = {v[lane], v[2 + lane], v[4 + lane], v[6 + lane]};
        // Only a channel with a non-finite value is cleared; the other channel keeps its state.
        if (!(std::isfinite(state.x1) && std::isfinite(state.x2) && std::isfinite(state.y1) &&
              std::isfinite(state.y2)))
            state.clear();
    }
}

// Direct form I, in double throughout. Each input[i] is read before output[i] is written, so input
// and output may be the same buffer. With count 0 the loop is skipped and the state is written
// back as it was.
void processBiquad(const BiquadCoefficients& coefficients, BiquadState& state, const float* input,
                   float* output, int count)
{
    const double b0 = coefficients.b0;
    const double b1 = coefficients.b1;
    const double b2 = coefficients.b2;
    const double a1 = coefficients.a1;
    const double a2 = coefficients.a2;
    double x1 = state.x1;
    double x2 = state.x2;
    double y1 = state.y1;
    double y2 = state.y2;
    for (int i = 0; i < count; ++i)
    {
        const double x = input[i];
        // The grouping fixes the order of the additions. Regrouping them changes the rounding of y
        // in its last bits.
        const double y = (b1 * x1 + b0 * x - a1 * y1) + (b2 * x2 - a2 * y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        output[i] = static_cast<float>(y);
    }
    // If a NaN input or a runaway output reached the state, the state is cleared so that the next
    // block starts from silence rather than carrying the NaN forward. This block's output has
    // already been written either way.
    if (std::isfinite(x1) && std::isfinite(x2) && std::isfinite(y1) && std::isfinite(y2))
    {
        state.x1 = x1;
        state.x2 = x2;
        state.y1 = y1;
        state.y2 = y2;
    }
    else
        state.clear();
}

} // namespace plugkit
