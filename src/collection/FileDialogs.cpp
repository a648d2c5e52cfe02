#include "collection/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace kv {

namespace {

QString& LastFolder()
{
    static QString folder;
    return folder;
}

FileDialogHook& Hook()
{
    static FileDialogHook hook;
    return hook;
}

// Extensions of the files the program reads or writes, which a title or a proposed name may still carry.
bool IsDataFileExtension(const QString& suffix)
{
    static const QStringList known = {
        QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("tsv"), QStringLiteral("cgats"),
        QStringLiteral("cgt"), QStringLiteral("it8"), QStringLiteral("ti3"), QStringLiteral("cxf"),
        QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("gif"), QStringLiteral("xls"),
        QStringLiteral("xlsx"), QStringLiteral("kelvandrite"), QStringLiteral("kv3"), QStringLiteral("kvc"),
        QStringLiteral("kvl")};
    return known.contains(suffix, Qt::CaseInsensitive);
}

// Splits "base.ext" at its last dot when what follows is a data-file extension.
bool SplitExtension(const QString& name, QString& base, QString& extension)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || !IsDataFileExtension(name.mid(dot + 1)))
        return false;
    base = name.left(dot);
    extension = name.mid(dot);
    return true;
}

QString Ask(const FileDialogRequest& request, QWidget* parent, QString* selectedFilter)
{
    if (Hook())
        return Hook()(request, selectedFilter);
    const QString start = request.proposedName.isEmpty() ? request.folder
                                                         : QDir(request.folder).filePath(request.proposedName);
    switch (request.kind) {
    case FileDialogRequest::Kind::Open:
        return QFileDialog::getOpenFileName(parent, request.caption, start, request.filter, selectedFilter);
    case FileDialogRequest::Kind::Save:
        return QFileDialog::getSaveFileName(parent, request.caption, start, request.filter, selectedFilter);
    case FileDialogRequest::Kind::Folder:
        return QFileDialog::getExistingDirectory(parent, request.caption, start);
    }
    return QString();
}

} // namespace

void SetFileDialogHook(FileDialogHook hook) { Hook() = std::move(hook); }

QString FileDialogFolder(const QString& ownFile)
{
    if (!ownFile.isEmpty()) {
        const QFileInfo own(ownFile);
        if (own.isAbsolute() && own.dir().exists())
            return own.absolutePath();
    }
    if (!LastFolder().isEmpty() && QDir(LastFolder()).exists())
        return LastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

void RememberFileDialogFolder(const QString& filePath)
{
    if (filePath.isEmpty())
        return;
    const QFileInfo info(filePath);
    // A relative name says nothing about where the user works.
    if (info.isAbsolute())
        LastFolder() = info.absolutePath();
}

void ForgetFileDialogFolder() { LastFolder().clear(); }

QString ProposedFileName(const QString& name)
{
    const QString file = QFileInfo(name).fileName();
    QString base;
    QString extension;
    if (!SplitExtension(file, base, extension))
        return file;
    QString inner;
    QString dropped;
    while (SplitExtension(base, inner, dropped))
        base = inner;
    return base + extension;
}

QString ChooseFileToOpen(QWidget* parent, const QString& caption, const QString& filter, const QString& ownFile)
{
    const FileDialogRequest request{FileDialogRequest::Kind::Open, caption, FileDialogFolder(ownFile), QString(),
                                    filter};
    const QString path = Ask(request, parent, nullptr);
    RememberFileDialogFolder(path);
    return path;
}

QString WithFilterExtension(const QString& chosen, const QString& selectedFilter)
{
    const QFileInfo info(chosen);
    const QString name = info.fileName();
    // A dot that starts the name (".profile") is no extension's.
    if (name.isEmpty() || name.lastIndexOf(QLatin1Char('.')) > 0 || info.isDir())
        return chosen;
    // The type's first pattern of the form "*.ext": "Text files (*.txt)", "JPEG picture (*.jpg *.jpeg)".
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)[ )]"));
    const QRegularExpressionMatch match = pattern.match(selectedFilter);
    if (!match.hasMatch())
        return chosen;
    return chosen + QLatin1Char('.') + match.captured(1);
}

bool AskToReplaceFile(QWidget* parent, const QString& caption, const QString& path)
{
    QMessageBox box(QMessageBox::Warning, caption.isEmpty() ? QStringLiteral("Save As") : caption,
                    QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString ChooseFileToSave(QWidget* parent, const QString& caption, const QString& proposedName, const QString& filter,
                         const QString& ownFile, QString* selectedFilter, const SaveNameCompletion& completion)
{
    // A proposal that already names its folder was placed by the same rule (the collection's own Save As).
    const QFileInfo proposed(proposedName);
    QString folder = FileDialogFolder(ownFile);
    QString name = ProposedFileName(proposedName);
    if (proposed.isAbsolute() && proposed.isDir()) {
        folder = proposed.absoluteFilePath(); // a folder with no name in it
        name.clear();
    } else if (proposed.isAbsolute() && proposed.dir().exists()) {
        folder = proposed.absolutePath();
    }
    // The type shown first, and the one chosen: the caller's, else the filter's first.
    QString selected = selectedFilter && !selectedFilter->isEmpty()
                           ? *selectedFilter
                           : filter.section(QStringLiteral(";;"), 0, 0);
    FileDialogRequest request{FileDialogRequest::Kind::Save, caption, folder, name, filter};
    for (;;) {
        const QString chosen = Ask(request, parent, &selected);
        if (chosen.isEmpty())
            return QString();
        const QString written = completion ? completion(chosen, selected) : WithFilterExtension(chosen, selected);
        // The dialog asked about the name it was given; a name completed after it is asked about here, before
        // anything is written. A link that points nowhere is a file too: writing would replace it.
        const QFileInfo target(written);
        if (written != chosen && (target.exists() || target.isSymLink()) &&
            !AskToReplaceFile(parent, caption, written)) {
            // No: the dialog again, in the same folder, proposing the name as it would be written.
            request.folder = target.absolutePath();
            request.proposedName = target.fileName();
            continue;
        }
        if (selectedFilter)
            *selectedFilter = selected;
        RememberFileDialogFolder(written);
        return written;
    }
}

QString ChooseFolder(QWidget* parent, const QString& caption, const QString& current)
{
    const QString start = !current.isEmpty() && QDir(current).exists() ? QDir(current).absolutePath()
                                                                        : FileDialogFolder();
    return Ask(FileDialogRequest{FileDialogRequest::Kind::Folder, caption, start, QString(), QString()}, parent,
               nullptr);
}

} // namespace kv
