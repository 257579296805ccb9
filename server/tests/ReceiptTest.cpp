// Receipts of uploaded records: checked against the keys the account registered, credited
// once across every account, on both engines over real HTTP.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ReceiptLedger.h"
#include "core/UserModel.h"
#include "device/ReceiptSigner.h"
#include "support/Api.h"
#include "support/Engines.h"
#include "support/TempDir.h"
#include "support/TestServer.h"

namespace {

using namespace serversupport;
using driftline::PurchaseParams;
using driftline::server::ReceiptLedger;
using Json = nlohmann::ordered_json;

constexpr const char* PHONE = "852-91234567";
constexpr const char* OTHER_PHONE = "852-98765432";
constexpr const char* PACK = "driftline.gems_550";
constexpr const char* REMOVE_ADS = "driftline.remove_ads";
constexpr const char* KEYS_PATH = "/api/v1/me/receipt-keys";

// An order as the server accepts it; the tests spoil one field at a time. The orderId has to equal
// the receipt's TransactionID, so both are made from the same argument.
Json Order(const std::string& transactionId, const std::string& product = PACK) {
  return {{"orderId", transactionId},
          {"packageName", "driftline"},
          {"productId", product},
          {"purchaseTime", 1800000000000LL},
          {"purchaseState", 0},
          {"developerPayload", ""},
          {"purchaseToken", "0123456789abcdef0123456789abcdef"}};
}

// The payload goes in as text, and its "json" field is text once more. The signature therefore
// covers exact bytes, not a parsed object whose spacing or key order could change.
PurchaseParams WithPayload(const std::string& transactionId, const Json& payload) {
  return {"Driftline Test Store", transactionId, payload.dump()};
}

// One installation's key pair, making receipts as the local store writes them.
class Device {
 public:
  // A failed signer throws, which ends the test with the signer's own message instead of carrying
  // on with an empty key.
  std::string PublicKey() {
    std::string error;
    auto key = signer_.PublicKey(error);
    if (!key) throw std::runtime_error(error);
    return *key;
  }
  std::string Sign(const std::string& text) {
    std::string error;
    auto signature = signer_.Sign(text, error);
    if (!signature) throw std::runtime_error(error);
    return *signature;
  }
  // The order's text signed over exactly its bytes.
  PurchaseParams Signed(const std::string& transactionId, const Json& order) {
    std::string text = order.dump();
    return WithPayload(transactionId, {{"json", text}, {"signature", Sign(text)}});
  }
  // Apart from the id and the product the order is constant, so a second call with the same
  // arguments makes the same order text. Tests rely on this when they build a credited receipt
  // again.
  PurchaseParams Receipt(const std::string& transactionId, const std::string& product = PACK) {
    return Signed(transactionId, Order(transactionId, product));
  }

 private:
  // Must stay declared before signer_, whose initialiser uses the folder's path.
  testsupport::TempDir folder_;
  device::ReceiptSigner signer_{folder_.Path()};
};

// The claim that ads are removed is set apart from the receipts, so a test can make the claim
// without the purchase behind it.
std::string RecordWith(const std::vector<PurchaseParams>& receipts, int stage = 5, bool removesAds = false) {
  driftline::UserModel user = driftline::UserModel::FromJsonText("{}");
  user.stage = stage;
  user.unlocked_stage = stage;
  user.save_id = "receiptsave00001";
  user.can_skip_ads = removesAds;
  for (const PurchaseParams& receipt : receipts) user.AddReceipt(receipt);
  return user.ToJsonText();
}

class ServerReceiptTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The location is kept as a member because one test starts a second server on the same database.
  void SetUp() override {
    std::string why;
    location = NewDatabase(GetParam(), folder.Path(), why);
    if (location.empty()) GTEST_SKIP() << "PostgreSQL cannot run here, so no test of it: " << why;
    server = std::make_unique<TestServer>(location);
    client = std::make_unique<httplib::Client>(server->Client());
    token = SignIn(*server, *client, PHONE);
  }

  Answer Put(const std::string& body, const std::string& as) { return Call(*client, "PUT", "/api/v1/me", body, as); }
  Answer Register(const std::string& key, const std::string& as) {
    return Call(*client, "PUT", KEYS_PATH, Json{{"public_key", key}}.dump(), as);
  }
  int64_t AccountOf(const std::string& as) { return Call(*client, "GET", "/api/v1/me", "", as).json["id"]; }
  // Reads the ledger through the server's own pool instead of HTTP, so the tests see what was
  // stored and not what an answer claims.
  std::map<std::string, ReceiptLedger::Held> Credited(const std::string& as) {
    return ReceiptLedger(server->Store().Pool()).Credited(AccountOf(as));
  }
  // Gives -1 when the answer has no stage, as for an account that has not stored a record yet.
  int StoredStage(const std::string& as) {
    Answer me = Call(*client, "GET", "/api/v1/me", "", as);
    return me.json.value("stage", -1);
  }

  // Members are destroyed from the last to the first, so the client goes before the server and the
  // server before the folder with its files.
  testsupport::TempDir folder;
  std::string location;
  std::unique_ptr<TestServer> server;
  std::unique_ptr<httplib::Client> client;
  std::string token;
  Device device;
};

TEST_P(ServerReceiptTest, AReceiptSignedByARegisteredKeyIsCreditedOnceAndTheSameRecordAgainCreditsNothingNew) {
  ASSERT_EQ(Register(device.PublicKey(), token).status, 200);
  std::string record = RecordWith({device.Receipt("DLT.000000000000000000000001")});
  Answer first = Put(record, token);
  ASSERT_EQ(first.status, 200) << first.text;
  EXPECT_EQ(first.json["receipts"][0]["TransactionID"], "DLT.000000000000000000000001");
  // Kept for the comparison below, which covers the held values as well as the ids.
  auto credited = Credited(token);
  ASSERT_EQ(credited.size(), 1u);

  Answer again = Put(record, token);
  ASSERT_EQ(again.status, 200) << again.text;
  EXPECT_EQ(Credited(token), credited);

  // A second purchase on the same device adds one credit; the first stays as it was.
  Answer more = Put(RecordWith({device.Receipt("DLT.000000000000000000000001"),
                                device.Receipt("DLT.000000000000000000000002", REMOVE_ADS)},
                               6, true),
                    token);
  ASSERT_EQ(more.status, 200) << more.text;
  EXPECT_EQ(Credited(token).size(), 2u);
  // Should the first credit be missing, at() throws and the test fails.
  EXPECT_EQ(Credited(token).at("DLT.000000000000000000000001"), credited.at("DLT.000000000000000000000001"));
}

TEST_P(ServerReceiptTest, EachInstallationOfAnAccountRegistersItsOwnKey) {
  Device second;
  ASSERT_EQ(Register(device.PublicKey(), token).status, 200);
  Answer added = Register(second.PublicKey(), token);
  ASSERT_EQ(added.status, 200) << added.text;
  EXPECT_EQ(added.json["public_key"], second.PublicKey());
  EXPECT_EQ(Register(device.PublicKey(), token).status, 200) << "a key registered again changes nothing";
  // One record carries receipts of both devices, so each must be checked against all the account's
  // keys and not just the one registered last.
  Answer both = Put(
      RecordWith({device.Receipt("DLT.00000000000000000000000a"), second.Receipt("DLT.00000000000000000000000b")}),
      token);
  EXPECT_EQ(both.status, 200) << both.text;
  EXPECT_EQ(Credited(token).size(), 2u);
}

struct BadReceipt {
  const char* name;
  int status;
  // Receipts are made by a function because they need devices that exist only while the test runs.
  // The first device has its key registered with the account, the second does not.
  std::function<std::vector<PurchaseParams>(Device& registered, Device& stranger)> receipts;
  bool removesAds = false;
};

TEST_P(ServerReceiptTest, ABadReceiptRefusesTheWholeUploadAndCreditsNothing) {
  // Cases can share this id because none of them may credit it.
  const std::string id = "DLT.0000000000000000000000ff";
  // A receipt whose content is wrong gets 422, and one whose signature fits no key of the account
  // gets 403. Most of the orders with wrong content are properly signed, so the signature cannot
  // be what refuses them.
  const BadReceipt cases[] = {
      {"payload not JSON", 422,
       [&](Device&, Device&) {
         return std::vector{PurchaseParams{"S", id, "{not json"}};
       }},
      {"payload a list", 422,
       [&](Device&, Device&) {
         return std::vector{PurchaseParams{"S", id, "[1]"}};
       }},
      {"no signature", 422,
       [&](Device&, Device&) {
         return std::vector{WithPayload(id, {{"json", Order(id).dump()}})};
       }},
      {"order not an object", 422,
       [&](Device& d, Device&) {
         // The text 7 is valid JSON and rightly signed; only its kind is wrong.
         return std::vector{WithPayload(id, {{"json", "7"}, {"signature", d.Sign("7")}})};
       }},
      {"order nested too deep", 422,
       [&](Device& d, Device&) {
         // The brackets sit inside a string of the payload, so a depth limit on the uploaded
         // record does not see them. The order needs a limit of its own when it is parsed.
         std::string deep = std::string(5000, '[') + std::string(5000, ']');
         return std::vector{WithPayload(id, {{"json", deep}, {"signature", d.Sign(deep)}})};
       }},
      {"order without purchaseTime", 422,
       [&](Device& d, Device&) {
         Json order = Order(id);
         order.erase("purchaseTime");
         return std::vector{d.Signed(id, order)};
       }},
      {"orderId another TransactionID", 422,
       [&](Device& d, Device&) { return std::vector{d.Signed(id, Order("DLT.000000000000000000000abc"))}; }},
      {"another package", 422,
       [&](Device& d, Device&) {
         // Changed before signing, so the signature holds and the package name alone is at fault.
         Json order = Order(id);
         order["packageName"] = "elsewhere";
         return std::vector{d.Signed(id, order)};
       }},
      {"purchase not completed", 422,
       [&](Device& d, Device&) {
         Json order = Order(id);
         order["purchaseState"] = 1;
         return std::vector{d.Signed(id, order)};
       }},
      {"unknown pack", 422, [&](Device& d, Device&) { return std::vector{d.Receipt(id, "driftline.gems_999999")}; }},
      {"signed by a key the account did not register", 403,
       [&](Device&, Device& stranger) { return std::vector{stranger.Receipt(id)}; }},
      {"order changed after signing", 403,
       [&](Device& d, Device&) {
         Json order = Order(id, "driftline.gems_100");
         // The signature is made for the small pack, and the order sent names the big one.
         std::string signature = d.Sign(order.dump());
         order["productId"] = "driftline.gems_6500";
         return std::vector{WithPayload(id, {{"json", order.dump()}, {"signature", signature}})};
       }},
      {"signature not base64", 403,
       [&](Device&, Device&) {
         // The star is not a base64 character. Such a signature is answered like one that does not
         // match, with 403 and not 422.
         return std::vector{WithPayload(id, {{"json", Order(id).dump()}, {"signature", "not*base64"}})};
       }},
      {"one good receipt and one forged", 403,
       [&](Device& d, Device& stranger) {
         // The good receipt comes first, so crediting receipts one by one while checking them
         // would leave a credit behind.
         return std::vector{d.Receipt("DLT.000000000000000000000001"), stranger.Receipt(id)};
       }},
      {"the same receipt twice", 422,
       [&](Device& d, Device&) {
         return std::vector{d.Receipt(id), d.Receipt(id)};
       }},
      {"ads removed with no receipt for it", 422, [&](Device& d, Device&) { return std::vector{d.Receipt(id)}; }, true},
      {"ads removed with no receipt at all", 422, [&](Device&, Device&) { return std::vector<PurchaseParams>{}; },
       true},
  };
  ASSERT_EQ(Register(device.PublicKey(), token).status, 200);
  // A record without receipts is stored at stage 3. The bad uploads carry stage 9, so a refused
  // record that was stored all the same would show.
  ASSERT_EQ(Put(RecordWith({}, 3), token).status, 200);
  Device stranger;
  for (const BadReceipt& bad : cases) {
    Answer refused = Put(RecordWith(bad.receipts(device, stranger), 9, bad.removesAds), token);
    EXPECT_TRUE(IsNetworkError(refused, bad.status)) << bad.name << ": " << refused.status << " " << refused.text;
    EXPECT_EQ(StoredStage(token), 3) << bad.name << ": nothing is stored";
    EXPECT_TRUE(Credited(token).empty()) << bad.name << ": nothing is credited";
  }
}

TEST_P(ServerReceiptTest, AReceiptCreditedToAnotherAccountIsRefused) {
  // One installation linked to two numbers in turn: both accounts hold its key.
  std::string other = SignIn(*server, *client, OTHER_PHONE);
  ASSERT_EQ(Register(device.PublicKey(), token).status, 200);
  ASSERT_EQ(Register(device.PublicKey(), other).status, 200);
  std::string record = RecordWith({device.Receipt("DLT.000000000000000000000007")});
  ASSERT_EQ(Put(record, token).status, 200);

  // The signature is good for this account too, since it registered the same key. Only the earlier
  // credit stands in the way, hence 409 and not 403.
  Answer refused = Put(record, other);
  EXPECT_TRUE(IsNetworkError(refused, 409)) << refused.text;
  EXPECT_EQ(refused.json["message"], "A purchase receipt was credited to another account");
  EXPECT_EQ(StoredStage(other), -1) << "the other account stores nothing";
  EXPECT_TRUE(Credited(other).empty());
  EXPECT_EQ(Credited(token).size(), 1u);
}

TEST_P(ServerReceiptTest, ACreditedReceiptCannotBeSwappedForABiggerPack) {
  ASSERT_EQ(Register(device.PublicKey(), token).status, 200);
  const std::string id = "DLT.000000000000000000000008";
  // Both receipts carry the same id and a good signature, so the server has to compare the product
  // or the order and not just look the id up.
  ASSERT_EQ(Put(RecordWith({device.Receipt(id, "driftline.gems_100")}), token).status, 200);
  // Signed by the account's own key, but it is not the receipt that was credited.
  Answer refused = Put(RecordWith({device.Receipt(id, "driftline.gems_6500")}), token);
  EXPECT_TRUE(IsNetworkError(refused, 409)) << refused.text;
  EXPECT_EQ(Credited(token).size(), 1u);
}

TEST_P(ServerReceiptTest, APackTakenOffTheCatalogueStaysBoughtButIsSoldNoMore) {
  ASSERT_EQ(Register(device.PublicKey(), token).status, 200);
  PurchaseParams removeAds = device.Receipt("DLT.00000000000000000000000c", REMOVE_ADS);
  std::string record = RecordWith({removeAds}, 5, true);
  ASSERT_EQ(Put(record, token).status, 200);

  std::filesystem::path fewer = folder.Path() / "iap.json";
  // The new catalogue lists one pack, so both REMOVE_ADS and PACK are off it.
  std::ofstream(fewer) << R"({"packs": [{"id": "driftline.gems_100", "gem": 100}]})";
  // The client and then the old server are let go before a new server opens the same database. The
  // token from the first server is used on with the second.
  client.reset();
  server.reset();
  driftline::server::ApiSettings settings;
  settings.productCatalogue = fewer;
  server = std::make_unique<TestServer>(location, settings);
  client = std::make_unique<httplib::Client>(server->Client());
  // The receipt was credited while its pack was on sale, so the same record must still be
  // accepted.
  Answer again = Put(record, token);
  EXPECT_EQ(again.status, 200) << again.text;
  // The receipt already credited is still fine; the new one for PACK is what gets the upload
  // refused.
  Answer newOne = Put(RecordWith({removeAds, device.Receipt("DLT.00000000000000000000000d", PACK)}, 6, true), token);
  EXPECT_TRUE(IsNetworkError(newOne, 422)) << newOne.text;
}

TEST_P(ServerReceiptTest, OneReceiptUploadedByManyAccountsAtOnceIsCreditedToOne) {
  constexpr int ACCOUNTS = 6;
  std::vector<std::string> tokens;
  for (int i = 0; i < ACCOUNTS; ++i) {
    tokens.push_back(SignIn(*server, *client, "852-9000000" + std::to_string(i)));
    // Every account registers the same key, so each upload has a good signature and only the
    // ledger can decide between them.
    ASSERT_EQ(Register(device.PublicKey(), tokens.back()).status, 200);
  }
  std::string record = RecordWith({device.Receipt("DLT.000000000000000000000009")});
  // One slot for each thread, in a vector that does not grow, so no lock is needed. The slots are
  // read only after the joins.
  std::vector<int> statuses(ACCOUNTS);
  std::vector<std::thread> uploads;
  for (int i = 0; i < ACCOUNTS; ++i) {
    uploads.emplace_back([&, i] {
      httplib::Client own = server->Client();
      statuses[i] = Call(own, "PUT", "/api/v1/me", record, tokens[i]).status;
    });
  }
  for (std::thread& upload : uploads) upload.join();
  // Of six uploads one gets 200 and the other five get 409, so a lost race must not come out as
  // any other status.
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), ACCOUNTS - 1);
}

TEST_P(ServerReceiptTest, OnlyAnEd25519PublicKeyIsRegistered) {
  std::string key = device.PublicKey();
  // A key of 32 bytes takes 44 base64 characters ending in one "=". In base64, 31 and 33 bytes
  // also take 44, with two "=" and none, so length of text alone cannot tell them apart. The 43
  // stars and "=" have the right length too, but the wrong characters.
  const std::pair<const char*, std::string> cases[] = {
      {"no key", Json::object().dump()},
      {"a number", Json{{"public_key", 7}}.dump()},
      {"not base64", Json{{"public_key", std::string(43, '*') + "="}}.dump()},
      {"31 bytes", Json{{"public_key", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=="}}.dump()},
      {"33 bytes", Json{{"public_key", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}}.dump()},
      {"unpadded", Json{{"public_key", key.substr(0, key.size() - 1)}}.dump()},
      {"trailing text", Json{{"public_key", key + "AAAA"}}.dump()},
  };
  for (const auto& [name, body] : cases) {
    Answer refused = Call(*client, "PUT", KEYS_PATH, body, token);
    EXPECT_TRUE(IsNetworkError(refused, 400)) << name << ": " << refused.text;
  }
  // With a good key, an empty token and an unknown one are refused as 401, not 400.
  EXPECT_TRUE(IsNetworkError(Register(key, ""), 401));
  EXPECT_TRUE(IsNetworkError(Register(key, std::string(64, 'a')), 401));
  // Asks the ledger itself, so a key that was stored in spite of its refusal would be found.
  EXPECT_TRUE(ReceiptLedger(server->Store().Pool()).Keys(AccountOf(token)).empty());
}

TEST_P(ServerReceiptTest, AnAccountHoldsTheKeysOfAFewDozenDevicesAtMost) {
  // The devices are kept so that the first can register its key again once the account is full.
  std::vector<std::unique_ptr<Device>> devices;
  // Takes the limit from the ledger, so the test follows when it changes.
  for (int64_t i = 0; i < ReceiptLedger::MOST_KEYS; ++i) {
    devices.push_back(std::make_unique<Device>());
    ASSERT_EQ(Register(devices.back()->PublicKey(), token).status, 200) << i;
  }
  Device oneTooMany;
  // The limit is reached exactly, so one more new key is refused with 409.
  EXPECT_TRUE(IsNetworkError(Register(oneTooMany.PublicKey(), token), 409));
  EXPECT_EQ(Register(devices.front()->PublicKey(), token).status, 200) << "a key it holds is still welcome";
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerReceiptTest, ENGINES);

}  // namespace
