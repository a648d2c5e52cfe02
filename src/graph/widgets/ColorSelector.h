#pragma once

// A colour swatch: the colour of one setting as a filled rectangle inside a light-grey frame, 40 x 20
// pixels. The owning window sets the colour from its setting; a press on the swatch emits pressed(),
// and the owner then calls PickColour with its prompt, stores colour() in its setting and redraws
// whatever shows it.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "base/Colour32.h"

namespace kv {

class ColorSelector : public QWidget {
    Q_OBJECT
public:
    // The system colour picker: starts at initial, shows prompt; nothing when the user cancels.
    using Picker = std::function<std::optional<QColor>(const QColor& initial, const QString& prompt, QWidget* parent)>;

    explicit ColorSelector(QWidget* parent = nullptr);

    Colour32 colour() const { return colour_; }
    void setColour(Colour32 colour);

    // Opens the picker at the swatch's colour with the owner's prompt and writes the picked colour into
    // the swatch; a cancel leaves it as it was. Returns whether a colour was picked.
    bool PickColour(const QString& prompt);

    // The picker every swatch uses (QColorDialog unless replaced, as tests do); an empty one restores it.
    static void SetPicker(Picker picker);

    QSize sizeHint() const override { return {40, 20}; }

    // The colour area inside the frame, in the swatch's own pixels.
    static QRect ColourArea() { return {3, 3, 34, 14}; }

signals:
    void pressed();
    void colourChanged(kv::Colour32 colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Colour32 colour_ = Colour32{0xFFFFFF};
};

}  // namespace kv
