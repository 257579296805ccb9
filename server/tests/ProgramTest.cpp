/*
 * Runs the server as a separate process and judges it from outside, by exit codes, printed text,
 * files and HTTP answers. Commands that should end by themselves go through RunServerProgram,
 * while a server that should stay up is held in a Running, which waits for its port and hands out
 * clients. Such a server gets a signal and then Finish when its exit or its complete output
 * matters. Sign-ins take their PIN from the outbox file named on the command line. Several tests
 * open one database with two processes, in turn or at once, to see what was really stored.
 */
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "core/UserModel.h"
#include "Database.h"
#include "core/UserModelJson.h"
#include "support/Api.h"
#include "support/Engines.h"
#include "support/Outbox.h"
#include "support/ReadFile.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

namespace {

using namespace serversupport;
namespace fs = std::filesystem;

// A started driftline-server and a client of it.
struct Running {
  // The port is asked from the process, so process has to stay declared before port: members are
  // initialised in the order of declaration, whatever this list says. Tests check that the port is
  // above 0 before they use the server.
  Running(const std::vector<std::string>& arguments) : process(arguments), port(process.WaitUntilListening()) {}
  // Makes a new client at each call, so threads can each have their own connection.
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    client.set_tcp_nodelay(true);
    return client;
  }
  ServerProcess process;
  int port;
};

// Port 0 lets the system choose a free port, so servers can run side by side. The limit of PIN
// sends is raised because the tests' sign-ins come from one address, 40 of them in the damaged
// database test.
std::vector<std::string> ServeArguments(const std::string& database, const std::string& outbox) {
  return {"--listen", "127.0.0.1:0", "--database", database, "--sms-outbox", outbox, "--pin-sends-per-address", "1000"};
}

// Login and auth take separate clients so that the PIN can be asked of one server and spent at
// another. The outbox is read only after login has answered 200. Failures throw because the ASSERT
// macros need a function that returns void.
std::string SignInThrough(httplib::Client& login, httplib::Client& auth, const std::string& outbox,
                          const std::string& phone) {
  Answer sent = Call(login, "POST", "/api/v1/users/login", LoginBody(phone).dump());
  if (sent.status != 200) throw std::runtime_error("login: " + sent.text);
  Answer token = Call(auth, "POST", "/api/v1/auth", LoginBody(phone, PinFromOutbox(outbox, phone)).dump());
  if (token.status != 200) throw std::runtime_error("auth: " + token.text);
  return token.json["token"];
}

int StageOf(const std::string& record) { return driftline::UserModelJson::ReadText(record).stage; }

// How one command line must fail. The reason is a fragment of the error text, so a program that
// fails for some other cause does not pass.
struct Refusal {
  std::vector<std::string> arguments;
  const char* reason;  // in the message
  int code = 2;  // 1: a database that cannot be used
};

TEST(ServerProgram, EveryBadValueIsRefusedWithItsReason) {
  testsupport::TempDir folder;
  std::string readable = (folder.Path() / "readable-outbox").string();
  std::ofstream(readable) << "";
  // Set outright, because a strict umask could have created the file as 0600 already, and then the
  // outbox row would have nothing to refuse.
  chmod(readable.c_str(), 0644);
  std::string db = "sqlite:" + (folder.Path() / "server.db").string();
  const Refusal refusals[] = {
      {{"--listen", "127.0.0.1"}, "HOST:PORT"},
      {{"--listen", "127.0.0.1:70000"}, "0 to 65535"},
      {{"--listen", "127.0.0.1:-1"}, "0 to 65535"},
      {{"--listen", "127.0.0.1:80x"}, "0 to 65535"},
      {{"--listen", "example.com:9004"}, "IP address"},
      {{"--database", "mysql://x"}, "sqlite:PATH or postgresql://"},
      {{"--database", "sqlite:"}, "file path"},
      {{"--database", "sqlite:" + folder.Path().string()}, "not a regular file", 1},
      {{"--database", "postgresql://nobody@127.0.0.1:1/none"}, "cannot connect to PostgreSQL", 1},
      {{"--min-version", "1"}, "two to four numbers"},
      {{"--min-version", "1.2.3.4.5"}, "two to four numbers"},
      {{"--min-version", "1.x"}, "two to four numbers"},
      {{"--threads", "0"}, "--threads"},
      {{"--threads", "many"}, "--threads"},
      {{"--database-connections", "0"}, "--database-connections"},
      {{"--token-lifetime", "0"}, "--token-lifetime"},
      {{"--token-lifetime", "99999999999"}, "--token-lifetime"},
      {{"--pin-sends-per-address", "0"}, "--pin-sends-per-address"},
      {{"--trusted-proxy", "proxy.local"}, "an IP address"},
      {{"--sms-outbox", readable, "--database", db}, "0600"},
      {{"--sms-outbox", (folder.Path() / "no" / "outbox").string(), "--database", db}, "cannot write"},
      {{"--sms-webhook", "ftp://gateway", "--database", db}, "http:// or https://"},
      {{"--tls-cert", (folder.Path() / "missing.pem").string()}, "--tls-cert"},
      {{"--tls-cert", readable}, "go together"},
      {{"--product-catalogue", (folder.Path() / "missing.json").string()}, "--product-catalogue"},
      {{"--product-catalogue", readable, "--database", db}, "is not JSON with a \"packs\" list"},
      {{"--bogus"}, "--bogus"},
      {{"extra"}, "extra"},
      {{"revisions"}, "--phone"},
      {{"revisions", "--phone", "12345"}, "a dial code"},
      {{"restore", "--phone", "852-91234567"}, "--revision"},
      {{"restore", "--phone", "852-91234567", "--revision", "0"}, "--revision"},
      {{"--listen", "127.0.0.1:0", "revisions", "--phone", "852-91234567"}, "no server option"},
  };
  for (const Refusal& refusal : refusals) {
    std::string out;
    std::string err;
    int code = RunServerProgram(refusal.arguments, out, err);
    // Names the row by its first and last argument, as in "--threads many". The test for empty
    // comes first because back() on an empty vector is undefined.
    std::string shown = refusal.arguments.empty() ? "" : refusal.arguments[0] + " " + refusal.arguments.back();
    EXPECT_EQ(code, refusal.code) << shown << ": " << err;
    EXPECT_NE(err.find(refusal.reason), std::string::npos) << shown << ": " << err;
    // The refusal has to come before the program reports a port.
    EXPECT_EQ(out.find("listening"), std::string::npos) << shown;
  }
}

TEST(ServerProgram, HelpListsEveryOption) {
  std::string out;
  std::string err;
  ASSERT_EQ(RunServerProgram({"--help"}, out, err), 0) << err;
  // This list is kept by hand, so a new option is covered only once it is added here.
  for (const char* option :
       {"--listen", "--database", "--min-version", "--sms-outbox", "--sms-webhook", "--tls-cert", "--tls-key",
        "--threads", "--database-connections", "--token-lifetime", "--pin-sends-per-address", "--trusted-proxy",
        "revisions", "restore", "--phone", "--revision"}) {
    EXPECT_NE(out.find(option), std::string::npos) << option;
  }
}

TEST(ServerProgram, SigtermStopsItCleanlyWithAConnectionOpen) {
  testsupport::TempDir folder;
  Running server(
      ServeArguments("sqlite:" + (folder.Path() / "server.db").string(), (folder.Path() / "outbox").string()));
  ASSERT_GT(server.port, 0) << server.process.err;
  httplib::Client client = server.Client();
  // Keeps the connection open and idle after the answer, so that it is still there when SIGTERM
  // arrives.
  client.set_keep_alive(true);
  ASSERT_EQ(Call(client, "GET", "/api/v1/app/version/android").status, 200);
  server.process.Signal(SIGTERM);
  // The client outlives this call, so a server that waited for it to hang up would not end in
  // time.
  EXPECT_EQ(server.process.Finish(std::chrono::seconds(20)), 0) << server.process.err;
  EXPECT_NE(server.process.err.find("stopped"), std::string::npos) << server.process.err;
}

TEST(ServerProgram, APortThatIsTakenIsSaid) {
  testsupport::TempDir folder;
  Running first(ServeArguments("sqlite:" + (folder.Path() / "a.db").string(), (folder.Path() / "outbox").string()));
  ASSERT_GT(first.port, 0) << first.process.err;
  std::string out;
  std::string err;
  // The second server gets a database of its own, which leaves the port as the only thing the two
  // contend for.
  EXPECT_EQ(RunServerProgram({"--listen", "127.0.0.1:" + std::to_string(first.port), "--database",
                              "sqlite:" + (folder.Path() / "b.db").string()},
                             out, err),
            1);
  EXPECT_NE(err.find("the port is taken"), std::string::npos) << err;
}

// A file as it is; a copy of the damage it had.
std::string Bytes(const fs::path& path) { return testsupport::ReadFile(path); }

TEST(ServerProgram, ADamagedDatabaseIsRefusedAndLeftAsItWas) {
  testsupport::TempDir folder;
  fs::path good = folder.Path() / "good.db";
  {
    Running server(ServeArguments("sqlite:" + good.string(), (folder.Path() / "outbox").string()));
    ASSERT_GT(server.port, 0) << server.process.err;
    httplib::Client client = server.Client();
    // Forty accounts with records make the file large enough to damage in the middle. Adding p to
    // 1000 keeps the numbers equally long, from 852-91001000 to 852-91001039.
    for (int p = 0; p < 40; ++p) {
      std::string phone = "852-9100" + std::to_string(1000 + p);
      std::string token = SignInThrough(client, client, (folder.Path() / "outbox").string(), phone);
      ASSERT_EQ(Call(client, "PUT", "/api/v1/me", PlayedRecord(p * 10, "save" + std::to_string(p)), token).status, 200);
    }
    // Stopped in order before the file is read: with a write-ahead log, SQLite may hold recent
    // changes outside the main file until the last connection closes, and the copy would lack
    // them.
    server.process.Signal(SIGTERM);
    ASSERT_EQ(server.process.Finish(), 0) << server.process.err;
  }
  std::string whole = Bytes(good);
  // Guards the edits below: the zeroed range ends at byte 12288, and half of the file is still
  // more than 16 KiB.
  ASSERT_GT(whole.size(), 32'768u);
  std::string zeroedPage = whole;
  // With pages of 4096 bytes this is the third one. The header stays intact, so looking at the
  // start of the file is not enough to find the damage.
  std::fill(zeroedPage.begin() + 8192, zeroedPage.begin() + 12288, '\0');
  std::string badHeader = whole;
  // An SQLite file begins with a fixed text of 16 bytes. The replacement is 16 long too, so the
  // rest of the file keeps its place.
  badHeader.replace(0, 16, "not a database!!");
  struct Damage {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Damage damages[] = {
      {"garbage", std::string(20'000, 'x'), "is damaged"},
      {"half", whole.substr(0, whole.size() / 2), "is damaged"},
      {"a zeroed page", zeroedPage, "is damaged"},
      {"a wrong header", badHeader, "is damaged"},
  };
  for (const Damage& damage : damages) {
    fs::path path = folder.Path() / (std::string(damage.name) + ".db");
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // the program starts.
    std::ofstream(path, std::ios::binary) << damage.bytes;
    std::string out;
    std::string err;
    int code = RunServerProgram({"--listen", "127.0.0.1:0", "--database", "sqlite:" + path.string()}, out, err);
    EXPECT_EQ(code, 1) << damage.name << ": " << err;
    EXPECT_NE(err.find(damage.reason), std::string::npos) << damage.name << ": " << err;
    EXPECT_NE(err.find("left as it is"), std::string::npos) << damage.name << ": " << err;
    // Refusing is not enough: a repair or any other write would take away what could still be
    // recovered by hand.
    EXPECT_EQ(Bytes(path), damage.bytes) << damage.name << ": the damaged file was written";
    // A leftover log file would mean that the database had been opened for writing.
    EXPECT_FALSE(fs::exists(path.string() + "-wal")) << damage.name;
  }
}

TEST(ServerProgram, ADatabaseOfAnotherProgramIsRefused) {
  testsupport::TempDir folder;
  fs::path path = folder.Path() / "other.db";
  {
    // Makes a sound SQLite file whose only table is not the server's. The block closes it before
    // its bytes are read for the comparison.
    auto other = driftline::server::OpenDatabase("sqlite:" + path.string());
    other->Connect()->Run("CREATE TABLE invoices (id INTEGER PRIMARY KEY, total TEXT)");
  }
  std::string before = Bytes(path);
  std::string out;
  std::string err;
  EXPECT_EQ(RunServerProgram({"--database", "sqlite:" + path.string()}, out, err), 1);
  EXPECT_NE(err.find("another program"), std::string::npos) << err;
  EXPECT_EQ(Bytes(path), before);
}

// Keeps the database location and the outbox path rather than a server, so that a test can start
// several processes on them. The folder belongs to the fixture and so outlives the servers, which
// are locals of the test bodies.
class ServerProgramEngineTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string why;
    database = NewDatabase(GetParam(), folder.Path(), why);
    if (database.empty()) GTEST_SKIP() << "PostgreSQL cannot run here, so no test of it: " << why;
    outbox = (folder.Path() / "outbox").string();
  }
  testsupport::TempDir folder;
  std::string database;
  std::string outbox;
};

// Players upload as fast as they can; the server dies at a random moment. Every upload that
// was answered 200 is in the restarted server, and the database reads whole.
TEST_P(ServerProgramEngineTest, EveryAnsweredUploadSurvivesAKill) {
  constexpr int PLAYERS = 16;
  std::vector<std::string> tokens;
  // The highest stage answered 200 for each player, 0 for none. Each thread writes its own slot.
  // The size is fixed at the start because atomics cannot be moved, as a growing vector would
  // need.
  std::vector<std::atomic<int>> answered(PLAYERS);
  {
    Running server(ServeArguments(database, outbox));
    ASSERT_GT(server.port, 0) << server.process.err;
    httplib::Client client = server.Client();
    // Everyone is signed in before the first thread starts, so the threads only read tokens.
    for (int p = 0; p < PLAYERS; ++p)
      tokens.push_back(SignInThrough(client, client, outbox, "61-4100" + std::to_string(10000 + p)));
    std::atomic<bool> killed{false};
    std::vector<std::thread> players;
    for (int p = 0; p < PLAYERS; ++p) {
      players.emplace_back([&, p] {
        httplib::Client own = server.Client();
        // The stage rises with each upload, so the stage found later tells which upload was the
        // last one stored.
        for (int stage = 10; !killed; stage += 10) {
          Answer put = Call(own, "PUT", "/api/v1/me", PlayedRecord(stage, "storm" + std::to_string(p)), tokens[p]);
          if (put.status == 200) answered[p] = stage;
          // No HTTP answer has status 0, so it is taken to mean that the server is gone.
          if (put.status == 0) break;
        }
      });
    }
    // Waits 700 to 1199 ms depending on the process id, so that runs stop at different points: id
    // 12345 gives 700 + 345 = 1045 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(700 + getpid() % 500));
    // SIGKILL cannot be caught, so the server has no chance to finish or flush anything. The flag
    // is set only afterwards; set earlier, it could let the players stop before the kill and leave
    // no upload under way.
    server.process.Signal(SIGKILL);
    killed = true;
    // The threads hold references to locals of this block, so they must end before it does.
    for (auto& player : players) player.join();
    // Death by signal is reported the way a shell does it: 128 + 9 = 137.
    EXPECT_EQ(server.process.Finish(), 128 + SIGKILL);
  }
  Running again(ServeArguments(database, outbox));
  ASSERT_GT(again.port, 0) << again.process.err;
  httplib::Client client = again.Client();
  int uploads = 0;
  for (int p = 0; p < PLAYERS; ++p) {
    // Stages go up in tens, so an answered stage of 70 counts as seven uploads.
    uploads += answered[p] / 10;
    // The token was issued before the kill, so this also shows that sessions are kept in the
    // database.
    Answer me = Call(client, "GET", "/api/v1/me", "", tokens[p]);
    ASSERT_EQ(me.status, 200) << me.text;
    // At least, not exactly: the server may have stored one more upload and died before its answer
    // got out.
    EXPECT_GE(StageOf(me.text), answered[p]) << "player " << p << " lost an answered upload";
  }
  // With 16 players, more than 16 uploads means that at least one player got past the first.
  EXPECT_GT(uploads, PLAYERS) << "the storm was too short to show anything";
  if (GetParam() == "sqlite") {
    // SQLite answers this check with the single row "ok" when it finds no fault.
    auto check = driftline::server::OpenDatabase(database)->Connect()->Run("PRAGMA integrity_check");
    EXPECT_EQ(check.Text(0, 0), "ok");
  }
}

TEST_P(ServerProgramEngineTest, RevisionsAreListedAndOneIsRestored) {
  const std::string phone = "852-91234567";
  {
    Running server(ServeArguments(database, outbox));
    ASSERT_GT(server.port, 0) << server.process.err;
    httplib::Client client = server.Client();
    std::string token = SignInThrough(client, client, outbox, phone);
    ASSERT_EQ(Call(client, "PUT", "/api/v1/me", PlayedRecord(70, "firstphone000001"), token).status, 200);
    // Another save with a lower stage replaces the first, which must then be kept as a revision.
    // The stages 70 and 4 tell the two apart at the end.
    ASSERT_EQ(Call(client, "PUT", "/api/v1/me", PlayedRecord(4, "secondphone00001"), token).status, 200);
    server.process.Signal(SIGTERM);
    ASSERT_EQ(server.process.Finish(), 0);
  }
  std::string out;
  std::string err;
  ASSERT_EQ(RunServerProgram({"revisions", "--database", database, "--phone", phone}, out, err), 0) << err;
  EXPECT_NE(out.find("replaced"), std::string::npos) << out;
  EXPECT_NE(out.find("firstphone000001"), std::string::npos) << out;
  EXPECT_NE(out.find("1 revision kept"), std::string::npos) << out;
  // Takes the revision's number from the printed table: skip the first line, then the leading
  // spaces, then keep what stands before the next space. A second line of "  7  replaced" would
  // give "7".
  std::string number = out.substr(out.find('\n') + 1);
  number = number.substr(number.find_first_not_of(' '));
  number = number.substr(0, number.find(' '));

  // Well-formed requests for something that does not exist end with 1, while a missing or zero
  // --revision ends with 2 in the table of refusals above.
  EXPECT_EQ(RunServerProgram({"restore", "--database", database, "--phone", phone, "--revision", "999999"}, out, err),
            1);
  EXPECT_NE(err.find("no revision 999999"), std::string::npos) << err;
  EXPECT_EQ(RunServerProgram({"revisions", "--database", database, "--phone", "44-7700900123"}, out, err), 1);
  EXPECT_NE(err.find("no account"), std::string::npos) << err;
  ASSERT_EQ(RunServerProgram({"restore", "--database", database, "--phone", phone, "--revision", number}, out, err), 0)
      << err;

  Running server(ServeArguments(database, outbox));
  httplib::Client client = server.Client();
  std::string token = SignInThrough(client, client, outbox, phone);
  // Stage 70 is the first upload again, so the restored revision is what the player now reads.
  EXPECT_EQ(StageOf(Call(client, "GET", "/api/v1/me", "", token).text), 70);
}

TEST_P(ServerProgramEngineTest, NoTokenPinOrRecordReachesTheLog) {
  Running server(ServeArguments(database, outbox));
  ASSERT_GT(server.port, 0) << server.process.err;
  httplib::Client client = server.Client();
  const std::string phone = "852-91234567";
  std::string token = SignInThrough(client, client, outbox, phone);
  std::string pin = PinFromOutbox(outbox, phone);
  Call(client, "POST", "/api/v1/auth", LoginBody(phone, pin).dump());  // a spent PIN
  std::string record = PlayedRecord(12, "secretsave000001");
  Call(client, "PUT", "/api/v1/me", record, token);
  // The first 60 characters are broken JSON, so the message about a body that cannot be read is
  // covered too.
  Call(client, "PUT", "/api/v1/me", record.substr(0, 60), token);
  std::string refreshed = Call(client, "GET", "/api/v1/refresh_token", "", token).json["token"];
  // Stopped before the search, so that lines written during shutdown are searched as well.
  server.process.Signal(SIGTERM);
  ASSERT_EQ(server.process.Finish(), 0);
  // The save id stands in for the record: if the log quoted the body up to that field, the id
  // would be found.
  for (const std::string& secret : {token, refreshed, pin, std::string("secretsave000001")}) {
    EXPECT_EQ(server.process.err.find(secret), std::string::npos) << server.process.err;
    EXPECT_EQ(server.process.out.find(secret), std::string::npos) << server.process.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerProgramEngineTest, ENGINES);

// Several servers behind one load balancer: any of them answers any request of a player.
TEST(ServerProgramPostgres, TwoServersOnOneDatabaseServeTheSamePlayers) {
  testsupport::TempDir folder;
  std::string why;
  std::string database = NewDatabase("postgresql", folder.Path(), why);
  if (database.empty()) GTEST_SKIP() << "PostgreSQL cannot run here, so no test of it: " << why;
  std::string outbox = (folder.Path() / "outbox").string();
  Running first(ServeArguments(database, outbox));
  // Both servers write to one outbox, so a PIN is found whichever of them sent it.
  Running second(ServeArguments(database, outbox));
  ASSERT_GT(first.port, 0) << first.process.err;
  ASSERT_GT(second.port, 0) << second.process.err;
  httplib::Client a = first.Client();
  httplib::Client b = second.Client();

  const std::string phone = "852-91234567";
  std::string token = SignInThrough(a, b, outbox, phone);  // the PIN sent by one is checked by the other
  Answer put = Call(a, "PUT", "/api/v1/me", PlayedRecord(42, "sharedsave000001"), token);
  ASSERT_EQ(put.status, 200) << put.text;
  // Compares the full text, so the second server must return exactly what the first one stored.
  EXPECT_EQ(Call(b, "GET", "/api/v1/me", "", token).text, put.text);

  Answer refreshed = Call(b, "GET", "/api/v1/refresh_token", "", token);
  ASSERT_EQ(refreshed.status, 200);
  EXPECT_EQ(Call(a, "GET", "/api/v1/me", "", refreshed.json["token"]).text, put.text);

  // Tries of one PIN are counted together, whichever server hears them.
  const std::string other = "852-95556666";
  ASSERT_EQ(Call(a, "POST", "/api/v1/users/login", LoginBody(other).dump()).status, 200);
  std::string pin = PinFromOutbox(outbox, other);
  // A guess that cannot be right by chance: if the PIN is 000000, the guess is 000001.
  std::string wrong = pin == "000000" ? "000001" : "000000";
  // Tries 0, 2 and 4 go to b and tries 1 and 3 to a, so neither server hears all five by itself.
  for (int i = 0; i < 5; ++i) Call(i % 2 ? a : b, "POST", "/api/v1/auth", LoginBody(other, wrong).dump());
  // Even the right PIN is refused now, and by the server that heard only two of the wrong ones.
  EXPECT_EQ(Call(a, "POST", "/api/v1/auth", LoginBody(other, pin).dump()).status, 403);
}

}  // namespace
