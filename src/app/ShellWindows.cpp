#include "app/ShellWindows.h"
#include "collection/WindowPlacement.h"

#include "app/Shell.h"
#include "collection/CollectionWidgets.h"
#include "collection/MenuBar.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {
namespace {

QLabel* AboutLabel(QWidget* parent, const char* name, int top, int height, int points, bool bold,
                   const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(20, top, 360, height);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPointSize(points);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: black;"));
    return label;
}

void WhiteBackground(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

void SetContentWithMenuBar(QWidget* window, QWidget* content, QMenuBar* bar)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (bar) layout->setMenuBar(bar);
    layout->addWidget(content);
}

// ---- About ----

WinAbout::WinAbout(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                         Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("WinAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    content_ = new QWidget(this);
    content_->setFixedSize(400, 240);
    WhiteBackground(content_);
    AboutLabel(content_, "StaticText1", 14, 33, 24, true, QStringLiteral("Kelvandrite\u2122 6"));
    TxtVersion = AboutLabel(content_, "TxtVersion", 60, 20, 11, false,
                            QStringLiteral("Version ") + QString::fromLatin1(kShortVersion));
    AboutLabel(content_, "StaticText4", 140, 20, 14, false, QStringLiteral("Acquire, store and analyze color spectra."));
    AboutLabel(content_, "StaticText2", 200, 20, 13, false,
               QStringLiteral("\u00A9 The Kelvandrite developers. All rights reserved."));
    // The texts keep their sizes where the system font allows, and are set smaller where it is wider.
    FitCaptions(content_, 9);
    QMenuBar* bar = ShellInstance() ? ShellInstance()->CreateMenuBar(this) : nullptr;
    SetContentWithMenuBar(this, content_, bar);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    Shell::SetDocumentWindow(this);
}

QString WinAbout::versionText() const
{
    return TxtVersion->text();
}

namespace {
QPointer<WinAbout>& AboutPointer()
{
    static QPointer<WinAbout> window;
    return window;
}
QPointer<WinHelp>& HelpPointer()
{
    static QPointer<WinHelp> window;
    return window;
}
} // namespace

WinAbout* WinAboutInstance()
{
    if (!AboutPointer()) {
        AboutPointer() = new WinAbout;
        AboutPointer()->show();
    }
    return AboutPointer();
}

WinAbout* HiddenWinAboutInstance()
{
    if (!AboutPointer()) AboutPointer() = new WinAbout;
    return AboutPointer();
}

bool WinAboutExists()
{
    return !AboutPointer().isNull();
}

// ---- Help ----

WinHelp::WinHelp(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WinHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kelvandrite Manual"));
    WhiteBackground(this);
    setMinimumSize(64, 64);
    auto* content = new QWidget(this);
    WhiteBackground(content);
    auto* inner = new QVBoxLayout(content);
    // Margins of 20 on the left, right and bottom, 14 at the top, kept while the window is resized.
    inner->setContentsMargins(20, 14, 20, 20);
    HTMLViewer1 = new QTextBrowser(content);
    HTMLViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    // Links inside the manual move within it; a link to the web opens the system's browser.
    HTMLViewer1->setOpenExternalLinks(true);
    inner->addWidget(HTMLViewer1);
    // Without the manual the window says so, in place of an empty viewer.
    missing_ = new QLabel(content);
    missing_->setObjectName(QStringLiteral("TxtManualMissing"));
    missing_->setAlignment(Qt::AlignCenter);
    missing_->setWordWrap(true);
    missing_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    missing_->setStyleSheet(QStringLiteral("color: black;"));
    missing_->hide();
    inner->addWidget(missing_);
    QMenuBar* bar = ShellInstance() ? ShellInstance()->CreateMenuBar(this) : nullptr;
    if (bar) bindMenuCommands(bar);
    SetContentWithMenuBar(this, content, bar);
    // Large enough to read the manual without scrolling sideways, within the screen's free area.
    QSize size(760, 560 + (bar && !bar->isNativeMenuBar() ? bar->sizeHint().height() : 0));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    resize(size);
    Shell::SetDocumentWindow(this);
    loadManual();
    if (bar) RunMenuEnabling(bar);
    // The keyboard starts in the manual, so that its Edit commands and scrolling keys work at once.
    HTMLViewer1->setFocus(Qt::OtherFocusReason);
}

void WinHelp::bindMenuCommands(QMenuBar* bar)
{
    // The Edit menu is the viewer's: the manual can be selected and copied, never cut or pasted into.
    BindMenuHandler(bar, QStringLiteral("EditCut"), [this] { HTMLViewer1->cut(); });
    BindMenuHandler(bar, QStringLiteral("EditCopy"), [this] { HTMLViewer1->copy(); });
    BindMenuHandler(bar, QStringLiteral("EditPaste"), [this] { HTMLViewer1->paste(); });
    BindMenuHandler(bar, QStringLiteral("EditSelectAll"), [this] { HTMLViewer1->selectAll(); });
    SetMenuEnabler(bar, [this](QMenuBar& items, MenuEnabling why) { enableEditItems(items, why); });
    // Copy follows the selection at once, so that its shortcut does too.
    connect(HTMLViewer1, &QTextEdit::copyAvailable, bar,
            [this, bar] { enableEditItems(*bar, MenuEnabling::FromWhatIsKnown); });
}

void WinHelp::enableEditItems(QMenuBar& bar, MenuEnabling why)
{
    const bool editable = loaded_ && !HTMLViewer1->isReadOnly();
    const auto set = [&bar](const char* name, bool enabled) {
        if (QAction* item = FindMenuItem(&bar, QString::fromLatin1(name))) item->setEnabled(enabled);
    };
    set("EditCut", editable && HTMLViewer1->textCursor().hasSelection());
    set("EditCopy", loaded_ && HTMLViewer1->textCursor().hasSelection());
    // The viewer's own question asks the clipboard's owner: only before the menu opens.
    set("EditPaste", editable && (why != MenuEnabling::BeforeEditMenuOpens || HTMLViewer1->canPaste()));
    set("EditSelectAll", loaded_);
}

namespace {
QString& ProgramFolderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

void WinHelp::SetProgramFolder(const QString& folder)
{
    ProgramFolderOverride() = folder;
}

QString WinHelp::ProgramFolder()
{
    return ProgramFolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : ProgramFolderOverride();
}

QString WinHelp::FindManual(const QString& programFolder)
{
    if (programFolder.isEmpty())
        return QString();
    const QFileInfo page(QDir(programFolder).filePath(QStringLiteral("manual/index.html")));
    return page.isFile() ? QDir::cleanPath(page.absoluteFilePath()) : QString();
}

void WinHelp::loadManual()
{
    const QString page = FindManual(ProgramFolder());
    if (!page.isEmpty()) {
        ++loadCount_;
        HTMLViewer1->setSource(QUrl::fromLocalFile(page));
        loaded_ = !HTMLViewer1->toPlainText().isEmpty();
    }
    HTMLViewer1->setVisible(loaded_);
    missing_->setVisible(!loaded_);
    if (!loaded_)
        missing_->setText(QStringLiteral("The Kelvandrite manual is not installed.\n\nIt belongs in the folder "
                                         "\"manual\" beside the program."));
}

QString WinHelp::missingText() const
{
    return missing_->isVisibleTo(this) ? missing_->text() : QString();
}

QPoint WinHelp::PlaceOnScreen(QSize window, const QRect& available)
{
    // Centred on the free area; a window larger than it keeps its title bar on the screen.
    return {available.x() + std::max(0, (available.width() - window.width()) / 2),
            available.y() + std::max(0, (available.height() - window.height()) / 2)};
}

WinHelp* WinHelpInstance()
{
    if (!HelpPointer()) {
        HelpPointer() = new WinHelp;
        if (QScreen* screen = QGuiApplication::primaryScreen())
            PlaceFrame(HelpPointer(), [free = screen->availableGeometry()](QSize frame) {
                return WinHelp::PlaceOnScreen(frame, free);
            });
        HelpPointer()->show();
    }
    return HelpPointer();
}

} // namespace kv
