/*
 * Lays out the overlay's seven texts when resized and draws whichever ones animationStep has
 * revealed. resized builds the two gradients, the face boxes, rim boxes scaled about each face's
 * centre, shadow boxes offset down and right, and fonts sized to each box, then hands them to the
 * LayeredText entries. paint fills the white band and draws all seven through
 * LayeredText::drawGroup, giving hidden ones an empty string so the shadow, rim and face order
 * stays the same as words appear.
 */
#include "editor/MiseryPopup.h"

namespace
{
// How many reveal intervals after the first line each text appears: the
// three MISERY lines one after another, a pause, the THAT'S block at once,
// a pause, then CHOSEN.
constexpr int revealSlots[MiseryPopup::numTexts] { 0, 1, 2, 4, 4, 4, 6 };
} // namespace

MiseryPopup::MiseryPopup()
{
    // Neither the overlay nor any child takes clicks, so the panel's controls below keep working
    // while it shows.
    setInterceptsMouseClicks (false, false);
}

bool MiseryPopup::isRevealed (int index) const
{
    // With revealDelay 2 and revealInterval 4, text 0 shows from step 3, text 1 from step 7, text
    // 2 from step 11, texts 3 to 5 together from step 19 and text 6 from step 27.
    return animationStep > revealDelay + revealSlots[index] * revealInterval;
}

const juce::String& MiseryPopup::textAt (int index) const
{
    switch (index)
    {
        case 3:
            return thatsText;
        case 4:
            return whatText;
        case 5:
            return youveText;
        case 6:
            return chosenText;
        default:
            // Indices 0, 1 and 2 all fall through to the MISERY text.
            return miseryText;
    }
}

void MiseryPopup::resized()
{
    const auto& r = floatLocalBounds;
    const auto y = r.getY();
    const auto w = r.getWidth();
    const auto h = r.getHeight();

    // The lettering fades vertically from white a quarter of the way down to the label violet at
    // 65 % of the height.
    textGradient = juce::ColourGradient (juce::Colours::white, w / 2.0f, y + 0.25f * h,
                                         colors->labelViolet, w / 2.0f, y + 0.65f * h, false);
    // The band is transparent white at 10 % and 90 % of the height and partly opaque white between
    // 30 % and 70 %, so it fades in and out at its edges.
    bandGradient = juce::ColourGradient (juce::Colour (0x00ffffff), w / 2.0f, y + 0.1f * h,
                                         juce::Colour (0x00ffffff), w / 2.0f, y + 0.9f * h, false);
    bandGradient.addColour (0.3, juce::Colour (0xbfffffff));
    bandGradient.addColour (0.7, juce::Colour (0xbfffffff));

    miseryHeight = 0.125f * w;
    thatsHeight = 0.13f * w;
    const auto gap = 0.1f * miseryHeight;
    // The two stacked words split THAT'S's height minus one gap in a 52.5 to 47.5 ratio, so WHAT,
    // the gap and YOU'VE together are exactly as tall as THAT'S.
    whatHeight = 0.525f * (thatsHeight - gap);
    youveHeight = 0.475f * (thatsHeight - gap);
    chosenHeight = 0.185f * w;
    miseryWidth = 0.61f * w;
    thatsWidth = 0.55f * w;
    // pairWidth is 0.325 w; pairLeft puts the pair's right edge at 0.95 w, level with CHOSEN's,
    // and THAT'S ends 0.025 w before the pair starts.
    pairWidth = 0.9f * w - 0.55f * w - 0.025f * w;
    chosenWidth = 0.9f * w;
    rimScale = 1.04f;

    // The MISERY lines fall rightwards so that the last one ends where the
    // CHOSEN line does.
    const auto left = 0.05f * w;
    // At w = 400 the MISERY line is 244 wide and step is 58, so the third line ends at 20 + 116 +
    // 244 = 380, the same as CHOSEN.
    const auto step = (0.9f * w - miseryWidth) / 2.0f;
    const auto top = 0.3f * h;
    const auto blockTop = top + 3.0f * (miseryHeight + gap);
    const auto pairLeft = left + 0.9f * w - pairWidth;

    faceBoxes = { juce::Rectangle<float> (left, top, miseryWidth, miseryHeight),
                  juce::Rectangle<float> (left + step, top + miseryHeight + gap, miseryWidth, miseryHeight),
                  juce::Rectangle<float> (left + 2.0f * step, top + 2.0f * (miseryHeight + gap), miseryWidth, miseryHeight),
                  juce::Rectangle<float> (left, blockTop, thatsWidth, thatsHeight),
                  juce::Rectangle<float> (pairLeft, blockTop, pairWidth, whatHeight),
                  juce::Rectangle<float> (pairLeft, blockTop + thatsHeight - youveHeight, pairWidth, youveHeight),
                  juce::Rectangle<float> (left, blockTop + thatsHeight + gap, chosenWidth, chosenHeight) };

    for (size_t i = 0; i < faceBoxes.size(); ++i)
    {
        const auto& face = faceBoxes[i];
        // The rim grows about the face's centre: a 200 by 50 face gives a 208 by 52 rim starting 4
        // px left and 1 px above.
        rimBoxes[i] = { face.getX() - (rimScale - 1.0f) * face.getWidth() / 2.0f,
                        face.getY() - (rimScale - 1.0f) * face.getHeight() / 2.0f,
                        rimScale * face.getWidth(),
                        rimScale * face.getHeight() };
        // Each shadow is the face box moved 1.2 % of the width right and down.
        shadowBoxes[i] = face.translated (0.012f * w, 0.012f * w);

        auto faceFont = fonts->titleFont;
        // Each font takes its box's height, so the rim letters are 4 % taller than the face.
        faceFont.setHeight (face.getHeight());
        auto rimFont = fonts->titleFont;
        rimFont.setHeight (face.getHeight() * rimScale);
        lettering[i].placeLayers (shadowBoxes[i], rimBoxes[i], face, faceFont, rimFont);
    }
}

void MiseryPopup::paint (juce::Graphics& g)
{
    g.setGradientFill (bandGradient);
    g.fillRect (floatLocalBounds);

    const auto shownText = [this] (size_t i)
    { return isRevealed ((int) i) ? textAt ((int) i) : juce::String(); };
    LayeredText::drawGroup (g, lettering.data(), lettering.size(), shownText, textGradient);
}
