#pragma once
// The preferences window: six pages of program-wide settings, built from the one binding table
// (PrefsBindings). It edits App live: a control's handler stores its setting at once, a refused entry shows
// the value in force again, and closing stores whatever a handler has not seen yet and writes the
// preferences file once. There is no Apply and no Cancel; opening and closing without an edit changes nothing,
// but for a pass/fail metric that no row holds (none stored, for one): it is stored as the "dE(ab)" shown.
#include <QString>
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

class QStackedWidget;
class QButtonGroup;
class QPushButton;

namespace kv {

class App;
struct PrefBinding;

class WinPreferences : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString&)> showMessage; // default: a message box
        std::function<QString()> chooseLogoFile;         // default: a file dialog; empty text for cancel
        std::function<QString()> chooseReferenceFile;    // the white reference's collection file, likewise
        std::function<QString()> chooseLibraryFolder;    // the instrument libraries' folder, likewise
        QString preferencesPath;                         // default: the user's preferences file
    };

    explicit WinPreferences(App& app, Hooks hooks = {}, QWidget* parent = nullptr);
    ~WinPreferences() override;

    static constexpr int kWidth = 820;
    static constexpr int kHeight = 629;

    void ShowPage(int page);
    int CurrentPage() const;

    // The control of a binding, by its object name; null for none.
    QWidget* Control(std::string_view name) const;

    // What closing does: stores the controls no handler has stored yet, then writes the preferences file.
    // False, after telling the user, when the file could not be written.
    bool StoreAndSave();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void Load();
    void LoadBinding(std::size_t i);
    QVariant ControlState(std::size_t i) const;
    void Edited(std::size_t i, bool fromClose = false);
    void ReloadGroup(std::size_t i);
    void ShowEditedZones(std::size_t edited, const std::array<double, 4>& before, bool accepted);
    void ChooseLogo();
    void ChooseWhiteReference();
    void ChooseLibraryFolder();
    void ReloadRule(int rule);
    void SetShowAll(std::string_view tab, bool on);

    App& app_;
    Hooks hooks_;
    QStackedWidget* pages_ = nullptr;
    QButtonGroup* segments_ = nullptr;
    QPushButton* logoButton_ = nullptr;
    std::vector<QWidget*> controls_;  // by binding
    std::vector<QVariant> baseline_;  // each control's state when it last showed App
    bool loading_ = false;
    bool closed_ = false;
};

// The one preferences window, created on first use over AppInstance().
WinPreferences* WinPreferencesInstance();

} // namespace kv
