#pragma once
// Mime data that count what is asked of them, as the window system's clipboard would put it to the program
// that owns it: every question about what they hold (their list of formats, whether they hold one) and every
// read of a form's data. Each of these is a request that waits on the owner, for Qt's clipboard timeout when
// the owner does not answer.
#include <QMimeData>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>

namespace kv::test {

struct MimeQuestions {
    int questions = 0;            // formats() and hasFormat()
    int reads = 0;                // data of a form
    int questionsBeforeRead = -1; // the questions asked before the first read; -1 while nothing was read

    int all() const { return questions + reads; }
};

class CountedMime : public QMimeData {
public:
    explicit CountedMime(std::shared_ptr<MimeQuestions> asked) : asked_(std::move(asked)) {}

    // As an owner that has stopped answering looks through Qt: no formats, no data.
    void stopAnswering() { answers_ = false; }
    // As one that stopped after Qt had its list of formats, which Qt's clipboard on X keeps for as long as
    // the owner holds the clipboard: the formats it gave, and no data.
    void stopAnsweringReads() { reads_ = false; }

    bool hasFormat(const QString& format) const override
    {
        ++asked_->questions;
        return answers_ && QMimeData::formats().contains(format);
    }
    QStringList formats() const override
    {
        ++asked_->questions;
        return answers_ ? QMimeData::formats() : QStringList();
    }

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override
    {
        if (asked_->questionsBeforeRead < 0)
            asked_->questionsBeforeRead = asked_->questions;
        ++asked_->reads;
        return answers_ && reads_ ? QMimeData::retrieveData(format, type) : QVariant();
    }

private:
    std::shared_ptr<MimeQuestions> asked_;
    bool answers_ = true;
    bool reads_ = true;
};

} // namespace kv::test
