#include "support/Fixture.h"

#include "data/Jpeg.h"
#include "support/RecordingPlatform.h"
#include "support/RecordingSpeaker.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QWindow>

TempBank::TempBank(bank::TextColumns columns)
{
    path_ = QDir(dir_.path()).filePath(QStringLiteral("WERTOLA.FDB"));
    writer_ = std::make_unique<bank::BankWriter>(path_);
    writer_->createSchema(columns);
}

TempBank::~TempBank() = default;

void TempBank::finish(bool readOnly)
{
    writer_->finish(readOnly);
}

void TempBank::group(int grId, const QString& nazwa, std::optional<int> lpyt, int kat)
{
    writer_->addGroup({grId, nazwa, lpyt, kat});
}

void TempBank::question(int pytId, const QString& kat, std::optional<int> grId, const QString& ok, int status,
                        int zdjecieId)
{
    bank::QuestionRow q;
    q.pytId = pytId;
    q.kat = kat;
    q.grId = grId;
    q.tresc = QStringLiteral("Pytanie %1?").arg(pytId);
    q.odpA = QStringLiteral("Odpowiedź A%1.").arg(pytId);
    q.odpB = QStringLiteral("Odpowiedź B%1.").arg(pytId);
    q.odpC = QStringLiteral("Odpowiedź C%1.").arg(pytId);
    q.okA = ok.contains(u'A') ? 1 : 0;
    q.okB = ok.contains(u'B') ? 1 : 0;
    q.okC = ok.contains(u'C') ? 1 : 0;
    q.zdjecieId = zdjecieId;
    q.status = status;
    q.zrodlo = QStringLiteral("PoRD art. 1");
    writer_->addQuestion(q);
}

void TempBank::picture(int id, const QByteArray& jpeg)
{
    writer_->addPicture(id, jpeg);
}

namespace {

trasolin::Settings withLogin(trasolin::Settings s, const db::ConnectionSettings& login)
{
    s.databaseLocation = login.location;
    s.userName = login.userName;
    s.password = login.password;
    return s;
}

}  // namespace

TestRun::TestRun(const QString& databasePath, trasolin::Settings settings)
    : TestRun(db::ConnectionSettings{databasePath, QStringLiteral("sysdba"), QStringLiteral("quillmoss")},
              std::move(settings))
{
}

TestRun::TestRun(const db::ConnectionSettings& login, trasolin::Settings settings)
{
    auto speaker = std::make_unique<RecordingSpeaker>();
    speaker_ = speaker.get();
    run_ = std::make_unique<trasolin::Run>(withLogin(std::move(settings), login), progressFile(), std::move(speaker));
}

TestRun::~TestRun() = default;

QString TestRun::progressFile() const
{
    return dir_.filePath(QStringLiteral("postepy.fdb"));
}

namespace {

void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir src(from);
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isDir())
            copyTree(fi.filePath(), QDir(to).filePath(fi.fileName()));
        else
            QFile::copy(fi.filePath(), QDir(to).filePath(fi.fileName()));
    }
}

}  // namespace

ScopedRunFolder::ScopedRunFolder() : previous_(QDir::currentPath())
{
    copyTree(QDir(sourceDir()).filePath(QStringLiteral("assets/Grafika")),
             QDir(dir_.path()).filePath(QStringLiteral("Grafika")));
    QDir::setCurrent(dir_.path());
}

ScopedRunFolder::~ScopedRunFolder()
{
    QDir::setCurrent(previous_);
}

QByteArray makeJpeg(int width, int height, const QColor& color)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(color);
    return db::encodeJpeg(img);
}

QString sourceDir()
{
    const QString env = qEnvironmentVariable("TRASOLIN_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(TRASOLIN_TEST_SOURCE_DIR) : env;
}

QString shippedBank()
{
    return QStringLiteral(TRASOLIN_TEST_RUN_DIR "/baza/WERTOLA.FDB");
}

void TrasolinTest::SetUp()
{
    testPlatform() = RecordingPlatform{};
}

void clickAt(QWidget& form, QPoint pos)
{
    ASSERT_TRUE(form.isVisible());
    QWindow* window = form.windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseMove(window, pos);
    QTest::mouseClick(window, Qt::LeftButton, {}, pos);
}
