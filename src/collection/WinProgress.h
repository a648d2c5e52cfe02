#pragma once
// The one progress dialog that long operations drive: opening a collection file, recalculating a
// collection, and later copying dropped specimens, spectral calculations and reports.
//
// Everything runs on the user-interface thread and the operation never returns to the event loop until it
// has finished. While shown the dialog is modal, so no other window takes input; each change is painted at
// once instead of waiting for the loop, which is never run from here.
#include "files/CollectionFile.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;
class QProgressBar;

namespace kv {

class WinProgress : public QWidget {
    Q_OBJECT
public:
    explicit WinProgress(QWidget* parent = nullptr);

    void SetMaximum(int maximum);
    // Moves the bar; it is painted at once whenever the filled part visibly changes.
    void SetValue(int value);
    void SetMessage(const QString& text);
    void Show();
    void Hide();
    // Paints the whole dialog at once.
    void RefreshNow();

    int maximum() const;
    int value() const;
    QString message() const;
    // How often the bar has been painted at once since the dialog was last shown.
    int barRepaints() const { return barRepaints_; }

private:
    int filledWidth(int value) const;

    QProgressBar* ProgressBar1 = nullptr;
    QLabel* TxtMessage = nullptr;
    int paintedWidth_ = -1;
    int barRepaints_ = 0;
};

// The one progress dialog, built (hidden) on first use and kept until the program quits.
WinProgress* WinProgressInstance();

// One long operation shown in the progress dialog: the range, the position 0 and the message are set and
// the dialog shown when the operation starts; the message is cleared and the dialog hidden when the scope
// ends, also when the operation ends with an exception, so a modal dialog is never left standing. An
// operation too short to need the dialog passes shown = false and the dialog is left alone.
class ProgressOperation {
public:
    ProgressOperation(const QString& message, std::int64_t maximum, bool shown = true);
    ~ProgressOperation();
    ProgressOperation(const ProgressOperation&) = delete;
    ProgressOperation& operator=(const ProgressOperation&) = delete;

    void advance(std::int64_t value);
    bool shown() const { return shown_; }

private:
    bool shown_;
};

// Shows the opening of a collection file in the progress dialog: "Opening collection: " and the file's
// name, the bar running over the specimen indices.
class ProgressReadObserver : public CollectionReadObserver {
public:
    void openingStarted(const std::string& message, std::int64_t maximum) override;
    void recordStarted(std::int64_t index) override;
    void specimenCompleted(std::int64_t index, const Specimen& specimen) override;
    void openingFinished() override;

private:
    std::optional<ProgressOperation> operation_;
};

} // namespace kv
