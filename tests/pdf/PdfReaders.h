#pragma once
// Real PDF readers for the writer's tests: poppler's pdftotext and pdftoppm, and qpdf.
#include "pdf/gPDF.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace kv::test {

struct ToolResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Painting text needs the fonts of a GUI application.
inline void EnsureGuiApplication()
{
    if (QGuiApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "test_pdf";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

inline ToolResult RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    ToolResult r;
    if (!p.waitForStarted(10000)) {
        r.err = program + QStringLiteral(" could not be started");
        return r;
    }
    p.waitForFinished(60000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A document written to a file in a folder of its own, read back with the readers.
class WrittenPdf {
public:
    explicit WrittenPdf(gPDF& pdf, const QString& name = QStringLiteral("doc.pdf"))
        : path_(dir_.filePath(name))
    {
        const auto error = pdf.Output(path_);
        ok_ = !error.has_value();
        if (error) error_ = *error;
    }
    bool ok() const { return ok_; }
    const QString& error() const { return error_; }
    const QString& path() const { return path_; }
    QString dir() const { return dir_.path(); }

    // Text of one page (from 1) in reading layout, or of every page.
    QString text(int page = 0, bool layout = false) const
    {
        QStringList args;
        if (layout) args << QStringLiteral("-layout");
        if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
        args << path_ << QStringLiteral("-");
        return RunTool(QStringLiteral("pdftotext"), args).out;
    }
    // One page (from 1) rendered by poppler at the resolution.
    QImage render(int page, int dpi) const
    {
        const QString prefix = dir_.filePath(QStringLiteral("page%1_%2").arg(page).arg(dpi));
        RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                              QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                              QString::number(page), QStringLiteral("-singlefile"), path_, prefix});
        return QImage(prefix + QStringLiteral(".png"));
    }
    ToolResult qpdfCheck() const { return RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path_}); }
    QString qpdfJson() const
    {
        return RunTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), path_}).out;
    }
    int pages() const
    {
        const ToolResult r = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path_});
        return r.out.trimmed().toInt();
    }

private:
    QTemporaryDir dir_;
    QString path_;
    bool ok_ = false;
    QString error_;
};

} // namespace kv::test
