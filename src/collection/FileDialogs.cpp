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
        // The program asks about the file it will write (ChooseFileToSave), so the dialog asks nothing: its
        // own question would be about the name as typed, before the type's extension completes it. Qt's own
        // dialog, since a desktop's (a portal's) may ask about the typed name whatever it is told.
        return QFileDialog::getSaveFileName(parent, request.caption, start, request.filter, selectedFilter,
                                            QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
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

namespace {

// Said where the name a save would write is a folder's.
void RefuseFolderName(QWidget* parent, const QString& caption, const QString& path)
{
    QMessageBox box(QMessageBox::Warning, caption.isEmpty() ? QStringLiteral("Save As") : caption,
                    QStringLiteral("%1 is a folder, so no file can be saved under that name.\nChoose another name.")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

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
        // The dialog asks nothing: the one question is about the file that will be written, whether the
        // user typed its name whole or the program completed it, so that a file of the name as typed is
        // never asked about when it is not the one written.
        const QFileInfo target(written);
        request.folder = target.absolutePath();
        if (target.isDir()) {
            // The dialog opens a folder whose name is typed; a completed name that is a folder's cannot be
            // written at all, so it is refused, and the dialog comes back on the name as typed.
            RefuseFolderName(parent, caption, written);
            request.proposedName = QFileInfo(chosen).fileName();
            continue;
        }
        // A link that points nowhere is a file too: writing would replace it.
        if ((target.exists() || target.isSymLink()) && !AskToReplaceFile(parent, caption, written)) {
            // No: the dialog again, in the same folder, proposing the name as it would be written.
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
