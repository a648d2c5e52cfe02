#pragma once
// Shared fixtures of the collection window tests: a QApplication made on first use, scripted dialogs and
// small specimens.
#include "collection/CollectionDialogs.h"
#include "collection/SpectrumGraph.h"
#include "model/Specimen.h"

#include <QApplication>
#include <QRgb>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv::test {

QApplication& App();

// Dialogs that answer from scripts and record what was asked.
class ScriptedDialogs : public CollectionDialogs {
public:
    std::deque<SaveTarget> saveAnswers; // an empty path cancels
    std::deque<SaveChoice> closeAnswers;
    std::deque<bool> confirmAnswers;
    std::vector<QString> messages;
    std::vector<QString> prompts;
    std::vector<QString> suggestedNames;
    int saveDialogs = 0;

    std::optional<SaveTarget> chooseSaveFile(QWidget*, const QString& suggestedName,
                                             const std::vector<CollectionFileKind>&) override;
    SaveChoice askSaveChanges(QWidget*, const QString& message, const QString&) override
    {
        prompts.push_back(message);
        if (closeAnswers.empty())
            return SaveChoice::Cancel;
        const SaveChoice c = closeAnswers.front();
        closeAnswers.pop_front();
        return c;
    }
    bool confirm(QWidget*, const QString& message, const QString&) override
    {
        prompts.push_back(message);
        if (confirmAnswers.empty())
            return false;
        const bool b = confirmAnswers.front();
        confirmAnswers.pop_front();
        return b;
    }
    void showMessage(QWidget*, const QString& message) override { messages.push_back(message); }
    std::optional<QString> chooseGraphPictureFile(QWidget*, const QString&) override { return std::nullopt; }
    bool pageSetup(QWidget*, QString&) override { return false; }
    void printGraph(QWidget*, Graph2D&, QString&) override {}
};

// Graph rows with every specimen selected, in the given order.
std::vector<ListedSpecimen> AllSelected(const std::vector<std::shared_ptr<Specimen>>& specimens);

// The pixel of a rendered graph's offscreen picture at a data value (x, y).
QRgb PixelAt(const Graph2D& graph, double x, double y);

// A reflective specimen sampled every 10 nm from 380 to 780 nm, flat at the given level (percent).
std::shared_ptr<Specimen> FlatSpecimen(const std::string& id, double level,
                                       SpectrumType type = SpectrumType::Reflective);

// The version code a collection file starts with (big-endian Int16), or -1.
int FileVersion(const QString& path);
QByteArray FileBytes(const QString& path);

} // namespace kv::test
