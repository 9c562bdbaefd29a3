/*
 * Keeps the preset list, the processor's knobs and the shown name in step. Picking from the list,
 * the arrows, saving and removing each end in showCurrent, which reads current and currentPreset
 * to draw the name and its star. A four-per-second timer also calls it, so turning a knob shows up
 * without any notification. refreshList rebuilds entries from the library, and each menu item ID
 * is its entry's index plus one.
 */
#include "editor/PresetBar.h"

#include <map>

PresetBar::PresetBox::PresetBox (PresetBar& bar)
    : juce::ComboBox ("presets")
    , owner (bar)
{
}

void PresetBar::PresetBox::showPopup()
{
    // The entries are rebuilt before the menu opens, so item IDs match the folder as it is at that
    // moment.
    owner.refreshList();
    juce::ComboBox::showPopup();
}

PresetBar::PresetBar (MordaxAudioProcessor& processorToUse, juce::File userFolder)
    : library (std::move (userFolder))
    , processor (processorToUse)
{
    presetBox.setLookAndFeel (&lookAndFeel);
    presetBox.setTextWhenNothingSelected ("No preset");
    presetBox.onChange = [this]
    {
        // IDs are index plus one because ComboBox ID 0 means nothing is selected; that gives -1
        // here, which fails the range check.
        const auto index = presetBox.getSelectedId() - 1;

        if (juce::isPositiveAndBelow (index, (int) entries.size()))
            select (entries[(size_t) index]);
    };

    previousButton.onClick = [this]
    { step (-1); };
    nextButton.onClick = [this]
    { step (1); };
    saveButton.onClick = [this]
    { onSaveClicked(); };
    removeButton.onClick = [this]
    { onRemoveClicked(); };

    for (auto* child : std::initializer_list<juce::Component*> { &previousButton, &presetBox, &nextButton, &saveButton })
        addAndMakeVisible (child);

    // REMOVE starts hidden; showCurrent shows it only while a user preset is current.
    addChildComponent (removeButton);

    // The preset the processor was last set from, when it is still there.
    if (const auto name = processor.getPresetName(); name.isNotEmpty())
    {
        // When no file has the saved name, current stays empty, so currentName falls back to the
        // processor's name and no star can appear.
        current = library.find (name);
        juce::String error;

        if (current.has_value())
            currentPreset = library.load (*current, error);
    }

    showCurrent();
    startTimerHz (4);
}

PresetBar::~PresetBar()
{
    presetBox.setLookAndFeel (nullptr);
}

void PresetBar::resized()
{
    const auto& r = floatLocalBounds;
    const auto h = r.getHeight();
    const auto arrow = 1.2f * h;
    const auto saveWidth = 2.6f * h;
    const auto removeWidth = 3.6f * h;
    const auto gap = 0.25f * h;
    // The box gets what the fixed parts leave, but never less than one height. With h = 20 and
    // width 400: 400 - 48 - 52 - 72 - 15 = 213. The REMOVE slot is reserved even while hidden.
    const auto boxWidth = juce::jmax (h, r.getWidth() - 2.0f * arrow - saveWidth - removeWidth - 3.0f * gap);

    auto x = r.getX();
    previousButton.setBoundsFloat (x, r.getY(), arrow, h);
    x += arrow;
    presetBox.setBounds ((int) x, (int) r.getY(), (int) boxWidth, (int) h);
    x += boxWidth;
    nextButton.setBoundsFloat (x, r.getY(), arrow, h);
    x += arrow + gap;
    saveButton.setBoundsFloat (x, r.getY(), saveWidth, h);
    x += saveWidth + gap;
    removeButton.setBoundsFloat (x, r.getY(), removeWidth, h);
}

void PresetBar::select (const PresetLibrary::Entry& entry)
{
    juce::String error;
    auto preset = library.load (entry, error);

    // An unreadable file leaves the knobs and the current preset untouched.
    if (! preset.has_value())
        return;

    processor.applyPreset (*preset);
    current = entry;
    current->name = preset->name;
    currentPreset = std::move (preset);
    showCurrent();
}

void PresetBar::step (int direction)
{
    refreshList();
    // Entries with errors are skipped, so the arrows never land on a disabled item.
    std::vector<const PresetLibrary::Entry*> readable;

    for (const auto& entry : entries)
        if (entry.error.isEmpty())
            readable.push_back (&entry);

    if (readable.empty())
        return;

    auto position = -1;

    // Name, factory flag and group must all match, so a user preset that shares a factory preset's
    // name is told apart from it.
    for (size_t i = 0; i < readable.size(); ++i)
        if (current.has_value() && readable[i]->name == current->name && readable[i]->factory == current->factory && readable[i]->group == current->group)
            position = (int) i;

    const auto count = (int) readable.size();
    // With no match, +1 starts at the first entry and -1 at the last. Otherwise it wraps: count 5,
    // position 4, +1 gives (4+1+5)%5 = 0.
    const auto next = position < 0 ? (direction > 0 ? 0 : count - 1) : (position + direction + count) % count;
    select (*readable[(size_t) next]);
}

bool PresetBar::save (const juce::String& name, juce::String& error)
{
    if (! library.save (Preset::capture (name, processor.parameters), error))
        return false;

    // When the lookup fails, current stays empty while the processor still takes the name, so the
    // name shows without a star.
    current = library.findUserPreset (name.trim());

    if (current.has_value())
        currentPreset = library.load (*current, error);

    processor.setPresetName (name.trim());
    showCurrent();
    return true;
}

bool PresetBar::removeCurrent (juce::String& error)
{
    // Factory presets and an empty current return false with error left unset.
    if (! current.has_value() || current->factory)
        return false;

    if (! library.remove (*current, error))
        return false;

    current.reset();
    currentPreset.reset();
    processor.setPresetName ({});
    showCurrent();
    return true;
}

juce::String PresetBar::currentName() const
{
    return current.has_value() ? current->name : processor.getPresetName();
}

bool PresetBar::isModified() const
{
    return currentPreset.has_value() && ! currentPreset->matches (processor.parameters);
}

void PresetBar::timerCallback()
{
    showCurrent();
}

void PresetBar::refreshList()
{
    entries = library.entries();
    presetBox.clear (juce::dontSendNotification);

    auto* root = presetBox.getRootMenu();
    std::map<juce::String, juce::PopupMenu> groups;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        // Unreadable entries stay listed but disabled.
        const auto text = entry.error.isEmpty() ? entry.name : entry.name + " (unreadable)";
        juce::PopupMenu::Item item (text);
        item.itemID = (int) i + 1;
        item.isEnabled = entry.error.isEmpty();

        if (entry.group.isEmpty())
            root->addItem (item);
        else
            groups[entry.group].addItem (item);
    }

    // The kit's menus show a group as its name with a chevron.
    for (auto& [group, menu] : groups)
        root->addSubMenu (group + "_category", menu);

    showCurrent();
}

void PresetBar::showCurrent()
{
    const auto name = currentName();
    const auto shown = name.isEmpty() ? juce::String() : name + (isModified() ? " *" : "");

    // Compared first because the timer calls this four times a second.
    if (presetBox.getText() != shown)
        presetBox.setText (shown, juce::dontSendNotification);

    removeButton.setVisible (current.has_value() && ! current->factory);
}
