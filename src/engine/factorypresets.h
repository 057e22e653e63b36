#pragma once
// The effect's 18 factory presets. Parameter 0, "Presets", names them. They reach the
// parameters two ways, both through applyFactoryPreset: the editor's preset menu applies a
// row as editor edits, so the host records them like any other change, and the host's
// program list (the client's programs) applies a row as host values. The preset bank that
// the state chunk refers to keeps its single "Default". Tools outside the plug-in
// (vellox-render) read the same table.

namespace plugkit
{
class Client;
}

namespace vellox
{

constexpr int kNumFactoryPresets = 18;
constexpr int kNumPresetColumns = 23;

// Names in the order of the "Presets" entries.
extern const char* const kFactoryPresetNames[kNumFactoryPresets];

// presetvalues_row1[e][i]: the value of parameter i for preset e, in the parameter's own
// unit (dB, %, Hz); switches are stored as 1 and 0, enumerations as 0-based entry numbers.
// Column 0 holds the row number (1 to 18) and is never applied.
extern const float presetvalues_row1[kNumFactoryPresets][kNumPresetColumns];

// Index of the preset named exactly `name` (case-sensitive), or -1.
int findFactoryPreset(const char* name);

// How applyFactoryPreset hands each value to its parameter.
enum class PresetSetting
{
    // [editor thread] The preset menu: each value is one editor edit (beginParamEdit,
    // setFromGUI, endParamEdit), reported to the host.
    EditorEdits,
    // [audio or main thread] A program chosen in the host: each value is set on the host's
    // behalf (setPlainFromHost). Nothing is reported to the host, nothing is allocated, and a
    // parameter the editor is editing at that moment keeps its value.
    HostSets,
};

// Applies preset `preset` (0 .. kNumFactoryPresets - 1): "Presets" becomes `preset`, then
// parameters 1 to 22 take the row's values in index order: floats clamped to their range,
// enumerations truncated to an entry and clamped, switches on when not 0. The exact class
// decides: linear, logarithmic and gain floats, enumerations and switches take their value,
// a parameter of any other kind (plain integers, the other float kinds) is left unchanged.
// Both settings store the same plain values in the same order. Parameters the client does
// not have are skipped.
// Any other preset number is a programming error.
void applyFactoryPreset(plugkit::Client& client, int preset,
                        PresetSetting how = PresetSetting::EditorEdits);

// The second half of applyFactoryPreset: parameters 1 to 22 take row `preset`, "Presets" is
// left alone. The preset menu sets "Presets" itself, as it does any menu's parameter, and
// then loads the row with this.
void loadFactoryPresetValues(plugkit::Client& client, int preset,
                             PresetSetting how = PresetSetting::EditorEdits);

} // namespace vellox
