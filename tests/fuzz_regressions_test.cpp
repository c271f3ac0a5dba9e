// Inputs kept by the fuzzing (fuzz/regressions/<target>/) and the broken seeds beside them,
// replayed on every test run: each once crashed or misled its target, or was made to.
#include "data/Jpeg.h"
#include "support/Fixture.h"
#include "ui/PictureBox.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QStringList Inputs(const QString& target)
{
    QStringList files;
    for (const QString& folder : {QStringLiteral("fuzz/regressions/"), QStringLiteral("fuzz/corpus/")}) {
        const QDir dir(QDir(sourceDir()).filePath(folder + target));
        for (const QString& name : dir.entryList(QDir::Files))
            files << dir.filePath(name);
    }
    return files;
}

// The picture box shows a whole picture inside its bounds or nothing; only JpegError comes out.
TEST(FuzzRegressions, JpegInputsLeaveThePictureBoxWholeOrEmpty)
{
    const QStringList files = Inputs(QStringLiteral("jpeg"));
    ASSERT_FALSE(files.isEmpty());
    ui::PictureBox box(nullptr, QRect(16, 16, 539, 400), ui::PictureBox::Fit::ProportionalCentred);
    QImage canvas(box.size(), QImage::Format_ARGB32_Premultiplied);
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bool failed = false;
        try {
            box.setJpeg(f.readAll());
        } catch (const db::JpegError& e) {
            failed = true;
            EXPECT_STRNE(e.what(), "");
        }
        EXPECT_EQ(box.hasPicture(), !failed);
        if (!failed) {
            EXPECT_TRUE(box.rect().contains(box.pictureRect()));
        }
        box.render(&canvas);
    }
}

}  // namespace
