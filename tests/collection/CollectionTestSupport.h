#pragma once
// Shared fixtures of the collection window tests: the test program's QApplication, scripted dialogs and
// small specimens.
#include "collection/CollectionDialogs.h"
#include "collection/SpectrumGraph.h"
#include "graph/widgets/Graph2DView.h"
#include "model/Specimen.h"
#include "TestApplication.h"

#include <QApplication>
#include <QRgb>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv::test {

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
    // Every yes/no question as it was put.
    struct Confirmation {
        QString message;
        QString explanation;
        ConfirmButtons buttons;
    };
    std::vector<Confirmation> confirmations;
    using CollectionDialogs::confirm;
    bool confirm(QWidget*, const QString& message, const QString& explanation, const ConfirmButtons& buttons) override
    {
        prompts.push_back(message);
        confirmations.push_back({message, explanation, buttons});
        if (confirmAnswers.empty())
            return false;
        const bool b = confirmAnswers.front();
        confirmAnswers.pop_front();
        return b;
    }
    void showMessage(QWidget*, const QString& message) override { messages.push_back(message); }
    // Save Graph: answers in turn (none left cancels), with the names proposed.
    std::deque<GraphPictureTarget> pictureAnswers;
    std::vector<QString> proposedPictureNames;
    std::optional<GraphPictureTarget> chooseGraphPictureFile(QWidget*, const QString& proposedName) override
    {
        proposedPictureNames.push_back(proposedName);
        if (pictureAnswers.empty())
            return std::nullopt;
        const GraphPictureTarget answer = pictureAnswers.front();
        pictureAnswers.pop_front();
        return answer;
    }
    // Page Setup: answers in turn (nothing, or none left, cancels).
    std::deque<std::optional<QPageLayout>> pageSetupAnswers;
    int pageSetups = 0;
    std::optional<QPageLayout> pageSetup(QWidget*) override
    {
        ++pageSetups;
        if (pageSetupAnswers.empty())
            return std::nullopt;
        const std::optional<QPageLayout> answer = pageSetupAnswers.front();
        pageSetupAnswers.pop_front();
        return answer;
    }
    // Print: the graphs handed over, in order.
    std::vector<const Graph2DView*> printed;
    void printGraph(QWidget*, Graph2DView& graph) override { printed.push_back(&graph); }
};

// Graph rows with every specimen selected, in the given order.
std::vector<ListedSpecimen> AllSelected(const std::vector<std::shared_ptr<Specimen>>& specimens);

// The pixel of a rendered graph's offscreen picture at a data value (x, y).
QRgb PixelAt(const Graph2D& graph, double x, double y);

// A specimen sampled every 10 nm from 380 to 780 nm (41 values), value(wavelength) at each sample.
std::shared_ptr<Specimen> Sampled10nm(const std::string& id, SpectrumType type,
                                      const std::function<double(double)>& value);

// A reflective specimen sampled every 10 nm from 380 to 780 nm, flat at the given level.
std::shared_ptr<Specimen> FlatSpecimen(const std::string& id, double level,
                                       SpectrumType type = SpectrumType::Reflective);

// The version code a collection file starts with (big-endian Int16), or -1.
int FileVersion(const QString& path);
QByteArray FileBytes(const QString& path);

} // namespace kv::test
