/*
 * Asks the collection window's questions with modal Qt dialogs and turns the answers into plain
 * values. Both save dialogs work alike: filter texts are built from a list of types, the filter
 * selected at the end is matched back to its type by comparing the text, and a callback adds a
 * missing extension to the name. Cancelling a file or page dialog gives an empty optional; closing
 * a question box counts as its cancelling or rejecting button.
 */
#include "collection/CollectionDialogs.h"

#include "graph/Graph2D.h"
#include "graph/widgets/Graph2DView.h"

#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>

namespace kv {

// The name and extension go in with their lengths, so neither needs a terminating null. Both are
// filled in by one call of arg, so a percent sign in the name is not taken for a place marker.
// chooseSaveFile also compares these texts to find the kind, so they must differ between the kinds
// offered.
QString FileDialogFilter(CollectionFileKind kind)
{
    return QStringLiteral("%1 (*%2)")
        .arg(QString::fromUtf8(FileKindName(kind).data(), static_cast<qsizetype>(FileKindName(kind).size())),
             QString::fromUtf8(FileKindExtension(kind).data(),
                               static_cast<qsizetype>(FileKindExtension(kind).size())));
}

// A writable extension already in the name wins over `kind`, and the name stays as typed. A known
// kind without a written version code counts as no extension, so the new one is appended behind
// the old.
QString CollectionSavePath(const QString& chosen, CollectionFileKind kind)
{
    const auto named = FileKindForName(chosen.toStdString());
    if (named && WrittenVersionCode(*named))
        return chosen;
    const std::string_view extension = FileKindExtension(kind);
    return chosen + QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
}

QString GraphPicturePath(const QString& chosen, G2DPictureFormat format)
{
    return Graph2D::FormatOfExtension(chosen) ? chosen : chosen + Graph2D::ExtensionOf(format);
}

std::optional<CollectionDialogs::SaveTarget>
QtCollectionDialogs::chooseSaveFile(QWidget* parent, const QString& suggestedName,
                                    const std::vector<CollectionFileKind>& kinds)
{
    QStringList filters;
    for (CollectionFileKind kind : kinds)
        filters << FileDialogFilter(kind);
    // `filters` and `kinds` run in parallel, so the index of the matching text is the index of the
    // kind. An unknown filter gives the first kind offered, or Current when none was.
    const auto kindOf = [&](const QString& filter) {
        CollectionFileKind kind = kinds.empty() ? CollectionFileKind::Current : kinds.front();
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (filters[static_cast<qsizetype>(i)] == filter)
                kind = kinds[i];
        return kind;
    };
    // Goes in as the filter to start with, the first one, and is read again after the dialog to
    // tell the kind.
    QString selected = filters.isEmpty() ? QString() : filters.front();
    const QString path =
        ChooseFileToSave(parent, QString(), suggestedName, filters.join(QStringLiteral(";;")), QString(), &selected,
                         [&](const QString& chosen, const QString& filter) {
                             return CollectionSavePath(chosen, kindOf(filter));
                         });
    if (path.isEmpty())
        return std::nullopt;
    // The kind comes from the selected filter, not from the path. The two can differ when the user
    // types the extension of another writable kind.
    return SaveTarget{path, kindOf(selected)};
}

CollectionDialogs::SaveChoice QtCollectionDialogs::askSaveChanges(QWidget* parent, const QString& message,
                                                                  const QString& explanation)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setText(message);
    box.setInformativeText(explanation);
    QPushButton* save = box.addButton(QStringLiteral("Save..."), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* discard = box.addButton(QStringLiteral("Do Not Save"), QMessageBox::DestructiveRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    // The buttons belong to the box, so they are compared while it still exists. Whatever is
    // neither Save nor Do Not Save ends as Cancel, so Escape or closing the box cannot discard
    // changes.
    if (box.clickedButton() == save)
        return SaveChoice::Save;
    if (box.clickedButton() == discard)
        return SaveChoice::DontSave;
    return SaveChoice::Cancel;
}

bool QtCollectionDialogs::confirm(QWidget* parent, const QString& message, const QString& explanation,
                                  const ConfirmButtons& buttons)
{
    QMessageBox box(parent);
    box.setIcon(buttons.caution ? QMessageBox::Warning : QMessageBox::Question);
    box.setText(message);
    box.setInformativeText(explanation);
    QPushButton* accept = box.addButton(buttons.accept, QMessageBox::AcceptRole);
    QPushButton* reject = box.addButton(buttons.reject, QMessageBox::RejectRole);
    box.setDefaultButton(buttons.acceptIsDefault ? accept : reject);
    // The reject button answers Escape even when accept is the default, so dismissing the box
    // returns false.
    box.setEscapeButton(reject);
    box.exec();
    return box.clickedButton() == accept;
}

void QtCollectionDialogs::showMessage(QWidget* parent, const QString& message)
{
    QMessageBox::information(parent, QString(), message);
}

std::optional<CollectionDialogs::GraphPictureTarget>
QtCollectionDialogs::chooseGraphPictureFile(QWidget* parent, const QString& proposedName)
{
    // The order here is the order in the dialog, and the first entry is the one preselected. Each
    // filter text is both what the user sees and the key by which formatOf finds the format.
    struct Offer {
        QString filter;
        G2DPictureFormat format;
    };
    const Offer offers[] = {{QStringLiteral("PNG picture (*.png)"), G2DPictureFormat::Png},
                            {QStringLiteral("JPEG picture (*.jpg *.jpeg *.jfif *.jpe)"), G2DPictureFormat::Jpeg},
                            {QStringLiteral("TIFF picture (*.tif *.tiff)"), G2DPictureFormat::Tiff},
                            {QStringLiteral("GIF picture (*.gif)"), G2DPictureFormat::Gif}};
    QStringList filters;
    for (const Offer& offer : offers)
        filters << offer.filter;
    // A filter that matches no offer falls back to PNG.
    const auto formatOf = [&](const QString& filter) {
        G2DPictureFormat format = G2DPictureFormat::Png;
        for (const Offer& offer : offers)
            if (offer.filter == filter)
                format = offer.format;
        return format;
    };
    QString selected = filters.front();
    const QString path = ChooseFileToSave(parent, QStringLiteral("Save Graph"), proposedName,
                                          filters.join(QStringLiteral(";;")), QString(), &selected,
                                          [&](const QString& chosen, const QString& filter) {
                                              return GraphPicturePath(chosen, formatOf(filter));
                                          });
    if (path.isEmpty())
        return std::nullopt;
    return GraphPictureTarget{path, formatOf(selected)};
}

std::optional<QPageLayout> QtCollectionDialogs::pageSetup(QWidget*)
{
    // A new printer each time: the dialog opens on the defaults, not on the window's last choice.
    QPrinter printer;
    // The dialog writes the choice into the printer, which is why the layout is read from there
    // after acceptance. The printer is dropped on return; only the layout is handed on.
    QPageSetupDialog dialog(&printer, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return printer.pageLayout();
}

// The graph view does the printing itself, so the parent is not used.
void QtCollectionDialogs::printGraph(QWidget*, Graph2DView& graph)
{
    graph.PrintGraph();
}

} // namespace kv
