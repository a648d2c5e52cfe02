#include "collection/WindowTitle.h"

namespace kv {
namespace {
const QString kPlaceholder = QStringLiteral("[*]");
}

QString TitleWithModifiedMark(const QString& name)
{
    // Qt shows "[*][*]" as "[*]"; an odd run keeps its last "[*]" for the mark, so the name's own are doubled.
    QString title = name;
    title.replace(kPlaceholder, kPlaceholder + kPlaceholder);
    return title + kPlaceholder;
}

QString UnchangedTitleOf(const QString& windowTitle)
{
    // Step for step as QWidget reads a title: in a run of placeholders, an odd run's last one is the mark.
    QString title = windowTitle;
    qsizetype index = title.indexOf(kPlaceholder);
    while (index != -1) {
        index += kPlaceholder.size();
        int count = 1;
        while (title.indexOf(kPlaceholder, index) == index) {
            ++count;
            index += kPlaceholder.size();
        }
        if (count % 2 != 0) title.remove(title.lastIndexOf(kPlaceholder, index - 1), kPlaceholder.size());
        index = title.indexOf(kPlaceholder, index);
    }
    title.replace(kPlaceholder + kPlaceholder, kPlaceholder);
    return title;
}

QString MenuItemText(const QString& name)
{
    QString text = name;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

QString FileNameOf(const QString& name)
{
    QString file = name;
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    return file;
}

} // namespace kv
