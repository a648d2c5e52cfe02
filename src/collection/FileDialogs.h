#pragma once
// Every open and save dialog of the program starts here, so that all of them begin in the same place and
// propose names the same way: the folder of the collection the window works on, else the folder last used
// in any dialog, else the user's documents folder, never the process's working folder. Tests replace the
// dialog itself with a hook that sees what would have been asked.
#include <QString>

#include <functional>

class QWidget;

namespace kv {

struct FileDialogRequest {
    enum class Kind { Open, Save, Folder };
    Kind kind = Kind::Open;
    QString caption;
    QString folder;       // where the dialog starts, always absolute
    QString proposedName; // the name a save dialog proposes, without a folder; empty for the others
    QString filter;       // the file types offered, ";;"-separated
};

// The answer of the dialog: the chosen path, or empty when cancelled. `selectedFilter`, when given, holds
// the type shown first on the way in and the type chosen on the way out.
using FileDialogHook = std::function<QString(const FileDialogRequest&, QString* selectedFilter)>;
// Replaces the dialogs (a test, or scripted use); an empty hook restores the real ones.
void SetFileDialogHook(FileDialogHook hook);

// Where file dialogs start: the folder of `ownFile` (the collection's own file) when it has one, else the
// folder last used in a file dialog or for a collection opened or saved in this session, else the user's
// documents folder (the home folder when the system names none).
QString FileDialogFolder(const QString& ownFile = QString());
// Notes the folder of a file just chosen, opened or written, for the next dialog of any window.
void RememberFileDialogFolder(const QString& filePath);
// Forgets it again (a new session, or a test).
void ForgetFileDialogFolder();

// A file name to propose: the folder part dropped, and the extensions of data files the name already
// carries before its own last one removed, so that a title taken from "five-patches.cgats" proposes
// "five-patches.txt", never "five-patches.cgats.txt", and "name.txt" + ".txt" stays "name.txt".
QString ProposedFileName(const QString& name);

// An open dialog. `ownFile` is the file of the collection the window works on, if any.
QString ChooseFileToOpen(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& ownFile = QString());
// The file that a save will really write for the path chosen in its dialog and the type chosen there: the
// path itself, or the path with the type's extension added.
using SaveNameCompletion = std::function<QString(const QString& chosen, const QString& selectedFilter)>;
// The completion of most save dialogs: a file name with no extension at all ("notes", not "notes.dat") gets
// the first extension of the type chosen ("Text (*.txt)" adds ".txt"); a type of any file ("*") adds none.
QString WithFilterExtension(const QString& chosen, const QString& selectedFilter);

// A save dialog proposing `proposedName`; it starts in the folder that name gives when it is absolute and
// exists (a caller that placed it by the rule above), else by the rule. It returns the file that will be
// written, `completion` applied (WithFilterExtension when none is given). The dialog itself asks nothing
// (neither does a hook, which stands for it): the file that will be written is asked about here, once,
// before anything is written, when it exists or is a link, wherever it points; No brings the dialog back
// proposing that file's name, and the dialog's Cancel writes nothing. A written name that is a folder's is
// refused with a message, and the dialog comes back on the name as chosen.
QString ChooseFileToSave(QWidget* parent, const QString& caption, const QString& proposedName, const QString& filter,
                         const QString& ownFile = QString(), QString* selectedFilter = nullptr,
                         const SaveNameCompletion& completion = {});
// The question asked before a save replaces the file `path`: true where the user answers Yes. No is the
// default button and Escape's.
bool AskToReplaceFile(QWidget* parent, const QString& caption, const QString& path);
// A folder dialog, starting at `current` when that folder exists.
QString ChooseFolder(QWidget* parent, const QString& caption, const QString& current);

} // namespace kv
