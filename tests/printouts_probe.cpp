// Prints the class analysis and a paper test on the default printer as the teacher's screen
// will, for scripts/paper_print.sh: a class of 24 whose exams are drawn from the bank at BANK
// with answers made up by a fixed rule, analysed for the day; then two variants of a bicycle
// card test and two of a moped card test. Each printout is also kept as a PDF in OUTDIR
// (analiza.pdf, test-rowerowa.pdf, test-motorowerowa.pdf). Prints every message, one
// "message=" a line.
#include "app/AppInit.h"
#include "data/FbEngine.h"
#include "data/QuestionSource.h"
#include "exam/Draw.h"
#include "exam/Rules.h"
#include "printout/PaperTest.h"
#include "screens/AnalysisPrint.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <random>

namespace {

void say(const QStringList& lines)
{
    for (const QString& line : lines)
        std::printf("message=%s\n", qPrintable(QString(line).replace(u'\n', u' ')));
}

// A class's day: each pupil's bicycle exam as the draw gives it, each question answered wrong
// more often in some categories than in others, mostly with the letter after the right one.
std::vector<school::AnalysedExam> classDay(exam::Draw& draw, db::QuestionSource& bank, std::mt19937& random)
{
    std::vector<school::AnalysedExam> out;
    std::uniform_real_distribution<double> chance(0, 1);
    for (int pupil = 1; pupil <= 24; ++pupil) {
        school::AnalysedExam e;
        e.pupil = QStringLiteral("uczeń %1").arg(pupil);
        e.when = QDateTime(QDate(2026, 6, 1), QTime(9, pupil));
        for (const exam::DrawnQuestion& q : draw(exam::Card::Bicycle).questions) {
            const int group = bank.question(q.pytId).groupId;
            QString given = q.correct;
            if (chance(random) < 0.06 * (group % 8))
                given = chance(random) < 0.2 ? QString() : rules::letter((q.correct.at(0).unicode() - 'A' + 1) % 3);
            e.answers.push_back({q.pytId, given, q.correct});
        }
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    db::prepareEngine();
    QApplication app(argc, argv);
    trasolin::initApplication();
    if (argc != 3) {
        std::fprintf(stderr, "usage: printouts_probe BANK OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    db::QuestionSource bank({QString::fromLocal8Bit(argv[1]), QStringLiteral("sysdba"), QStringLiteral("quillmoss")});
    exam::Draw draw(bank.database());
    std::mt19937 random(38);
    draw.setGenerator(&random);

    const school::ClassAnalysis analysis =
        school::analyse(classDay(draw, bank, random), bank.categoryNames(), QDate(2026, 6, 1), QDate(2026, 6, 1));
    QHash<int, QString> texts;
    for (const db::Question& q : bank.everyQuestion())
        texts.insert(q.id, q.text);
    say(printout::printAndKeep(screens::analysisPrintout({{QStringLiteral("4a"), analysis}}, texts),
                               out.filePath(QStringLiteral("analiza.pdf"))));

    for (const exam::Card card : {exam::Card::Bicycle, exam::Card::Moped})
        say(printout::printAndKeep(printout::paperTestPrintout(printout::drawPaperTest(draw, bank, card, 2)),
                                   out.filePath(QStringLiteral("test-%1.pdf").arg(exam::cardWord(card)))));
    return 0;
}
