/*
 * Gives the preamp its own drive constants and embedded colourings; initialise calls the override
 * below after both convolutions are prepared, and it hands each convolution three responses.
 */
#include "dsp/MordaxPreamp.h"

#include <MordyxImpulses.h>

MordaxPreamp::MordaxPreamp()
{
    // With maxGain at 10, setGain reaches the 0.99 mix cap at a gain of 9.9.
    maxGain = 10.0f;
    preGain = 750.0f;
}

MordaxPreamp::~MordaxPreamp() = default;

void MordaxPreamp::reloadPreampCharacteristics()
{
    using namespace MordyxImpulses;

    preConvolution.setIRs (preampInIrA_wav, (size_t) preampInIrA_wavSize,
                           preampInIrB_wav, (size_t) preampInIrB_wavSize,
                           preampInIrC_wav, (size_t) preampInIrC_wavSize,
                           wavFormat);
    postConvolution.setIRs (preampOutIrA_wav, (size_t) preampOutIrA_wavSize,
                            preampOutIrB_wav, (size_t) preampOutIrB_wavSize,
                            preampOutIrC_wav, (size_t) preampOutIrC_wavSize,
                            wavFormat);
}
