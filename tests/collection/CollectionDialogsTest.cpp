// The standard dialogs behind the collection window's questions: a yes/no question puts its own captions
// on its buttons and answers by the button pressed.
#include "CollectionTestSupport.h"

#include "collection/CollectionDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace kv {
namespace {

// What a question box showed, read while it waits for an answer.
struct SeenBox {
    QString text;
    QString informativeText;
    QStringList captions;
    QString defaultCaption;
    QString escapeCaption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

QMessageBox* OpenBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible())
            return box;
    return nullptr;
}

// Asks, records the box once it is up, and presses the button that `press` picks (by caption).
bool AskAndAnswer(const CollectionDialogs::ConfirmButtons* buttons, const QString& pressCaption, SeenBox& seen)
{
    QtCollectionDialogs dialogs;
    bool answered = false;
    std::function<void()> poll = [&] {
        QMessageBox* box = OpenBox();
        if (box == nullptr) {
            QTimer::singleShot(5, poll);
            return;
        }
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        for (QAbstractButton* b : box->buttons())
            seen.captions << b->text();
        seen.captions.sort();
        seen.defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
        seen.escapeCaption = box->escapeButton() ? box->escapeButton()->text() : QString();
        seen.icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == pressCaption) {
                answered = true;
                b->click();
                return;
            }
        box->reject();
    };
    QTimer::singleShot(0, poll);
    const bool result = buttons ? dialogs.confirm(nullptr, QStringLiteral("Question?"), QStringLiteral("Why."), *buttons)
                                : dialogs.confirm(nullptr, QStringLiteral("Question?"), QStringLiteral("Why."));
    EXPECT_TRUE(answered) << "no button captioned " << pressCaption.toStdString();
    return result;
}

TEST(QtCollectionDialogsTest, ConfirmShowsTheGivenCaptionsAndAnswersByTheButtonPressed)
{
    test::EnsureApplication();
    CollectionDialogs::ConfirmButtons deleting;
    deleting.accept = QStringLiteral("Delete");
    deleting.reject = QStringLiteral("Cancel");
    deleting.acceptIsDefault = true;
    deleting.caution = true;

    SeenBox seen;
    EXPECT_TRUE(AskAndAnswer(&deleting, QStringLiteral("Delete"), seen));
    EXPECT_EQ(seen.text, "Question?");
    EXPECT_EQ(seen.informativeText, "Why.");
    EXPECT_EQ(seen.captions, (QStringList{"Cancel", "Delete"})) << "exactly the two buttons asked for";
    EXPECT_EQ(seen.defaultCaption, "Delete");
    EXPECT_EQ(seen.escapeCaption, "Cancel");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);

    SeenBox cancelled;
    EXPECT_FALSE(AskAndAnswer(&deleting, QStringLiteral("Cancel"), cancelled));

    // Without captions of its own a question offers Yes and No, No the default.
    SeenBox plain;
    EXPECT_TRUE(AskAndAnswer(nullptr, QStringLiteral("Yes"), plain));
    EXPECT_EQ(plain.captions, (QStringList{"No", "Yes"}));
    EXPECT_EQ(plain.defaultCaption, "No");
    EXPECT_EQ(plain.icon, QMessageBox::Question);
    SeenBox refused;
    EXPECT_FALSE(AskAndAnswer(nullptr, QStringLiteral("No"), refused));
}

} // namespace
} // namespace kv
