#pragma once

#include "X11Desktop.h"

#include <algorithm>
#include <string>
#include <utility>

// Where the user finds things in the portrait editor, which keeps a height
// of 1.85 times its width; all in the editor's own pixels.
struct EditorLayout
{
    explicit EditorLayout (int editorWidth)
        : width ((float) editorWidth)
        , height ((float) (int) (1.85f * (float) editorWidth))
    {
    }

    int stripHeight() const { return (int) (height * 0.04f); }

    // The header row: its buttons' height, and the margin around them.
    float headerButton() const { return 0.85f * 0.03f * height; }
    float headerMargin() const { return 0.5f * (0.03f * height - headerButton()); }

    // The presets' part of the header row, right of "SETTINGS": "<", the
    // list, ">", "SAVE" and "REMOVE", by their centres.
    std::pair<int, int> presetControl (const char* which) const
    {
        const auto h = headerButton();
        const auto left = headerMargin() + 6.5f * h;
        const auto arrow = 1.2f * h, save = 2.6f * h, remove = 3.6f * h, gap = 0.25f * h;
        const auto list = width - left - headerMargin() - 2.0f * arrow - save - remove - 3.0f * gap;
        const auto y = (int) (headerMargin() + 0.5f * h);
        const std::string name (which);

        if (name == "list")
            return { (int) (left + arrow + 0.5f * list), y };

        if (name == "save")
            return { (int) (left + 2.0f * arrow + list + gap + 0.5f * save), y };

        return { (int) (left + 2.0f * arrow + list + 2.0f * gap + save + 0.5f * remove), y };
    }

    // "TUNE" and "GATE", by their centres: a row of their own under the
    // presets, right-aligned, each 2.4 header buttons wide.
    std::pair<int, int> toolButton (const char* which) const
    {
        const auto h = headerButton();
        const auto tool = 2.4f * h;
        const auto right = width - headerMargin();
        const auto left = std::string (which) == "gate" ? right - tool : right - 2.0f * tool - 0.25f * h;
        return { (int) (left + 0.5f * tool), (int) (headerMargin() + 1.75f * h) };
    }

    // The note in the tuner's popup (0.64 of the height wide at most, 0.42
    // high, centred): 0.6 of the popup wide and 0.12 of the editor's width
    // high, centred at 0.28 of the popup's height.
    X11Desktop::Area tunerNote() const
    {
        const auto panelWidth = std::min (width, 0.64f * height);
        const auto centreY = 0.5f * height - 0.21f * height + 0.28f * 0.42f * height;
        const auto noteHeight = 0.12f * width;
        return { (int) (0.5f * (width - 0.6f * panelWidth)), (int) (centreY - 0.5f * noteHeight), (int) (0.6f * panelWidth), (int) noteHeight };
    }

    // The confirm button of a panel that asks (0.64 of the height wide at
    // most, 0.32 high, centred), on the right of its button row at 0.7.
    std::pair<int, int> confirmButton() const
    {
        const auto panelWidth = std::min (width, 0.64f * height);
        const auto panelTop = 0.5f * height - 0.16f * height;
        const auto unit = std::min (width, height);
        const auto buttonWidth = 4.0f * 0.06f * unit;
        const auto spacing = 0.33f * (panelWidth - 2.0f * buttonWidth);
        const auto right = 0.5f * (width + panelWidth);
        return { (int) (right - spacing - 0.5f * buttonWidth), (int) (panelTop + 0.7f * 0.32f * height) };
    }

    // Right of "ABOUT" in the header row.
    std::pair<int, int> settingsButton() const
    {
        const auto row = 0.03f * height;
        const auto button = 0.85f * row;
        const auto margin = 0.5f * (row - button);
        return { (int) (margin + 4.55f * button), (int) (margin + 0.5f * button) };
    }

    // The toggle at the top of the settings popup, which is 0.9 of the
    // editor's width and 0.45 of its height, centred.
    std::pair<int, int> muteToggle() const
    {
        const auto unit = 1.35f * width;
        const auto popupWidth = 0.9f * width;
        const auto popupTop = 0.5f * height - 0.225f * height;
        return { (int) (0.05f * width + 0.35f * popupWidth), (int) (popupTop + 0.02f * unit + 0.0225f * unit) };
    }

    // A spot of the veil well below the popup.
    std::pair<int, int> veil() const { return { (int) (0.5f * width), (int) (0.9f * height) }; }

    // Spots of the product panel: plain background between the dot field
    // and the tone knobs, the slanted lower panel, and the centre of a dot
    // in the field's first column.
    std::pair<int, int> background() const { return { (int) (0.45f * width), (int) (0.05f * height) }; }
    std::pair<int, int> lowerPanel() const { return { (int) (0.3f * width), (int) (0.96f * height) }; }
    std::pair<int, int> dot() const { return { (int) (0.005f * width), (int) (0.405f * width) }; }

    // The box of the "N A S T Y" label under the mix slider, and a band
    // across the tone block that holds the "L O W" label and no other.
    X11Desktop::Area nastyLabel() const
    {
        return { (int) (0.02f * width), (int) (0.835f * height + 1.275f * 0.025f * height), (int) (0.35f * width), (int) (0.025f * height) };
    }

    X11Desktop::Area lowLabelBand() const { return { (int) (0.39f * width), (int) (0.26f * height), (int) (0.47f * width), (int) (0.04f * height) }; }

    // The "L O W" knob: the left column, the lower row, raised by the stagger.
    std::pair<int, int> lowKnob() const
    {
        const auto knob = 0.12f * height;
        const auto stagger = 0.04f * width;
        return { (int) (0.74f * width - (0.01f * width + knob) / 2.0f), (int) (0.175f * height + (stagger + knob) / 2.0f - 1.5f * stagger) };
    }

    float width, height;
};
