// k57ctl with a workshop's journal server: what one PC did is seen and
// restored at another, a push killed half-way is finished by the next sync
// without doubles, and a server that cannot be reached costs one try and
// an exit code only where the command is the sync itself.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>

#include "CtlProcess.h"
#include "Journal.h"
#include "PgConnection.h"
#include "PgTestServer.h"
#include "SimulatedUnits.h"

using k57::JournalEntry;
using k57::JournalOperation;
using k57::test::PgTestDatabase;

namespace {

const char kServerUnitSettings[] = "MicLevel=10\nNameBT=\xCB\xE0\xE4\xE0\n";

class JournalServerCtlTest : public k57::test::SimulatedUnits {
  protected:
    void SetUp() override {
        if (!db_.available()) {
            GTEST_SKIP() << db_.skipReason();
        }
        k57::StoredPort::Write("COM5");
        // The administrator makes the journal; the PCs log in as technicians.
        k57::test::CtlRun init = Ctl({"journal", "init-server", QString::fromStdString(db_.uri())});
        ASSERT_EQ(init.code, 0) << init.err.toStdString();
        std::string login = db_.Role("bench");
        ASSERT_EQ(db_.CreateLogin(login, "secret-pw", "k57_technician"), "");
        server_ = QString::fromStdString(db_.UriAs(login, "secret-pw"));
        qputenv("K57_JOURNAL_SERVER", server_.toUtf8());
        AtPc("A");
    }
    void TearDown() override {
        qunsetenv("K57_JOURNAL_SERVER");
        qunsetenv("K57_PC_NAME");
    }

    // The data folder, so the journal, of one PC.
    void AtPc(const QString& pc) {
        QString folder = QString::fromStdString(dir_.path()) + "/" + pc;
        qputenv("K57_DATA_DIR", folder.toUtf8());
        qputenv("K57_PC_NAME", ("PC-" + pc).toUtf8());
    }
    k57::test::CtlRun Ctl(const QStringList& args) { return k57::test::RunCtl(args, settings_); }
    static QJsonObject Json(const k57::test::CtlRun& run) {
        return QJsonDocument::fromJson(run.out.toUtf8()).object();
    }
    long long OnServer(const char* what = "count(*)") {
        return std::stoll(db_.Row(std::string("SELECT ") + what + " FROM k57.entries")[0]);
    }

    PgTestDatabase db_;
    QString server_;
    k57::test::TempDir dir_;
};

TEST_F(JournalServerCtlTest, ABackupMadeAtOnePcIsSeenAndRestoredAtAnother) {
    k57::sim::UnitOptions options;
    options.serial = 4242;
    options.settings = kServerUnitSettings;
    options.resetSettingsOnFirmware = true;
    k57::sim::Unit& unit = Plug(5, options);
    // PC A updates the firmware, which empties the settings, and does not
    // restore them.
    k57::test::CtlRun update = Ctl({"update", "firmware", "--yes"});
    ASSERT_EQ(update.code, 0) << update.err.toStdString();
    EXPECT_EQ(unit.settings(), "");
    EXPECT_EQ(OnServer(), 3);  // backup, update, read: pushed after the command

    // The unit comes to PC B, whose journal has never seen it.
    AtPc("B");
    k57::test::CtlRun history = Ctl({"--json", "history", "4242"});
    ASSERT_EQ(history.code, 0) << history.err.toStdString();
    QJsonArray entries = Json(history)["entries"].toArray();
    ASSERT_EQ(entries.size(), 3);
    QJsonObject backup = entries[0].toObject();
    EXPECT_EQ(backup["operation"].toString(), "backup");
    EXPECT_EQ(backup["pc"].toString(), "PC-A");
    EXPECT_TRUE(backup["fromServer"].toBool());
    k57::test::CtlRun text = Ctl({"history", "4242"});
    EXPECT_TRUE(text.out.contains("[at PC-A]")) << text.out.toStdString();

    QString id = QString::number(backup["id"].toInteger());
    k57::test::CtlRun restore = Ctl({"restore", id, "--yes"});
    ASSERT_EQ(restore.code, 0) << restore.err.toStdString();
    EXPECT_EQ(unit.settings(), kServerUnitSettings);
    // B's restore is on the server too, and A sees it at its next sync.
    EXPECT_EQ(OnServer(), 5);  // and B's identify and restore
    AtPc("A");
    ASSERT_EQ(Ctl({"journal", "sync"}).code, 0);
    k57::test::CtlRun atA = Ctl({"--json", "history", "4242"});
    QJsonArray seenAtA = Json(atA)["entries"].toArray();
    ASSERT_EQ(seenAtA.size(), 5);
    EXPECT_EQ(seenAtA.last().toObject()["operation"].toString(), "restore");
    EXPECT_EQ(seenAtA.last().toObject()["pc"].toString(), "PC-B");
}

TEST_F(JournalServerCtlTest, APushKilledMidTransactionIsFinishedByTheNextSyncWithoutDoubles) {
    constexpr int kEntries = 1500;
    {
        k57::Journal journal;
        for (int n = 0; n < kEntries; ++n) {
            JournalEntry entry;
            entry.serial = 9;
            entry.operation = JournalOperation::Identify;
            entry.detail = std::to_string(n);
            ASSERT_NE(journal.Record(entry), 0);
        }
    }
    // The test holds the lock every push takes inside its transaction, so
    // the push is caught half-way, its transaction open, for certain.
    k57::PgConnection holder;
    ASSERT_TRUE(holder.Connect(db_.uri(), 10000)) << holder.error();
    ASSERT_TRUE(holder.Run("SELECT pg_advisory_lock(57001)")) << holder.error();
    QProcess push;
    push.start(K57CTL_PATH, {"journal", "sync"});
    ASSERT_TRUE(push.waitForStarted());
    ASSERT_TRUE(k57::test::WaitUntil(
        [&] {
            return holder
                       .Exec(
                           "SELECT count(*) FROM pg_stat_activity WHERE datname = "
                           "current_database() AND application_name = 'k57tool' AND "
                           "wait_event_type = 'Lock' AND xact_start IS NOT NULL")
                       .Text(0, 0) == "1";
        },
        60000));
    ::kill(pid_t(push.processId()), SIGKILL);
    push.waitForFinished();
    ASSERT_TRUE(holder.Run("SELECT pg_advisory_unlock(57001)"));
    EXPECT_EQ(OnServer(), 0);

    k57::test::CtlRun sync = Ctl({"journal", "sync"});
    ASSERT_EQ(sync.code, 0) << sync.err.toStdString();
    EXPECT_EQ(OnServer(), kEntries);
    EXPECT_EQ(OnServer("count(DISTINCT uuid)"), kEntries);
    QJsonObject status = Json(Ctl({"--json", "journal", "status"}));
    EXPECT_EQ(status["queued"].toInteger(), 0);
}

TEST_F(JournalServerCtlTest, AnUnreachableServerCostsOneTryTheSyncSaysSoAndNothingIsLost) {
    k57::sim::UnitOptions options;
    options.settings = kServerUnitSettings;
    Plug(5, options);
    // Nothing listens on port 1.
    qputenv("K57_JOURNAL_SERVER", "postgresql://bench:secret-pw@127.0.0.1:1/k57");
    k57::test::CtlRun first = Ctl({"settings", "read"});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains("the journal server 127.0.0.1:1/k57 cannot be reached"))
        << first.err.toStdString();
    EXPECT_TRUE(first.err.contains("1 entry waits to be pushed")) << first.err.toStdString();
    // Within the minute, the next command does not try again.
    k57::test::CtlRun second = Ctl({"settings", "read"});
    ASSERT_EQ(second.code, 0);
    EXPECT_FALSE(second.err.contains("journal server")) << second.err.toStdString();

    k57::test::CtlRun sync = Ctl({"journal", "sync"});
    EXPECT_EQ(sync.code, 6);
    EXPECT_TRUE(sync.err.contains("cannot be reached (")) << sync.err.toStdString();
    k57::test::CtlRun status = Ctl({"--json", "journal", "status"});
    ASSERT_EQ(status.code, 0);
    EXPECT_FALSE(status.out.contains("secret-pw"));
    QJsonObject json = Json(status);
    EXPECT_EQ(json["server"].toString(), "127.0.0.1:1/k57");
    EXPECT_EQ(json["queued"].toInteger(), 2);
    EXPECT_EQ(json["source"].toString(), "environment");
    EXPECT_FALSE(json["problem"].toString().isEmpty());
    EXPECT_TRUE(json["last_push"].isNull());

    // The server is back: one sync sends both.
    qputenv("K57_JOURNAL_SERVER", server_.toUtf8());
    k57::test::CtlRun back = Ctl({"journal", "sync"});
    ASSERT_EQ(back.code, 0) << back.err.toStdString();
    EXPECT_TRUE(back.out.contains("pushed 2, pulled 0; nothing waits")) << back.out.toStdString();
    EXPECT_EQ(OnServer(), 2);
    json = Json(Ctl({"--json", "journal", "status"}));
    EXPECT_EQ(json["queued"].toInteger(), 0);
    EXPECT_FALSE(json["last_push"].toString().isEmpty());
    EXPECT_TRUE(json["problem"].isNull());
}

TEST_F(JournalServerCtlTest, ConnectStoresTheServerForLaterRunsAndDisconnectForgetsIt) {
    qunsetenv("K57_JOURNAL_SERVER");
    EXPECT_EQ(Ctl({"journal", "sync"}).code, 1);  // none set
    k57::test::CtlRun connect = Ctl({"journal", "connect", server_});
    ASSERT_EQ(connect.code, 0) << connect.err.toStdString();
    EXPECT_TRUE(connect.err.contains("the server answers")) << connect.err.toStdString();
    EXPECT_FALSE(connect.err.contains("secret-pw"));
    QJsonObject status = Json(Ctl({"--json", "journal", "status"}));
    EXPECT_EQ(status["source"].toString(), "settings");
    EXPECT_EQ(Ctl({"journal", "sync"}).code, 0);
    EXPECT_EQ(Ctl({"journal", "connect", "host=127.0.0.1 port=1 dbname=k57"}).code, 6);
    EXPECT_EQ(Ctl({"journal", "connect", "postgresql://[bad"}).code, 1);
    ASSERT_EQ(Ctl({"journal", "disconnect"}).code, 0);
    EXPECT_TRUE(Json(Ctl({"--json", "journal", "status"}))["server"].isNull());
}

}  // namespace
