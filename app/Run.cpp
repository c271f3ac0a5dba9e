#include "app/Run.h"

#include "school/Outbox.h"
#include "ui/Platform.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace trasolin {
namespace {

std::optional<school::PupilLink> classResultsOf(const Settings& settings)
{
    if (settings.resultsLocation.isEmpty())
        return std::nullopt;
    return school::PupilLink(school::pupilLogin(settings));
}

// A school server's bank has its copy on this computer; a file has none.
QString bankCopyOf(const Settings& settings)
{
    return db::isServerLocation(settings.databaseLocation) ? db::bankCopyPath(settings.databaseLocation) : QString();
}

}  // namespace

Run::Run(const Settings& settings, const QString& progressFile, std::unique_ptr<speech::Speaker> speaker)
    : settings_(settings),
      store_(progressFile),
      questions_(settings_.bankConnection(), bankCopyOf(settings_)),
      draw_(questions_),
      progress_(store_),
      speaker_(speaker ? std::move(speaker) : speech::silentSpeaker()),
      classResults_(classResultsOf(settings_)),
      context_{settings_, questions_, draw_, progress_, *speaker_, classResults_ ? &*classResults_ : nullptr},
      receiver_(std::make_unique<QObject>())
{
}

// A copy being written is given up rather than waited for: the next start writes it.
Run::~Run()
{
    stopChecking_ = true;
    if (checker_.joinable())
        checker_.join();
    waitForSending();
}

// The sender has a store and a link of its own: the store's file lock keeps its session apart
// from the screens' records, and a result that both send is kept once by the class database.
void Run::sendWaitingResults()
{
    if (!classResults_ || sender_.joinable())
        return;
    sender_ = std::thread([path = store_.path(), link = *classResults_]() mutable {
        try {
            progress::Store store(path);
            // A broken store set aside here is told on the screens' thread, as the screens' own is.
            store.setNoticeHandler([](const QString& text) {
                if (QCoreApplication* app = QCoreApplication::instance())
                    QMetaObject::invokeMethod(
                        app, [text] { ui::platform().message(text); }, Qt::QueuedConnection);
            });
            school::sendWaiting(store, link);
        } catch (...) {
            // Quietly: a store that cannot be read now keeps its results for the next chance.
        }
    });
}

void Run::waitForSending()
{
    if (sender_.joinable())
        sender_.join();
}

// The check has a connection of its own; its outcome is applied on the screens' thread, between
// two of their statements.
void Run::checkBankCopy()
{
    const QString copy = bankCopyOf(settings_);
    if (copy.isEmpty() || checker_.joinable())
        return;
    checker_ = std::thread([this, copy, login = settings_.bankConnection()] {
        const db::CopyCheck found = db::refreshBankCopy(login, copy, &stopChecking_);
        QMetaObject::invokeMethod(
            receiver_.get(),
            [this, found] {
                bankCheck_ = found;
                if (found == db::CopyCheck::Unreachable)
                    questions_.useCopy();
            },
            Qt::QueuedConnection);
    });
}

void Run::waitForBankCheck()
{
    if (checker_.joinable())
        checker_.join();
    QCoreApplication::sendPostedEvents(receiver_.get());
}

}  // namespace trasolin
