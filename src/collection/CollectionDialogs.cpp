#include "collection/CollectionDialogs.h"

#include "graph/Graph2D.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace kv {

QString FileDialogFilter(CollectionFileKind kind)
{
    return QStringLiteral("%1 (*%2)")
        .arg(QString::fromUtf8(FileKindName(kind).data(), static_cast<qsizetype>(FileKindName(kind).size())),
             QString::fromUtf8(FileKindExtension(kind).data(),
                               static_cast<qsizetype>(FileKindExtension(kind).size())));
}

std::optional<CollectionDialogs::SaveTarget>
QtCollectionDialogs::chooseSaveFile(QWidget* parent, const QString& suggestedName,
                                    const std::vector<CollectionFileKind>& kinds)
{
    QStringList filters;
    for (CollectionFileKind kind : kinds)
        filters << FileDialogFilter(kind);
    QString selected = filters.isEmpty() ? QString() : filters.front();
    const QString path =
        QFileDialog::getSaveFileName(parent, QString(), suggestedName, filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty())
        return std::nullopt;
    SaveTarget target{path, kinds.empty() ? CollectionFileKind::Current : kinds.front()};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (filters[static_cast<qsizetype>(i)] == selected)
            target.kind = kinds[i];
    return target;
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
    if (box.clickedButton() == save)
        return SaveChoice::Save;
    if (box.clickedButton() == discard)
        return SaveChoice::DontSave;
    return SaveChoice::Cancel;
}

bool QtCollectionDialogs::confirm(QWidget* parent, const QString& message, const QString& explanation)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Question);
    box.setText(message);
    box.setInformativeText(explanation);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtCollectionDialogs::showMessage(QWidget* parent, const QString& message)
{
    QMessageBox::information(parent, QString(), message);
}

std::optional<QString> QtCollectionDialogs::chooseGraphPictureFile(QWidget* parent, const QString& proposedName)
{
    const QString path = QFileDialog::getSaveFileName(
        parent, QString(), proposedName,
        QStringLiteral("PNG (*.png);;JPEG (*.jpg);;TIFF (*.tif);;GIF (*.gif)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

namespace {

// Page settings as text: orientation, page size id and margins in millimetres.
QString PageSettingsText(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    return QStringLiteral("%1;%2;%3;%4;%5;%6")
        .arg(static_cast<int>(layout.orientation()))
        .arg(static_cast<int>(layout.pageSize().id()))
        .arg(m.left())
        .arg(m.top())
        .arg(m.right())
        .arg(m.bottom());
}

bool ApplyPageSettings(QPrinter& printer, const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != 6)
        return false;
    printer.setPageOrientation(static_cast<QPageLayout::Orientation>(parts[0].toInt()));
    printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(parts[1].toInt())));
    printer.setPageMargins(QMarginsF(parts[2].toDouble(), parts[3].toDouble(), parts[4].toDouble(),
                                     parts[5].toDouble()),
                           QPageLayout::Millimeter);
    return true;
}

} // namespace

bool QtCollectionDialogs::pageSetup(QWidget*, QString& settings)
{
    QPrinter printer;
    QPageSetupDialog dialog(&printer, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = PageSettingsText(printer);
    return true;
}

void QtCollectionDialogs::printGraph(QWidget* parent, Graph2D& graph, QString& settings)
{
    QPrinter printer(QPrinter::HighResolution);
    if (settings.isEmpty() || !ApplyPageSettings(printer, settings)) {
        QPageSetupDialog setup(&printer, parent);
        if (setup.exec() != QDialog::Accepted)
            return;
        settings = PageSettingsText(printer);
    }
    // The graph is laid out for at most 360 dots per inch.
    if (printer.resolution() > 360)
        printer.setResolution(360);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    graph.PrintTo(printer);
}

} // namespace kv
