// The slow link that tests and benchmarks put between the program and a private server: it must
// count the turns a statement makes and hold each one for its delay, or a test that finds "no
// turn" on a step would prove nothing; and holding and cutting must do what a stalled or pulled
// cable does.
#include "data/Database.h"
#include "support/FbServer.h"
#include "support/Fixture.h"
#include "support/SlowLink.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

class SlowLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!FbServer::available())
            GTEST_SKIP() << "needs firebird3.0-server (scripts/deps.sh)";
        bank.group(1, QStringLiteral("Znaki"), 1, 0);
        bank.question(101, "R", 1, QStringLiteral("A"));
        bank.finish();
        server = std::make_unique<FbServer>();
    }

    db::ConnectionSettings through(const SlowLink& link) const
    {
        QString location = server->location(bank.path());
        location.replace(QStringLiteral("/%1:").arg(server->port()), QStringLiteral("/%1:").arg(link.port()));
        return {location, QStringLiteral("SYSDBA"), server->password()};
    }

    static int countQuestions(const db::ConnectionSettings& login)
    {
        db::Database database(login);
        db::Query q(database);
        q.setSql({QStringLiteral("select count(*) as n from pytania")});
        q.open();
        return q.asInteger(QStringLiteral("N"));
    }

    TempBank bank;
    std::unique_ptr<FbServer> server;
};

TEST_F(SlowLinkTest, CountsEveryTurnAndHoldsEachForItsDelay)
{
    SlowLink link(server->port(), 40ms);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(countQuestions(through(link)), 1);
    const int turns = link.turns();
    EXPECT_GE(turns, 4) << "a connection, a statement and its rows take several turns";
    // A lower bound only (a slow machine can only take longer); the client's last word, the
    // goodbye, is not waited for.
    EXPECT_GE(clock.elapsed(), (turns - 1) * 40);

    link.resetTurns();
    EXPECT_EQ(link.turns(), 0);
}

TEST_F(SlowLinkTest, HeldTrafficWaitsAndACutConnectionIsMadeAgain)
{
    SlowLink link(server->port(), 0ms);
    const db::ConnectionSettings login = through(link);
    db::Database database(login);
    db::Query q(database);
    q.setSql({QStringLiteral("select count(*) as n from pytania")});
    q.open();  // connected before the link is held

    link.hold(true);
    std::atomic<bool> done = false;
    std::thread reader([&] {
        db::Query again(database);
        again.setSql({QStringLiteral("select pyt_id from pytania")});
        again.open();
        done = true;
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(done) << "nothing may pass a held link";
    link.hold(false);
    reader.join();
    EXPECT_TRUE(done);

    // The connection the statements used is gone; the next statement finds that out and
    // connects again, through the link.
    ASSERT_EQ(link.connections(), 1);
    link.cutAll();
    db::Query after(database);
    after.setSql({QStringLiteral("select pyt_id from pytania")});
    after.open();
    EXPECT_EQ(link.connections(), 2);
}

}  // namespace
