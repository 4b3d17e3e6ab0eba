/*
 * Gives both stages one prewarped cut-off; q is floored at 0.05, capping the resonant stage's k at
 * 20, while the Butterworth stage keeps k = √2.
 */
#include "engine/HighPassPair.h"

#include <algorithm>

void HighPassPair::setCutoff (float cutoffHz, float q) noexcept
{
    const auto g = SvfCoefficients::prewarp (cutoffHz, sampleRate);

    resonant.g = g;
    resonant.k = 1.0f / std::max (q, 0.05f);
    resonant.updateFromGK();

    butterworth.g = g;
    butterworth.k = 1.4142135f;
    butterworth.updateFromGK();
}
