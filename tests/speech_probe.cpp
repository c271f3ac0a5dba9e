// Reads through the program's own speaker for scripts/speech.sh: waits until it knows whether it
// can read, then (when it can) reads a question of the bank to the end, and starts a long text
// and stops it soon after it began. With PROBE_BANK naming a question bank it then opens the
// learning screen on it with that speaker, as the program does, presses R and, once the reading
// has begun, → (a move). Prints what it saw, one "key=value" a line; with PROBE_SINK naming the
// recording of the sound card the engine plays to, also how much each reading said.
// With --unanswered SOCKET it stands in for a speech-dispatcher that accepts connections on
// SOCKET and never answers, asks for the speaker and ends a moment later.
#include "app/AppInit.h"
#include "app/Run.h"
#include "data/FbEngine.h"
#include "exam/Exam.h"
#include "screens/LearningScreen.h"
#include "speech/Speaker.h"
#include "speech/SpokenText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

void print(const char* key, const QString& value)
{
    std::printf("%s=%s\n", key, qPrintable(value));
    std::fflush(stdout);
}

void print(const char* key, qint64 value)
{
    print(key, QString::number(value));
}

// Runs the event loop until done() or the hang guard; true when done. done() is asked every
// `poll` ms apart at least.
bool waitFor(const std::function<bool()>& done, int ms = 120000, int poll = 0)
{
    QElapsedTimer t, sincePoll;
    t.start();
    sincePoll.start();
    bool ok = done();
    QTimer tick;  // wakes the wait below at least this often
    tick.start(50);
    while (!ok && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (sincePoll.elapsed() >= poll) {
            sincePoll.restart();
            ok = done();
        }
    }
    return ok;
}

void settle(int ms)
{
    waitFor([] { return false; }, ms);
}

// The sink is a recording of a sound card that plays in real time (PROBE_SINK, 16-bit samples),
// silence included: it grows all the time, and what was said is where it is not silent.
qint64 sinkSize()
{
    const QString path = qEnvironmentVariable("PROBE_SINK");
    return path.isEmpty() ? 0 : QFile(path).size();
}

QByteArray sinkData(qint64 from)
{
    const QString path = qEnvironmentVariable("PROBE_SINK");
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly) || !f.seek(from & ~qint64(1)))
        return {};
    return f.readAll();
}

int sample(const QByteArray& data, qsizetype i)
{
    return qint16(quint8(data[i]) | quint8(data[i + 1]) << 8);
}

// Quieter than this is silence.
constexpr int kSilence = 64;
constexpr qint64 kBytesPerSecond = 2 * 22050;

// What was said since `from`: the bytes from its first sound to its last (0 for silence) and its
// loudest sample.
struct Audio {
    qint64 bytes = 0;
    int peak = 0;
};

Audio sinkSince(qint64 from)
{
    const QByteArray data = sinkData(from);
    Audio a;
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        const int level = std::abs(sample(data, i));
        a.peak = std::max(a.peak, level);
        if (level > kSilence) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    a.bytes = first < 0 ? 0 : last + 2 - first;
    return a;
}

// Something was said since `from`, and then nothing for `ms`: the reading is over (a pause
// between two words is far shorter).
bool saidAndSilentFor(qint64 from, int ms)
{
    const QByteArray data = sinkData(from);
    const qsizetype tail = ms * kBytesPerSecond / 1000;
    if (data.size() <= tail)
        return false;
    bool said = false, silentTail = true;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        const bool sound = std::abs(sample(data, i)) > kSilence;
        if (i < data.size() - tail)
            said = said || sound;
        else if (sound)
            silentTail = false;
    }
    return said && silentTail;
}

// A socket that takes connections (the system queues them) and never answers.
bool listenSilently(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 8) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Widgets only for the screen: a bare run must print nothing (the platform may).
    const QString bank = qEnvironmentVariable("PROBE_BANK");
    std::unique_ptr<QCoreApplication> app;
    if (bank.isEmpty()) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        db::prepareEngine();
        app = std::make_unique<QApplication>(argc, argv);
    }
    if (argc == 3 && qstrcmp(argv[1], "--unanswered") == 0) {
        if (!listenSilently(argv[2]))
            return 2;
        qputenv("SPEECHD_ADDRESS", QByteArray("unix_socket:") + argv[2]);
        const std::unique_ptr<speech::Speaker> speaker = speech::startSpeaker();
        settle(1000);
        print("available", speaker->available());
        return 0;  // the speaker, and the application with it, ends here
    }

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<speech::Speaker> machine = speech::startSpeaker();
    speech::Speaker& speaker = *machine;
    print("first_call_ms", clock.elapsed());
    bool known = false;
    QObject::connect(&speaker, &speech::Speaker::availabilityKnown, [&known] { known = true; });
    if (!waitFor([&] { return known; })) {
        print("known", 0);
        return 1;
    }
    print("known_ms", clock.elapsed());
    print("available", speaker.available());
    print("voice", speaker.voice());
    if (!speaker.available())
        return 0;

    bool started = false, ended = false;
    QObject::connect(&speaker, &speech::Speaker::speakingChanged, [&](bool now) { (now ? started : ended) = true; });

    // A question of the bank with its answers, as the question screens hand it over.
    const QString question = speech::spokenQuestion(
        QStringLiteral("Na drodze, na której wolno jechać szybciej niż 60 km/h, znak ostrzegawczy bez tabliczki "
                       "stoi przed miejscem niebezpiecznym w odległości:"),
        QStringLiteral("Od 150 m do 300 m."), QStringLiteral("Najwyżej 25 m."), QStringLiteral("Od 500 m do 1000 m."));
    print("question", question);
    qint64 before = sinkSize();
    speaker.say(question);
    print("question_started", waitFor([&] { return started; }));
    print("question_ended", waitFor([&] { return ended; }));
    print("speaking_after_end", speaker.speaking());
    waitFor([&] { return saidAndSilentFor(before, 1000); }, 30000, 200);
    const Audio read = sinkSince(before);
    print("question_bytes", read.bytes);
    print("question_peak", read.peak);

    // The same forty times over, stopped soon after it began.
    constexpr int kRepeats = 40;
    QStringList many;
    for (int i = 0; i < kRepeats; ++i)
        many << question;
    started = ended = false;
    before = sinkSize();
    speaker.say(many.join(u' '));
    print("long_started", waitFor([&] { return started; }));
    settle(300);
    QElapsedTimer sinceStop;
    sinceStop.start();
    speaker.stop();
    print("long_ended", waitFor([&] { return ended; }));
    print("stop_to_end_ms", sinceStop.elapsed());
    print("speaking_after_stop", speaker.speaking());
    settle(1000);
    print("long_bytes", sinkSince(before).bytes);
    print("long_full_bytes", read.bytes * kRepeats);

    if (!bank.isEmpty()) {
        // The learning screen with the run's speaker: R reads the first question, → moves on
        // and ends the reading (the setting to read every question is off).
        trasolin::initApplication();
        QTemporaryDir home;
        trasolin::Settings settings = trasolin::Settings::defaults();
        settings.databaseLocation = bank;
        {
            trasolin::Run run(settings, home.filePath(QStringLiteral("postepy.fdb")), std::move(machine));
            TfrmNauka screen(run.context(), exam::Card::Bicycle);
            screen.show();
            print("screen_button", screen.imgCzytaj->isVisible());
            auto press = [&](int key) {
                QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier), up(QEvent::KeyRelease, key, Qt::NoModifier);
                QApplication::sendEvent(&screen, &down);
                QApplication::sendEvent(&screen, &up);
            };
            started = ended = false;
            before = sinkSize();
            press(Qt::Key_R);
            print("screen_started", waitFor([&] { return started; }));
            settle(300);
            press(Qt::Key_Right);
            print("screen_ended", waitFor([&] { return ended; }));
            settle(300);
            const qint64 atEnd = sinkSize();
            print("screen_bytes", sinkSince(before).bytes);
            settle(1000);
            print("screen_bytes_after_move", sinkSince(atEnd).bytes);
            print("speaking_after_move", speaker.speaking());
            // The same question read to its end, for comparison: back to it (a move reads
            // nothing), R, and wait until the audio stops growing.
            press(Qt::Key_Left);
            settle(300);
            started = false;
            before = sinkSize();
            press(Qt::Key_R);
            waitFor([&] { return started; });
            waitFor([&] { return ended; });
            waitFor([&] { return saidAndSilentFor(before, 1000); }, 30000, 200);
            print("screen_full_bytes", sinkSince(before).bytes);
        }
        db::shutdownEngine();
    }
    return 0;
}
