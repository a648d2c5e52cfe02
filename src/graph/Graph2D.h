#pragma once

// Graph2D: the one drawing engine behind every spectral graph, chromaticity diagram and 2-D graph.
//
// The graph is laid out on a virtual printed page (inches, or centimetres for A4). For a printer page
// or a picture file it is rendered at PageResolution pixels per page unit into the offscreen picture (a
// QImage); for the screen the same page is rendered at the canvas's own device pixels into the screen
// picture, so nothing on screen is a scaled-down page. Nothing here needs Qt Widgets: a graph renders
// headless. The on-screen control (canvas, scroll bars, keys, mouse) is Graph2DView.
//
// Owners drive a graph in this order: set public properties and call the setters (page, data
// rectangle, spacings, font sizes, scale limits, then scales, then magnification steps); call
// Initialize(); add data groups, regions and notes; set NeedsRedrawing and repaint. Every later change
// follows the same pattern.
//
// ---------------------------------------------------------------------------------------------------
// What the data-set, region and note drawing may use (the functions of the G2DGroup / G2DRegion /
// G2DNote files that are members of this class: DrawData, DrawRegions, DrawNotes, AddGroup ...):
//
//   * The painter handed to DrawRegions / DrawData / DrawNotes paints onto OffscreenPicture (while the
//     screen picture is rendered, that is the screen picture, at a lower PageResolution) in device
//     pixels (origin top-left, y downward), with no transform, no clipping and antialiasing on. Leave
//     it as you found it (save()/restore()).
//   * TransformCoordinates(1, x, y, px, py): scale values (on a "log" scale the base-10 logarithms)
//     to device pixels; pair 0 maps page units. TransformData() does the same for pair 1 and refuses
//     points that do not map to finite pixels.
//   * ScaleValueH / ScaleValueV: a data value to its scale value; on a "log" scale a value of 0 or
//     below (or not finite) has none, and such a point is skipped.
//   * ClipPoint2D / ClipLine2D against the data window (WindowMinH[1] ... WindowMaxV[1]);
//     DataRectPixels() is the data rectangle in device pixels, for QPainter::setClipRect.
//   * OnePoint (pixels per typographic point), PageResolution (pixels per page unit).
//   * DrawArrow(painter, ...) for arrow heads of pair lines; DrawTextShape(painter, ...) for texts
//     placed with the alignment codes of G2DGroup / G2DPoint; ToQColor() for the program's colours.
//   * ScaleTypeH / ScaleTypeV ("linear", "log", "dot", "bar"), the scale limits and ranges.
// The drawing pass draws only what it was given: nothing in it may pump the event loop, and it must
// not touch NeedsRedrawing, GraphNotEmpty or printing.
// ---------------------------------------------------------------------------------------------------

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Colour32.h"

class QPainter;
class QPaintDevice;
class QPrinter;

namespace kv {

struct G2DGroup;  // one data set, region or note (G2DGroup.h)
struct G2DCurveLayer;  // the kept lines of many curves (G2DGroup.h)
struct G2DPoint;  // one plotted point (G2DPoint.h)

// The program's 32-bit colour as Qt takes it (alpha counts transparency there, opacity here).
QColor ToQColor(Colour32 colour);

// Text alignment codes of texts placed on a graph, one set for both directions: horizontally 2 centres
// the text on its anchor, 4 ends it there, anything else starts it there; vertically 1 puts the top on
// the anchor, 2 the middle, 5 the bottom (below the descenders), 0 and 3 the baseline.
enum G2DAlign : int {
    kAlignLeft = 0,
    kAlignTop = 1,
    kAlignCentre = 2,
    kAlignBaseline = 3,
    kAlignRight = 4,
    kAlignBottom = 5,
};

// A text as a graph painted it: the pixel size of its font and the corners of its box (ascent to
// descent, start to advance) in device pixels, turned as it was drawn.
struct G2DTextBox {
    QString text;
    double pixelSize = 0.0;
    QPolygonF corners;
};

// Formats a picture of the graph can be saved in.
enum class G2DPictureFormat { Jpeg, Png, Tiff, Gif };

// The state of one of the graph's scroll bars; the on-screen control mirrors it into a QScrollBar.
struct G2DScrollBar {
    int Minimum = 0;
    int Maximum = 10000;
    int Value = 5000;
    int LineStep = 10;
    int PageStep = 2000;
    bool Visible = false;
};

// Result of saving a picture of the graph.
struct G2DSaveResult {
    bool saved = false;
    QString path;     // the file written (with the extension that was added, if any)
    QString message;  // the message to show when nothing was written
};

// Writes a picture in the format its name's extension gives, else in the chosen one (whose extension is
// added to the name), through the safe writer; used for the graph and for other drawings saved as pictures.
G2DSaveResult SavePictureAs(const QImage& picture, const QString& fileName, G2DPictureFormat chosen);

class Graph2D {
public:
    Graph2D();
    ~Graph2D();
    Graph2D(const Graph2D&) = delete;
    Graph2D& operator=(const Graph2D&) = delete;

    // ---- Page model ---------------------------------------------------------------------------
    int PageSize = 0;         // 0 US Letter, 1 A4; any other value is US Letter
    int PageOrientation = 0;  // 0 portrait, 1 landscape
    int PageUnits = 0;        // 0 inches, 1 centimetres; follows PageSize when the page is bound
    double PageMaxWidth = 11.0, PageMaxHeight = 11.0;
    double PageMarginLeft = 1.0, PageMarginRight = 0.5, PageMarginTop = 0.5, PageMarginBottom = 0.5;
    double PageWidth = 0.0, PageHeight = 0.0;
    double OffscreenAspectRatioH = 0.0, OffscreenAspectRatioV = 0.0;
    double PageResolution = 360.0;  // offscreen pixels per page unit
    double PointsToInches = 0.0, PointsToCentimeters = 0.0;
    double OnePoint = 5.0;  // offscreen pixels per typographic point

    // ---- Offscreen picture --------------------------------------------------------------------
    // The page picture, at PageResolution: null until the first Initialize, then unwritten until
    // the first rendering, which erases it white.
    QImage OffscreenPicture;
    // The graph as the screen shows it: rendered at the canvas's own device pixels (RenderScreenPicture),
    // so text and lines are never scaled; null until the first such rendering.
    QImage ScreenPicture;
    // Whole-graph renderings so far, onto either picture: a rendering costs as much as the data drawn,
    // so it happens once for each change of what is shown, never for a paint event alone.
    std::uint64_t Renderings = 0;
    // Threads that draw a large selection of curves together, each into its own columns of the picture;
    // 0 lets the drawing choose from the processor and the picture's width.
    int DrawingThreads = 0;
    int OffscreenWidth = 0, OffscreenHeight = 0;
    // Size of the canvas the graph is shown on (pixels); the page takes its proportions.
    int CanvasWidth = 84, CanvasHeight = 84;

    // ---- Data rectangle and frame (page units) ---------------------------------------------------
    double DataRectX = 0.0, DataRectY = 0.0, DataRectWidth = 5.6, DataRectHeight = 3.4;
    double DataRectSpacing = 0.01388889;
    double ScaleLineRectH = 0.0, ScaleLineRectV = 0.0, ScaleLineRectWidth = 5.7, ScaleLineRectHeight = 3.5;
    double ScaleLineRectMidH = 0.0, ScaleLineRectMidV = 0.0;
    double ScaleLineRectLineSize = 5.0;  // pixels
    Colour32 ScaleLineRectColor = Colour32{0x000000};
    Colour32 ScaleLineRectFillColor = Colour32{0xFFFFFF};

    // ---- Window-viewport pairs: 0 the page in page units, 1 the data in scale values ------------
    std::array<double, 2> WindowMinH{}, WindowMaxH{}, WindowMinV{}, WindowMaxV{};
    std::array<double, 2> ViewportMinH{}, ViewportMaxH{}, ViewportMinV{}, ViewportMaxV{};

    // ---- Scales --------------------------------------------------------------------------------
    std::string HScaleType, VScaleType;                     // as last requested, lower case
    std::string ScaleTypeH = "linear", ScaleTypeV = "linear";  // in force
    double ScaleMinH = 0.0, ScaleMaxH = 0.0, ScaleMinV = 0.0, ScaleMaxV = 0.0;
    double ScaleDivMajorH = 0.0, ScaleDivMinorH = 1.0, ScaleDivMajorV = 0.0, ScaleDivMinorV = 0.0;
    double ScaleRangeH = 0.0, ScaleRangeV = 0.0, ScaleRangeH2 = 0.0, ScaleRangeV2 = 0.0;
    std::string DefaultScaleTypeH, DefaultScaleTypeV;
    double DefaultScaleMinH = 0.0, DefaultScaleMaxH = 0.0, DefaultScaleMinV = 0.0, DefaultScaleMaxV = 0.0;
    double DefaultScaleRangeH = 0.0, DefaultScaleRangeV = 0.0;
    double DefaultScaleDivMajorH = 0.0, DefaultScaleDivMinorH = 0.0;
    double DefaultScaleDivMajorV = 0.0, DefaultScaleDivMinorV = 0.0;
    double ScaleLimitMinH = 0.0, ScaleLimitMaxH = 0.0, ScaleLimitMinV = 0.0, ScaleLimitMaxV = 0.0;

    // ---- Title, scale labels, tick marks and tick labels ----------------------------------------
    QString TitleText;
    QString TitleFont = QStringLiteral("System");
    bool TitleFontBold = false;
    Colour32 TitleColor = Colour32{0x000000};
    double TitleFontSize = 0.0;  // points
    double TitleSpacing = 0.0;   // page units
    QString ScaleLabelH, ScaleLabelV;
    QString ScaleLabelFont = QStringLiteral("System");
    bool ScaleLabelBold = false;
    double ScaleLabelFontSize = 10.0;
    double ScaleLabelSpacingH = 0.0, ScaleLabelSpacingV = 0.0;
    bool ShowScaleLabelH = true, ShowScaleLabelV = true;
    double TickMarkSizeMajor = 0.1, TickMarkSizeMinor = 0.05;
    QString TickMarkLabelFont = QStringLiteral("System");
    Colour32 TickMarkLabelColor = Colour32{0x000000};
    double TickMarkLabelFontSize = 9.0;
    std::string TickMarkLabelFormatH = "-0.0", TickMarkLabelFormatV = "-0.0";
    bool ShowTickMarkLabelsH = true, ShowTickMarkLabelsV = true;
    char DecimalChar = '.';  // decimal separator of tick, zoom and pick labels (SetDecimalChar)

    // ---- Grid, axes, legend and background -------------------------------------------------------
    bool ShowGridH = false, ShowGridV = false;
    Colour32 GridLineColor = Colour32{0xC0C0C0};
    bool ShowAxes = true;
    Colour32 AxesColor = Colour32{0xC0C0C0};
    bool ShowLegend = false;
    bool ShowBackgroundImage = false;
    QImage BackgroundImage;

    // ---- Magnification and scrolling -------------------------------------------------------------
    std::vector<double> Magnifications;
    int MagDefaultIndex = 0, MagnificationIndex = 0, MagIndexH = 0, MagIndexV = 0;
    double MagH = 1.0, MagV = 1.0;
    bool MagEnabledH = false, MagEnabledV = false;
    bool ShowMagnification = true;
    double WorldRangeH = 0.0, WorldRangeV = 0.0;
    double ScrollMinH = 0.0, ScrollMaxH = 0.0, ScrollMinV = 0.0, ScrollMaxV = 0.0;
    double ScrollPosH = 0.0, ScrollPosV = 0.0;
    G2DScrollBar ScrH, ScrV;

    // ---- Picking ---------------------------------------------------------------------------------
    double PickToleranceH = 0.0, PickToleranceV = 0.0;
    bool DisplayLabel = false;
    QString LabelText;
    double LabelX = 0.0, LabelY = 0.0;  // canvas pixels, LabelY counted upward

    // ---- Contents --------------------------------------------------------------------------------
    std::vector<G2DGroup> DataGroups;
    std::vector<G2DGroup> Regions;  // drawn under the data
    std::vector<G2DGroup> Notes;    // drawn over everything

    // ---- Control state ---------------------------------------------------------------------------
    bool HasFocus = false;
    bool NeedsRedrawing = false;
    bool GraphNotEmpty = false;
    bool printing = false;

    // ---- Page set-up and transforms --------------------------------------------------------------
    void Initialize();
    void SetPageMargins(double left, double right, double top, double bottom);
    void SelectPageSize(int pageSize, int orientation);
    void SetPageResolution(double pixelsPerUnit);
    void SetDataRectangle(double x, double y, double width, double height);
    // The canvas changed size: the page takes its new proportions and the offscreen picture is made
    // anew at the new size (once the graph has been initialised); the graph is marked for redrawing.
    void SetCanvasSize(int width, int height);
    void BindPageAttributes();
    void BindGraphAttributes();
    void MakeOffscreen();

    void DefineWindow(int pair, double minH, double maxH, double minV, double maxV);
    void DefineViewport(int pair, double minH, double maxH, double minV, double maxV);
    // Maps (x, y) through window-viewport pair 0 or 1 to device pixels of the offscreen picture.
    void TransformCoordinates(int pair, double x, double y, double& deviceX, double& deviceY) const;
    // Pair 1 as a point; false when the point does not map to finite pixels.
    bool TransformData(double x, double y, QPointF& device) const;
    static void WindowToViewport2D(double x, double y, double wMinH, double wMaxH, double wMinV, double wMaxV,
                                   double vMinH, double vMaxH, double vMinV, double vMaxV, double& outX,
                                   double& outY);
    static void ViewportToWindow2D(double x, double y, double wMinH, double wMaxH, double wMinV, double wMaxV,
                                   double vMinH, double vMaxH, double vMinV, double vMaxV, double& outX,
                                   double& outY);
    static void MapWnToVp1D(double value, double wMin, double wMax, double vMin, double vMax, double& result);
    static bool ClipPoint2D(double x, double y, double minH, double maxH, double minV, double maxV);
    // Cohen-Sutherland line clipping; the clipped ends are written whatever the result.
    static bool ClipLine2D(double x1, double y1, double x2, double y2, double minH, double maxH, double minV,
                           double maxV, double& cx1, double& cy1, double& cx2, double& cy2);

    // The scale value of a data value on the horizontal (vertical) scale: its base-10 logarithm on a
    // "log" scale, where 0, negative and non-finite values have none.
    std::optional<double> ScaleValueH(double value) const;
    std::optional<double> ScaleValueV(double value) const;
    // The data rectangle in device pixels of the offscreen picture.
    QRectF DataRectPixels() const;
    // The inside of the frame in device pixels: the data rectangle grown by the frame's spacing, less
    // half the frame line.
    QRectF FrameInsidePixels() const;

    // ---- Scale and layout setters (store only; take effect at the next rendering) ----------------
    void SetTitleFontSize(double size);
    void SetTitleSpacing(double spacing);
    void SetDataRectSpacing(double spacing);
    void SetScaleLabelFontSize(double size);
    void SetScaleLabelSpacingH(double spacing);
    void SetScaleLabelSpacingV(double spacing);
    void SetTickMarkSizeMajor(double length);
    void SetTickMarkSizeMinor(double length);
    void SetTickMarkLabelFontSize(double size);
    void SetScaleH(const std::string& type, double minimum, double maximum, double major, double minor);
    void SetScaleV(const std::string& type, double minimum, double maximum, double major, double minor);
    void SetScaleLimitsH(double minimum, double maximum);
    void SetScaleLimitsV(double minimum, double maximum);
    void SetPickTolerance(double horizontal, double vertical);
    // The decimal separator of the program's settings, for the tick, zoom and pick labels (the engine
    // does not read the settings itself); the graph is marked for redrawing when it changes.
    void SetDecimalChar(char decimalChar);
    void DeleteAllGroups();

    // ---- Data sets, regions and notes (defined with G2DGroup, G2DRegion and G2DNote) --------------
    void AddGroup(const G2DGroup& group);
    // The same, taking over the set's points instead of copying them.
    void AddGroup(G2DGroup&& group);
    // Every data set replaced by these, taken as they stand: each in the form AddGroup stores (its
    // attributes those CopyGroupAttributes keeps, its points in scale values, see ToScaleValues). The sets
    // given up are freed on several threads when there are many.
    void ReplaceAllGroups(std::vector<G2DGroup>&& groups);
    // The points of a set turned into the values AddGroup stores on scales of these kinds: on a
    // logarithmic scale the base-10 logarithm, and no value (not a number) for 0 or below.
    static void ToScaleValues(G2DGroup& group, bool logH, bool logV);
    void DeleteGroup(std::int64_t index);
    void AddRegion(const G2DGroup& region);
    void DeleteAllRegions();
    void DeleteRegion(std::int64_t index);
    void AddNote(const G2DGroup& note);
    void DeleteAllNotes();

    // ---- Rendering --------------------------------------------------------------------------------
    // The drawing pass: when a picture exists and NeedsRedrawing is set, renders the whole graph into
    // OffscreenPicture and copies it onto g, whose size is targetSize: scaled to the page width on a
    // printer page (while printing), else stretched over the target with the screen overlays.
    // Returns whether it drew.
    bool DrawGraph(QPainter& g, QSize targetSize);
    // Renders the whole graph into OffscreenPicture (the pass without the copy); false when there is
    // no picture yet.
    bool RenderOffscreen();
    // Renders the whole graph into ScreenPicture, pixels device pixels large (the canvas's size times
    // the screen's device pixel ratio, which the picture carries): the page is laid out as on the
    // offscreen picture, at the resolution that fills those pixels, so the screen shows text and lines
    // drawn for it rather than a scaled-down page. OffscreenPicture and the page resolution stay as
    // they were. False when there is no offscreen picture yet (before Initialize) or no pixels.
    // Text on screen is never smaller than kMinScreenTextPixels device pixels, however small the canvas.
    bool RenderScreenPicture(QSize pixels, double devicePixelRatio);
    static constexpr double kMinScreenTextPixels = 9.0;
    // The on-screen additions: magnification indicator and pick label, for a canvas canvasHeight high.
    void DrawScreenOverlays(QPainter& g, int canvasHeight) const;

    // Width in pixels of a text drawn at the given pixel size.
    static double CalculateStringLength(const QString& text, double size, const QString& fontName, bool bold,
                                        bool italic);
    // A font of this graph: "System" and "SmallSystem" stand for the application's own font.
    static QFont MakeFont(const QString& fontName, double sizePixels, bool bold, bool italic);
    // Draws a text anchored at (x, y) in device pixels, rotated clockwise by rotation radians, placed
    // by the alignment codes (G2DAlign). Returns the bounding rectangle of what it drew (empty for
    // an empty text).
    static QRectF DrawTextShape(QPainter& p, double x, double y, const QString& text, const QFont& font,
                                Colour32 colour, double rotation, int alignH, int alignV);
    // While a list is given, every text any graph draws is added to it, so that the layout of what a
    // reader sees (sizes, overlaps) can be checked; nullptr stops the recording.
    static void RecordTexts(std::vector<G2DTextBox>* texts);
    // Pixels of a text the given points large: never below the least size a screen rendering allows.
    double TextPixels(double points) const;
    // Pixels of a scale label: as TextPixels, with a symbol title held larger on screen.
    double ScaleLabelPixels(const QString& label) const;
    // A filled arrow head whose tip lies inset pixels before (endX, endY) on the line from the start;
    // head length and width in points. A line of no length draws nothing.
    void DrawArrow(QPainter& p, double startX, double startY, double endX, double endY, double inset,
                   double headLength, double headWidth, Colour32 fill, Colour32 border) const;

    // Tick positions of a linear scale from start to end by step: the end itself included, nothing for
    // a zero, infinite or not-a-number step, a step of the wrong sign, or a run of more ticks than a
    // graph can show.
    static std::vector<double> SteppedValues(double start, double end, double step);
    // Tick label texts of a graph as they are drawn: the value through the mask.
    std::string TickLabelH(double value) const;
    std::string TickLabelV(double value) const;

    // ---- Interaction (the on-screen control forwards its events) ----------------------------------
    // A press at canvas pixel (x, y), y downward. Answers whether a release is wanted (false when the
    // graph holds no data groups); a hit point shows its pick label. The label is an overlay: neither
    // the press nor the release needs the graph rendered again.
    bool MouseDown(int x, int y);
    void MouseUp();
    // A key released while Control was (not) held; returns whether a repaint is wanted.
    bool KeyUp(QChar key, bool control);
    // Factors of 0 or less count as 1; the default index is brought into the table.
    void SetMagnifications(const std::vector<double>& steps, int defaultIndex);
    // Returns whether a repaint is wanted.
    bool ResetMagnification();
    // A scroll bar moved to value; returns whether a repaint is wanted.
    bool ScrollHChanged(int value);
    bool ScrollVChanged(int value);

    // ---- Printing and saving ---------------------------------------------------------------------
    // Draws the graph afresh onto one printer page (the printer is already set up).
    void PrintTo(QPrinter& printer);
    // The whole graph as a picture at the offscreen picture's own size and resolution, without the
    // screen overlays.
    QImage GraphPicture();
    // The file name a save proposes: the one group's name, else "Untitled Graph".
    QString ProposedFileName() const;
    // Saves the graph as a picture. The format follows the name's extension (any letter case); a name
    // with no or an unknown extension gets the chosen format's extension.
    G2DSaveResult SaveGraphAs(const QString& fileName, G2DPictureFormat chosen);
    static std::optional<G2DPictureFormat> FormatOfExtension(const QString& fileName);
    static QString ExtensionOf(G2DPictureFormat format);

private:
    void EraseGraph(QPainter& p);
    void DrawScaleLineRect(QPainter& p);
    void DrawBackgroundImage(QPainter& p);
    void DrawTitle(QPainter& p);
    void DrawTicksH(QPainter& p);
    void DrawTicksV(QPainter& p);
    void DrawGridH(QPainter& p);
    void DrawGridV(QPainter& p);
    void DrawAxes(QPainter& p);
    void DrawTickLabelsH(QPainter& p);
    void DrawTickLabelsV(QPainter& p);
    void DrawTickLabelsCategory(QPainter& p, bool horizontal);
    void DrawScaleLabelH(QPainter& p);
    void DrawScaleLabelV(QPainter& p);
    void DrawLegend(QPainter& p);
    // Defined with the data sets, regions and notes.
    void DrawRegions(QPainter& p);
    void DrawData(QPainter& p);
    void DrawNotes(QPainter& p);

    void MagnificationUpdate();
    bool initialized_ = false;
    double MinTextPixels = 0.0;  // set while the screen picture is rendered
    // Where the tick labels of the pass being drawn reach (device pixels): their lowest bottom under
    // the frame and their leftmost start beside it, so that the scale labels keep clear of them.
    double tickLabelsBottom_ = 0.0;
    double tickLabelsLeft_ = 0.0;
    // The lines of a large selection as last drawn, laid again while the curves stay as they were.
    std::unique_ptr<G2DCurveLayer> curveLayer_;
};

}  // namespace kv
