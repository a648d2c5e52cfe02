#pragma once
// Where a test saves a picture made for a look by eye: the folder that KV_TEST_PICTURES names when it is
// set (kept), else a temporary folder of the test's own, removed with it, so that copies of the test at
// once write no common file and nothing is left behind.
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace kv::test {

class InspectionPictures {
public:
    QString path(const QString& name) const
    {
        const QString kept = qEnvironmentVariable("KV_TEST_PICTURES");
        return kept.isEmpty() ? dir_.filePath(name) : QDir(kept).filePath(name);
    }

private:
    QTemporaryDir dir_;
};

} // namespace kv::test
