#include "KitImages.h"

#include "kit/OndrixAboutWindow.h"
#include "kit/OndrixBackgroundVeil.h"
#include "kit/OndrixStandaloneSettingsWindow.h"
#include "support/MessageLoop.h"

using namespace kitimages;

namespace
{
// A popup placed in an editor-sized parent the way the editor base places it.
template <typename Popup>
struct PopupInParent
{
    PopupInParent (int parentWidth, int parentHeight, juce::Rectangle<float> bounds)
    {
        parent.setSize (parentWidth, parentHeight);
        parent.addAndMakeVisible (popup);
        popup.setBoundsFloat (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    }

    juce::Component parent;
    Popup popup;
};

struct AboutCase
{
    const char* name;
    int parentWidth, parentHeight; // 0 x 0: the popup has no parent
    juce::Rectangle<float> bounds;
    float crossSize;
    float crossInset; // from the popup's top-left corner, both ways
    float titleHeight;
};

void PrintTo (const AboutCase& aboutCase, std::ostream* os) { *os << aboutCase.name; }

class AboutLayout : public testing::TestWithParam<AboutCase>
{
};

juce::MouseEvent pressOn (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, position, now, 1, false };
}
} // namespace

TEST_P (AboutLayout, SizesFollowTheEditorsSmallerSide)
{
    const auto& param = GetParam();
    OndrixAboutWindow standalone;
    PopupInParent<OndrixAboutWindow> placed (param.parentWidth, param.parentHeight, param.bounds);
    auto& about = param.parentWidth > 0 ? placed.popup : standalone;

    if (param.parentWidth == 0)
        about.setBoundsFloat (param.bounds.getX(), param.bounds.getY(), param.bounds.getWidth(), param.bounds.getHeight());

    const auto& cross = about.quitButton.floatLocalBounds;
    EXPECT_FLOAT_EQ (cross.getWidth(), param.crossSize);
    EXPECT_FLOAT_EQ (cross.getHeight(), param.crossSize);
    EXPECT_NEAR ((float) about.quitButton.getX() + cross.getX(), about.floatLocalBounds.getX() + param.crossInset, 1.0e-4f);
    EXPECT_NEAR ((float) about.quitButton.getY() + cross.getY(), about.floatLocalBounds.getY() + param.crossInset, 1.0e-4f);
    EXPECT_NEAR (about.titleLabel.floatLocalBounds.getHeight(), param.titleHeight, 1.0e-4f);
    EXPECT_NEAR (about.titleLabel.getFont().getHeight(), param.titleHeight, 1.0e-4f);

    // The trademark line belongs to VST3 builds only.
    EXPECT_FALSE (about.trademarkLabel.isVisible());
    EXPECT_EQ (about.trademarkLabel.getParentComponent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P (
    Popups, AboutLayout,
    testing::Values (
        AboutCase { "landscape 1000 x 600", 1000, 600, { 233.0f, 165.0f, 432.0f, 270.0f }, 24.0f, 7.2f, 35.1f },
        AboutCase { "portrait 540 x 1000", 540, 1000, { 60.0f, 325.0f, 420.0f, 350.0f }, 27.0f, 8.1f, 43.74f },
        AboutCase { "no parent", 0, 0, { 0.0f, 0.0f, 300.0f, 200.0f }, 12.0f, 3.6f, 18.0f }),
    [] (const auto& info)
    { return juce::String (info.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789").toStdString(); });

TEST (Popups, CloseButtonHidesThePopupAndReportsOnce)
{
    PopupInParent<OndrixAboutWindow> placed (540, 1000, { 60.0f, 325.0f, 420.0f, 350.0f });
    int opened = 0, closed = 0;
    placed.popup.onWindowOpen = [&opened]
    { ++opened; };
    placed.popup.onWindowClose = [&closed]
    { ++closed; };

    placed.popup.quitButton.triggerClick();
    runMessageLoopFor (50);

    EXPECT_FALSE (placed.popup.isVisible());
    EXPECT_EQ (closed, 1);
    EXPECT_EQ (opened, 0);
}

TEST (Popups, VeilReportsEachPressAndDimsEverywhere)
{
    juce::Component editor;
    editor.setSize (300, 200);
    OndrixBackgroundVeil veil;
    editor.addAndMakeVisible (veil);
    veil.setBoundsFloat (0.0f, 0.0f, 300.0f, 200.0f);

    int presses = 0;
    veil.callbackOnMouseDown = [&presses]
    { ++presses; };
    veil.mouseDown (pressOn (veil, { 5.0f, 5.0f }));
    veil.mouseDown (pressOn (veil, { 290.0f, 190.0f }));
    EXPECT_EQ (presses, 2);

    const auto image = paint (veil);
    const auto dimmed = backdrop.overlaidWith (juce::Colour (0xb2000000));
    for (const auto& point : { juce::Point<int> (0, 0), juce::Point<int> (150, 100), juce::Point<int> (299, 199) })
        EXPECT_TRUE (pixelIs (image, point.x, point.y, dimmed));
}

TEST (Popups, LogosAreDecodedOnceThenServedFromTheCache)
{
    const auto first = getAboutImageFromAssets ("plugin_logo");
    const auto second = getAboutImageFromAssets ("plugin_logo");
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (512, 512));
    EXPECT_EQ (first.getPixelData(), second.getPixelData());

    for (const auto* maker : { "ondrix_logo_bright", "ondrix_logo_dark" })
        EXPECT_EQ (getAboutImageFromAssets (maker).getBounds(), juce::Rectangle<int> (700, 104)) << maker;

    // The cache is asked under the name, "@" and the product's assets tag:
    // whatever it holds there wins over the embedded image.
    juce::Image planted (juce::Image::ARGB, 3, 3, true);
    juce::ImageCache::addImageToCache (planted, juce::String ("planted@Mordyx_assets").hashCode64());
    EXPECT_EQ (getAboutImageFromAssets ("planted").getPixelData(), planted.getPixelData());

    // Any name but the maker's is the product's logo.
    EXPECT_EQ (getAboutImageFromAssets ("anything else").getBounds(), juce::Rectangle<int> (512, 512));
}

TEST (Popups, AboutBoxDrawsItsLogosAndSkipsOneThatDidNotDecode)
{
    PopupInParent<OndrixAboutWindow> placed (540, 1000, { 60.0f, 325.0f, 420.0f, 350.0f });
    auto& about = placed.popup;
    const auto panel = about.kitColors->panelBackground;

    // With U = 0.9 x 540 = 486: the product logo is centred 0.155 U below
    // the top, the maker logo (scaled to 0.05 U high, so about 164 wide)
    // sits 0.03 U above the bottom.
    const juce::Point<int> productLogoCentre (210, (int) (0.155f * 486.0f));
    const juce::Rectangle<int> makerLogo (129, 312, 162, 23);
    const auto untouched = makerLogo.getWidth() * makerLogo.getHeight();

    auto image = paint (about);
    EXPECT_FALSE (near (image.getPixelAt (productLogoCentre.x, productLogoCentre.y), panel, 8));
    EXPECT_LT (countPixels (image, makerLogo, panel), untouched * 9 / 10);

    about.pluginLogo = juce::Image();
    about.makerLogo = juce::Image();
    image = paint (about);
    EXPECT_TRUE (pixelIs (image, productLogoCentre.x, productLogoCentre.y, panel));
    EXPECT_EQ (countPixels (image, makerLogo, panel), untouched);
}

TEST (Popups, AboutBoxShowsNameVersionAndMaker)
{
    OndrixAboutWindow about;
    EXPECT_EQ (about.titleLabel.getText(), "Mordyx");
    EXPECT_EQ (about.versionLabel.getText(), "v 1.0.0");

    // The maker and the year the kit was built: not before the kit existed,
    // not after this test program was linked.
    const auto maker = about.makerLabel.getText();
    const auto year = maker.fromFirstOccurrenceOf ("Ondrix DSP ", false, false);
    const auto linked = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getLastModificationTime();
    EXPECT_TRUE (maker.startsWith ("Ondrix DSP ")) << maker;
    EXPECT_TRUE (year.length() == 4 && year.containsOnly ("0123456789")) << maker;
    EXPECT_GE (year.getIntValue(), 2022) << maker;
    EXPECT_LE (year.getIntValue(), linked.getYear()) << maker;
}

TEST (Popups, SettingsPopupPlacesTheToggleAloneUntilItHasASelector)
{
    PopupInParent<OndrixStandaloneSettingsWindow> placed (540, 1000, { 27.0f, 275.0f, 486.0f, 450.0f });
    auto& settings = placed.popup;

    // U = 1.35 x 540: the row is 0.045 U high, 0.02 U from the top.
    EXPECT_EQ (settings.muteButton.getBounds(), juce::Rectangle<int> (121, 14, 97, 32));
    EXPECT_EQ (settings.muteLabel.getBounds(), juce::Rectangle<int> (48, 20, 68, 20));
    EXPECT_EQ (settings.muteButton.getName(), "MUTE");
    EXPECT_EQ (&settings.muteButton.getLookAndFeel(), &settings.lookAndFeel);

    juce::AudioDeviceManager devices;
    settings.selector = std::make_unique<OndrixDeviceSelector> (devices, 0, 2, 0, 2, false, false, false, false);
    settings.addAndMakeVisible (*settings.selector);
    settings.setBoundsFloat (27.0f, 275.0f, 486.0f, 450.0f);

    // U = 729 and the gap a fortieth of the popup's 450: rows 31.82085 high
    // (0.97 of the 32.805 toggle row), labels 20.412, controls from x =
    // 121.5 and labels from 19.44 of the 486 width. The selector starts one
    // gap below the toggle row, at 14.58 + 32.805 + 11.25 = 58.635, and ends
    // one gap above the popup's bottom.
    EXPECT_NEAR (settings.selector->rowHeight, 31.82085f, 1.0e-3f);
    EXPECT_NEAR (settings.selector->labelHeight, 20.412f, 1.0e-3f);
    EXPECT_NEAR (settings.selector->rowGap, 11.25f, 1.0e-3f);
    EXPECT_NEAR (settings.selector->controlX, 121.5f, 1.0e-3f);
    EXPECT_NEAR (settings.selector->labelX, 19.44f, 1.0e-3f);
    EXPECT_EQ (settings.selector->getY(), 58);
    EXPECT_NEAR (settings.selector->floatLocalBounds.getHeight(), 380.115f, 1.0e-3f);
    EXPECT_EQ (&settings.selector->getLookAndFeel(), &settings.lookAndFeel);
}
