#pragma once
// The one table that ties every preference the user may edit to its control in the preferences window:
// which App property, which kind of control, how the value is shown, which values are accepted. Opening the
// window, each control's handler and closing it all walk this table, so a setting cannot be loaded one way
// and stored another. The functions here touch App only, never a widget, so they are tested without a
// screen.
#include "base/Colour32.h"
#include "settings/PreferencesFile.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class App;

enum class PrefControl : std::uint8_t {
    Check,     // a check box over a flag
    RadioPair, // two radio buttons: the first stands for true (flag) or for its own caption (text)
    Number,    // a text field over a double
    Integer,   // a spin box over an integer
    Choice,    // a popup menu over a code (its row) or a name (its text)
    Colour,    // a colour swatch
    Shown,     // a label that shows a setting changed elsewhere
};

// Settings whose store does more than write one property.
enum class PrefRule : std::uint8_t {
    Plain,
    Zone,           // one of the four rising difference-zone limits; a raised limit pushes the later ones up
    MonitorField,   // one of the monitor's eight chromaticities: the model becomes "Custom" and is derived again
    MonitorGamma,   // the monitor gamma: the inverse and the model follow
    MonitorName,    // a named monitor space: its primaries, white, gamma and curve come from the space table
    WorkingSpace,   // the working space: matrix, inverse gamma and curve derived from the name
    Surround,       // CIECAM02 surround: c, Nc and F set together (element 0 collection, 1 difference)
    RTScale,        // "0-1" or "0-100%", with the scale factor that goes with it
    LightThreshold, // through App::StoreLightThreshold; a refused entry resets to the smallest sensible one
    AxisQuantity,   // a 2-D graph axis: rows from the axis table
    Illuminant,     // a built-in illuminant
    Observer,       // a standard observer
    RefLabel,       // the white reference's label
    LogoFile,       // the report logo's file
    LibraryFolder,  // the instrument libraries' folder
    PassFailMetric, // a stored name no row holds stands on the first row, the metric judged by in that case
};

struct PrefBinding {
    std::string_view key;     // its row of PreferenceRows()
    std::string_view control; // object name of the control
    int page;                 // 0 "Collection" to 5 "Reports"
    std::string_view group;   // the group box on the page
    std::string_view caption; // the label before the control, or a check box's own text
    PrefControl kind;
    PrefProperty property;    // monostate where the rule works on several properties
    PrefRule rule = PrefRule::Plain;
    std::string_view mask;    // how a Number is shown; empty for its shortest exact form
    double min = 0.0;         // accepted values of a Number or Integer, both ends included
    double max = 0.0;
    int element = 0;          // zone, chromaticity or surround index
    std::string_view tab = {};    // a result-group check box: its tab in the group
    std::string_view second = {}; // RadioPair: caption of the second radio
    bool App::* mirror = nullptr; // a Check that sets a second flag with the first
    std::span<const std::string_view> words = {}; // Choice over a code or a name: its rows
};

// Every editable preference, page by page in the window's order.
std::span<const PrefBinding> PrefBindings();

// Keys of PreferenceRows() that deliberately have no control of their own, each with the reason.
struct PrefWithoutControl {
    std::string_view key;
    std::string_view why;
};
std::span<const PrefWithoutControl> PrefsWithoutControl();

// Titles of the six pages.
std::span<const std::string_view> PrefPageTitles();

// ---- Values as the controls show them ----

// A number in its shortest exact form (or through mask), with the program's decimal separator.
std::string ShowNumber(double value, std::string_view mask, char decimalChar);

// The text of a Number field or Shown label; an Integer's value as text.
std::string BindingText(const App& app, const PrefBinding& b);
std::int64_t BindingInteger(const App& app, const PrefBinding& b);
bool BindingFlag(const App& app, const PrefBinding& b);
Colour32 BindingColour(const App& app, const PrefBinding& b);

// The rows of a Choice, and which row the setting stands on. A stored name or code that no row holds is
// added as a last row of its own, so that the popup shows what is in force rather than a neighbour;
// the pass/fail metric instead stands on "dE(ab)", which is what the difference window uses then.
struct ChoiceState {
    std::vector<std::string> rows;
    int selected = -1;
    bool standIn = false; // the row selected stands in for a stored value no row holds: closing stores it
};
ChoiceState BindingChoice(const App& app, const PrefBinding& b);

// A zone limit's text once an edit has touched its field (accepted, pushed up or refused): two decimals.
std::string EditedZoneText(const App& app, const PrefBinding& b);

// ---- Storing what the user entered ----

struct StoreResult {
    bool accepted = true;
    std::string message; // why an entry was refused, for the user; empty when accepted
};

// A Number or Integer typed as text: refused (App unchanged, except where the light threshold resets) when
// it is not a number or lies outside the binding's bounds.
StoreResult StoreBindingText(App& app, const PrefBinding& b, std::string_view text);
void StoreBindingFlag(App& app, const PrefBinding& b, bool on);
void StoreBindingColour(App& app, const PrefBinding& b, Colour32 colour);
// The row chosen in a Choice's popup, with its text: the added row of an unknown stored value changes nothing.
void StoreBindingChoice(App& app, const PrefBinding& b, int row, std::string_view rowText);

// A report logo chosen by the user: taken only when the file is a picture no larger than a logo can be;
// otherwise App keeps the logo it had.
StoreResult StoreLogoFile(App& app, const QString& path);

// A folder for the instrument libraries chosen by the user: taken only when it is an existing folder.
StoreResult StoreLibraryFolder(App& app, const QString& path);

// The monitor white X, Y, Z (Y = 100) of a white chromaticity; false for y of 0 or below.
bool MonitorWhiteFromChromaticity(double x, double y, std::array<double, 3>& white);

// Copies every setting the preferences file keeps, so tests can tell whether a window changed any.
std::string KeptSettings(const App& app);

} // namespace kv
