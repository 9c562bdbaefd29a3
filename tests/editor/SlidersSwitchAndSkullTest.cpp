#include "kit/KitImages.h"

#include "editor/Colors.h"
#include "editor/Fonts.h"
#include "editor/HorizontalSlider.h"
#include "editor/MordaxIrOnButton.h"
#include "editor/SkullLogo.h"
#include "editor/VerticalSlider.h"

#include <functional>
#include <map>
#include <memory>

using namespace kitimages;

namespace
{
juce::Colour dimmed (juce::Colour c) { return c.withMultipliedBrightness (0.8f); }
} // namespace

// Both sliders at both ends of their range: a point on the thumb, one where
// the thumb would be at the other end, and one on the track.
TEST (Sliders, ThumbReachesBothEndsOfTheTrack)
{
    juce::SharedResourcePointer<Colors> colors;

    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::Slider>()> make;
        double proportion;
        juce::Point<int> onThumb;
        juce::Point<int> offThumb;
        juce::Point<int> onTrack;
        juce::Colour track;
    };

    // The mix slider at 300 x 60: thumb 14.7 wide and 42 high, end margin
    // 17.64, so the thumb's left edge is at 10.29 at the lowest value and its
    // right edge at 289.71 at the highest; the track runs along y = 30.
    const auto mix = []
    {
        auto slider = std::make_unique<HorizontalSlider>();
        slider->setRange (0.0, 1.0, 0.01);
        slider->setBoundsFloat (0.0f, 0.0f, 300.0f, 60.0f);
        return std::unique_ptr<juce::Slider> (std::move (slider));
    };

    // The output slider at 40 x 300: thumb 25 wide and 17.25 high, end margin
    // 20.7, so the thumb's top edge is at 12.08 at the highest value and its
    // bottom edge at 287.93 at the lowest; the track runs along x = 20.
    const auto output = []
    {
        auto slider = std::make_unique<VerticalSlider>();
        slider->setRange (-48.0, 6.0, 0.1);
        slider->strokeThickness = 3.0f;
        slider->setBoundsFloat (0.0f, 0.0f, 40.0f, 300.0f);
        return std::unique_ptr<juce::Slider> (std::move (slider));
    };

    const std::vector<Case> cases {
        { "mix, lowest", mix, 0.0, { 10, 40 }, { 289, 40 }, { 150, 30 }, dimmed (colors->trackGreen) },
        { "mix, highest", mix, 1.0, { 289, 20 }, { 10, 40 }, { 150, 30 }, dimmed (colors->trackGreen) },
        { "output, lowest", output, 0.0, { 12, 288 }, { 12, 12 }, { 20, 150 }, colors->guideGreen },
        { "output, highest", output, 1.0, { 12, 12 }, { 12, 288 }, { 20, 150 }, colors->guideGreen },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto slider = c.make();
        slider->setValue (slider->proportionOfLengthToValue (c.proportion));

        const auto image = paint (*slider);
        EXPECT_TRUE (pixelIs (image, c.onThumb.x, c.onThumb.y, dimmed (colors->thumbLime)));
        EXPECT_TRUE (pixelIs (image, c.offThumb.x, c.offThumb.y, backdrop));
        EXPECT_TRUE (pixelIs (image, c.onTrack.x, c.onTrack.y, c.track));
    }
}

TEST (CabinetSwitch, PlateBrightensWithTheMouseAndTheCaptionFollowsTheToggle)
{
    juce::SharedResourcePointer<Colors> colors;
    juce::SharedResourcePointer<Fonts> fonts;

    struct Case
    {
        const char* name;
        juce::Button::ButtonState state;
        bool on;
        int alpha;
        const char* lastWord;
        float drop;
    };

    const std::vector<Case> cases {
        { "idle, on", juce::Button::buttonNormal, true, 0x33, "ON", 0.0f },
        { "under the mouse, off", juce::Button::buttonOver, false, 0x80, "OFF", 0.0f },
        { "pressed, on", juce::Button::buttonDown, true, 0xbf, "ON", -0.02f },
    };

    const auto w = 200.0f, h = 70.0f;
    auto font = fonts->titleFont;
    font.setHeight (0.8f * h);
    const auto wordWidth = [&] (const char* word)
    { return captionColumns (word, font, colors->labelLilac, backdrop, (int) w, (int) h).getLength(); };
    std::map<bool, int> captionWidths;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MordaxIrOnButton button;
        button.setBoundsFloat (0.0f, 0.0f, w, h);
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setState (c.state);

        const auto image = paint (button);
        EXPECT_TRUE (pixelIs (image, 8, 35, backdrop.overlaidWith (colors->accentGreen.withAlpha ((juce::uint8) c.alpha))));

        // The caption is centred in the plate, moved up and left while
        // pressed.
        const auto face = inkColumns (image, colors->labelLilac);
        EXPECT_NEAR (0.5f * (float) (face.getStart() + face.getEnd()), 0.5f * w + c.drop * h, 1.5f);
        captionWidths[c.on] = face.getLength();
    }

    // "IR OFF" is wider than "IR ON" by what "OFF" is wider than "ON".
    EXPECT_NEAR (captionWidths[false] - captionWidths[true], wordWidth ("OFF") - wordWidth ("ON"), 2);
}

TEST (CabinetSwitch, CaptionWordsStandApartAsWords)
{
    juce::SharedResourcePointer<Colors> colors;
    const auto plate = backdrop.overlaidWith (colors->accentGreen.withAlpha ((juce::uint8) 0x33));

    // In the title face, shadow and rim included, the letters of a word
    // touch; the widest run of bare plate across the caption lies between
    // the words. A reader takes it for a word space when it is at least a
    // third of the letters' height.
    const auto widestGap = [&] (const juce::Image& image)
    {
        auto widest = 0, lastInked = -1;

        for (auto x = image.getWidth() / 8; x < image.getWidth() * 7 / 8; ++x)
        {
            auto inked = false;

            for (auto y = image.getHeight() / 8; y < image.getHeight() * 7 / 8 && ! inked; ++y)
                inked = ! near (image.getPixelAt (x, y), plate, 24);

            if (! inked)
                continue;

            if (lastInked >= 0)
                widest = juce::jmax (widest, x - lastInked - 1);

            lastInked = x;
        }

        return widest;
    };

    for (const auto& [width, height] : { std::pair { 200.0f, 70.0f }, std::pair { 100.0f, 35.0f }, std::pair { 380.0f, 133.0f } })
        for (const auto on : { true, false })
        {
            SCOPED_TRACE (testing::Message() << width << " x " << height << (on ? ", on" : ", off"));
            MordaxIrOnButton button;
            button.setBoundsFloat (0.0f, 0.0f, width, height);
            button.setToggleState (on, juce::dontSendNotification);

            EXPECT_GE ((float) widestGap (paint (button)), 0.8f * height / 3.0f);
        }
}

TEST (Skull, FillsItsSquareWithTheArtworkAndLetsClicksThrough)
{
    SkullLogo skull;
    skull.setBoundsFloat (0.0f, 0.0f, 350.0f, 350.0f);
    const auto image = paint (skull);

    // Bone in the middle of the brow, a dark eye socket, clear corners.
    const auto brow = image.getPixelAt (175, 75);
    EXPECT_GT (brow.getBrightness(), 0.8f);
    EXPECT_LT (brow.getSaturation(), 0.25f);
    EXPECT_LT (image.getPixelAt (115, 126).getBrightness(), 0.3f);
    EXPECT_TRUE (pixelIs (image, 2, 2, backdrop));
    EXPECT_TRUE (pixelIs (image, 347, 2, backdrop));

    bool interceptsSelf = true, interceptsChildren = true;
    skull.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    EXPECT_FALSE (interceptsSelf);
    EXPECT_FALSE (interceptsChildren);
}
